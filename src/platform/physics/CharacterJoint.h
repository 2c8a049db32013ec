#pragma once
#include "platform/physics/Joint.h"

namespace tp {

// Ball joint with a cone limit (swing about the two axes across the main axis) and a twist limit
// about the main axis; the usual joint for ragdoll shoulders, hips and necks. Degrees.
class CharacterJoint : public Joint {
  public:
    float swing1Limit() const { return swing1_; }
    float swing2Limit() const { return swing2_; }
    float twistLimit() const { return twist_; }
    void setLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);

  private:
    float swing1_ = 45.0f;
    float swing2_ = 45.0f;
    float twist_ = 30.0f;
};

} // namespace tp
