/*
 * Jitters the camera around the local pose that start recorded. Shake arms it, update applies a
 * new random offset each frame, and rest puts the recorded pose back when time runs out.
 */
#include "player/CameraShake.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace tp;

// A new call replaces a running shake instead of adding to it.
void CameraShake::Shake(float amount, float dur) {
    if (cam) cam->setLocalPosition(originalTransform);
    magnitude = amount;
    duration = dur;
    shakeTime = 0.0f;
    elapsed = 0.0f;
    if (!start_shake) start_shake = true;
}

void CameraShake::rest() {
    if (cam) {
        cam->setLocalPosition(originalTransform);
        cam->setLocalRotation(originRotation);
    }
    start_shake = false;
    shakeTime = 0.0f;
    elapsed = 0.0f;
}

void CameraShake::start() {
    cam = &transform();
    originalTransform = cam->localPosition();
    originRotation = cam->localRotation();
}

void CameraShake::update() {
    if (!start_shake || cam != &transform()) return;
    // A shake without a positive duration (or a NaN) would never use up its time.
    if (shakeTime > 1.0f || !(duration > 0.0f)) {
        rest();
        return;
    }
    const float dt = Time::deltaTime();
    shakeTime += dt / duration;
    elapsed += dt;
    const float p = elapsed / duration;
    // Full strength until three quarters of the duration, then a linear fade: p = 0.875 gives 0.5,
    // p = 1 gives 0.
    const float damper = 1.0f - math::clamp01(4.0f * p - 3.0f);
    randomX = Random::range(-magnitude, magnitude) * damper;
    randomY = Random::range(-magnitude, magnitude) * damper;
    // Offsets start from the recorded position, not the current one, so they never add up to a
    // drift.
    cam->setLocalPosition(originalTransform + glm::vec3(randomX, randomY, 0.0f));
}

void CameraShake::onDestroy() {
    if (cam != &transform()) return;
    cam = nullptr;
    start_shake = false;
}
