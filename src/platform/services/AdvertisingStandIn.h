#pragma once
// The advertising service's desktop stand-in (there is no ad network on a desktop): a video is
// a full-screen panel of its own canvas, above every other, with a countdown and a SKIP button,
// counted down on the unscaled clock (one frame length per frame, so headless runs count down
// in game frames). The panel swallows every touch while it is up.
//
// Results: SKIP ends the video as Skipped at once. When the countdown has run out the video
// ends as Finished, or with the fixed result of the definition (the --ads flag) if one is set.
// So Finished only ever follows a countdown that was on screen for its whole length. A show()
// before initialise, with an empty placement name or while a video is up fails without showing
// anything; that failure is reported on the next frame, never inside show(). A video cut off
// by the stand-in's object going inactive ends as Failed; one cut off by its destruction (the
// scene closing) reports nothing.
//
// initialise() with an empty game id reports an error and leaves the service uninitialised.
//
// For the console: the panel is `object(ad_video)`, its button
// "AdvertisingStandIn/ad_video/skip_btn". Create it with create() after the UI system is in the
// scene; it lives until the scene destroys its object. Main thread only.
#include "platform/core/Component.h"
#include "platform/services/Advertising.h"

#include <optional>
#include <string>
#include <vector>

namespace tp {

class Scene;
class SceneObject;
class Text;
class VectorImage;

struct AdvertisingStandInDef {
    float seconds = 5.0f;                // length of every video
    std::optional<AdResult> fixedResult; // how a video that ran out ends (Finished when unset)
    int sortOrder = 1000;                // the canvas draws above the game's
};

class AdvertisingStandIn : public Component, public Advertising {
  public:
    static AdvertisingStandIn& create(Scene& scene, const AdvertisingStandInDef& def = {});

    void initialise(const std::string& gameId, bool testMode) override;
    bool initialised() const override { return initialised_; }
    void show(const std::string& placement) override;
    bool showing() const override { return showing_; }

    // The video's panel (active while a video is up) and what is left of its countdown.
    SceneObject* video() const { return video_; }
    float secondsLeft() const { return showing_ ? remaining_ : 0.0f; }
    const std::string& gameId() const { return gameId_; }
    // The SKIP button's action.
    void skip();

    void update() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    void build(const AdvertisingStandInDef& def);
    void end(AdResult result);
    void refreshCountdown();

    AdvertisingStandInDef def_;
    bool initialised_ = false;
    std::string gameId_;
    bool showing_ = false;
    std::string placement_;
    float remaining_ = 0.0f;
    int shownCountdown_ = -1;
    // Failures of refused requests, reported on the next frame.
    std::vector<std::string> refused_;
    std::vector<std::string> refusedNow_;
    SceneObject* video_ = nullptr;
    Text* countdown_ = nullptr;
    Text* placementLabel_ = nullptr;
    VectorImage* ring_ = nullptr;
};

} // namespace tp
