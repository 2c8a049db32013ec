#pragma once
#include "platform/physics/Joint.h"

namespace tp {

// Rotation about the main axis only, optionally limited to [min, max] degrees (elbows, knees).
class HingeJoint : public Joint {
  public:
    bool useLimits() const { return useLimits_; }
    float minLimit() const { return min_; }
    float maxLimit() const { return max_; }
    void setLimits(float minDegrees, float maxDegrees);
    void clearLimits();

  private:
    bool useLimits_ = false;
    float min_ = 0.0f;
    float max_ = 0.0f;
};

} // namespace tp
