/*
 * Trails a target with a camera rig: yaw and height ease in, the flat distance is exact.
 */
#include "player/LookatAndFollowTarget.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace tp;

void LookatAndFollowTarget::lateUpdate() {
    if (!target) return;
    const float t = Time::unscaledDeltaTime();
    Transform& rig = transform();
    const glm::vec3 targetPos = target->position();

    const float wantedYaw = target->eulerAngles().y;
    const float wantedHeight = targetPos.y + height;
    // Damping times frame time is the blend fraction: 3 at 0.02 s gives 0.06 of the remaining
    // angle.
    const float yaw = math::lerpAngle(rig.eulerAngles().y, wantedYaw, rotationDamping * t);
    const float h = math::lerp(rig.position().y, wantedHeight, heightDamping * t);

    const glm::quat turn = glm::angleAxis(yaw * math::kDeg2Rad, glm::vec3(0, 1, 0));
    glm::vec3 pos = targetPos - turn * glm::vec3(0, 0, 1) * distance;
    // Replaces the target's height, since the offset is flat.
    pos.y = h;
    rig.setPosition(pos);
    rig.lookAt(targetPos);
}
