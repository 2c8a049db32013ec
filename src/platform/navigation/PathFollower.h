#pragma once
// Moves its object along a BezierPath at a steady speed each frame (scaled time), facing the
// direction of travel. The path must outlive the follower or be cleared with setPath(nullptr).
#include "platform/core/Component.h"
#include "platform/navigation/BezierPath.h"

namespace tp {

class PathFollower : public Component {
  public:
    const BezierPath* path() const { return path_; }
    void setPath(const BezierPath* p) { path_ = p; }
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    EndOfPath endOfPath() const { return end_; }
    void setEndOfPath(EndOfPath e) { end_ = e; }
    float distanceTravelled() const { return distance_; }
    // Jumps to the distance and places the object there at once.
    void setDistanceTravelled(float d);

    void update() override;

  private:
    void place();
    const BezierPath* path_ = nullptr;
    float speed_ = 2.0f;
    float distance_ = 0.0f;
    EndOfPath end_ = EndOfPath::Loop;
};

} // namespace tp
