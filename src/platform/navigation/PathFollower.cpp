/*
 * Turns an accumulated distance into a pose on the path; without a path the distance can still
 * grow but the object stays put.
 */
#include "platform/navigation/PathFollower.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <cmath>

namespace tp {

void PathFollower::setDistanceTravelled(float d) {
    // A NaN would stick, since update() adds to it.
    if (!std::isfinite(d)) return;
    distance_ = d;
    place();
}

void PathFollower::update() {
    distance_ += speed_ * Time::deltaTime();
    place();
}

void PathFollower::place() {
    if (!path_ || path_->empty()) return;
    transform().setPositionAndRotation(path_->pointAtDistance(distance_, end_),
                                       path_->rotationAtDistance(distance_, end_));
}

} // namespace tp
