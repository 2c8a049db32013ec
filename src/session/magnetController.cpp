/*
 * Pulls candy that enters the trigger toward this object and turns the magnet mesh to face the
 * latest catch. fixedUpdate keeps the object on the character, so a pull, which rereads this
 * position each frame, follows it as it moves. Each catch runs its own routine but all share
 * magnet_target, so several can fly in while the mesh faces the last one caught.
 */
#include "session/magnetController.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "session/candyController.h"

#include "platform/core/MathUtil.h"
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

using namespace tp;

void magnetController::show() {
    if (magnet) {
        magnet->gameObject().setActive(true);
        magnet->play("spawn");
    }
}

void magnetController::start() {
    show();
}
void magnetController::onEnable() {
    show();
}

void magnetController::onTriggerEnter(Collider& other) {
    SceneObject& o = other.gameObject();
    if (!o.compareTag("candy")) return;
    startRoutine(collectCandy(&o));
    magnet_target = &o.transform();
}

void magnetController::fixedUpdate() {
    if (char_obj) transform().setPosition(char_obj->transform().position());
    if (!magnet_target || !magnet_mesh) return;
    glm::vec3 dir = magnet_target->position() - magnet_mesh->position();
    // Flattened so the mesh turns level; with almost no horizontal offset there is no direction to
    // face.
    dir.y = 0.0f;
    if (glm::dot(dir, dir) < 1e-8f) return;
    const glm::quat want = math::lookRotation(dir);
    const glm::quat have = magnet_mesh->rotation();
    // Turns at most 750 degrees a second: a delta of 0.02 s allows 15 degrees.
    const float maxAngle = glm::radians(15.0f * 50.0f * Time::deltaTime());
    // q and -q are the same rotation, hence fabs; fmin keeps rounding above 1 from making acos
    // return NaN.
    const float angle = 2.0f * std::acos(std::fmin(1.0f, std::fabs(glm::dot(have, want))));
    magnet_mesh->setRotation(angle <= maxAngle || angle < 1e-5f ? want
                                                                : glm::slerp(have, want, maxAngle / angle));
}

Routine magnetController::collectCandy(SceneObject* candy) {
    if (!candy) co_return;
    const ObjectHandle handle = candy->handle();
    candyController* c = candy->getComponent<candyController>();
    const float d = glm::distance(candy->transform().position(), transform().position());
    // The pull speed is fixed at the catch: candy caught close flies in faster.
    const float speed = kPullRange - d;
    // The candy may be destroyed between frames, so the handle is resolved before c is touched.
    auto shown = [&] {
        if (!scene().resolve(handle)) return false;
        return !c || !c->candy_mesh || c->candy_mesh->gameObject().activeSelf();
    };
    // d stays fixed, so a catch at kPullRange or beyond is never pulled, and a started pull ends
    // only when shown() fails, not on arrival.
    while (d < kPullRange && shown()) {
        Transform& t = candy->transform();
        const glm::vec3 to = transform().position() - t.position();
        const float len = glm::length(to);
        const float step = speed * Time::deltaTime();
        // Snapping on the last step prevents overshoot and a division by zero length.
        t.setPosition(len <= step ? transform().position() : t.position() + to / len * step);
        co_await endOfFrame();
    }
}

void magnetController::expose(FieldTable& t) {
    t.computed("has_target", [this] { return Value(magnet_target != nullptr); });
}
