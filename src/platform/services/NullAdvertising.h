#pragma once
// The advertising service where there is none: initialising works, every video fails at once
// (inside show) and nothing is ever shown. Main thread only.
#include "platform/services/Advertising.h"

namespace tp {

class NullAdvertising : public Advertising {
  public:
    void initialise(const std::string& gameId, bool testMode) override;
    bool initialised() const override { return initialised_; }
    void show(const std::string& placement) override;
    bool showing() const override { return false; }

  private:
    bool initialised_ = false;
};

} // namespace tp
