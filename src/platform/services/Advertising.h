#pragma once
// The advertising service: rewarded videos shown by placement name. A phone build implements
// this over its ad network's SDK; the desktop build installs AdvertisingStandIn, and with
// nothing installed NullAdvertising answers (every video fails, as with no network).
//
// Contract, for every implementation:
// - initialise once with the network's game identifier; show() before that fails.
// - show(placement) ends, some time later, in exactly one result for that placement: Failed
//   (could not be shown), Skipped (closed before its end) or Finished (watched to the end).
//   Finished is never reported for a video that was not shown. A show() while a video is on
//   screen fails at once and leaves the one on screen alone.
// - Results, errors and start events go to the one listener set with setListener (or nowhere).
//   A result may arrive inside show() (a failure known at once) or on a later frame; listeners
//   must cope with both and with a result for a request they no longer care about.
// Main thread only. The installed service must outlive its use; install(nullptr) goes back to
// the null service.
#include <string>

namespace tp {

enum class AdResult { Failed, Skipped, Finished };

// "failed", "skipped", "finished": the --ads flag's words and the log's.
const char* adResultName(AdResult result);
// The result a word names, false when it names none.
bool parseAdResult(const std::string& word, AdResult& out);

class Advertising {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void onAdvertisingError(const std::string& message) {}
        virtual void onVideoStart(const std::string& placement) {}
        virtual void onVideoResult(const std::string& placement, AdResult result) = 0;
    };

    virtual ~Advertising() = default;
    virtual void initialise(const std::string& gameId, bool testMode) = 0;
    virtual bool initialised() const = 0;
    virtual void show(const std::string& placement) = 0;
    // A video is on screen (shown and not yet ended).
    virtual bool showing() const = 0;
    void setListener(Listener* listener) { listener_ = listener; }

    // The service the game uses.
    static Advertising& current();
    static void install(Advertising* service);

  protected:
    Listener* listener() const { return listener_; }

  private:
    Listener* listener_ = nullptr;
};

} // namespace tp
