/*
 * Sways the keeper along its goal's local x axis on a sine of the time since it was last enabled,
 * moving the rigidbody if there is one and the transform otherwise.
 */
#include "props/goalKeeper.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace tp;

void goalKeeper::start() {
    rb_ = gameObject().getComponent<Rigidbody>();
    middle_ = transform().localPosition();
    started_ = true;
}

void goalKeeper::onEnable() {
    elapsed_ = 0.0f;
    // Before start has run, middle_ is still zero and would misplace the keeper.
    if (started_) transform().setLocalPosition(middle_);
}

void goalKeeper::fixedUpdate() {
    elapsed_ += Time::fixedDeltaTime();
    // With reach 1.4 and period 3.2, side is 1.4 at 0.8 s, 0 at 1.6 s and -1.4 at 2.4 s.
    const float side = reach * std::sin(glm::two_pi<float>() * elapsed_ / period);
    const glm::vec3 local = middle_ + glm::vec3(side, 0.0f, 0.0f);
    const SceneObject* goal = gameObject().parent();
    // movePosition takes a world position, so the local point goes through the goal's transform
    // first.
    const glm::vec3 world = goal ? goal->transform().transformPoint(local) : local;
    if (rb_)
        rb_->movePosition(world);
    else
        transform().setLocalPosition(local);
}

