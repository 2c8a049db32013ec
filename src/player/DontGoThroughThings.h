#pragma once
// Anti-tunnelling guard on the player character: keeps the fast-moving body from passing
// through colliders between physics steps. After each step, a body that moved further than its
// smallest half-extent in that step casts a ray along the move; a solid collider on the way puts
// the body back just before it (overlapping by the skin), so the contact still happens. Only
// the step's own movement is swept: a teleport by game code (a reset, a scripted placement)
// is left alone. The session controller's `collider_script`: a reset switches it off, a second
// later it is on again. Main thread only.
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace tp {
class Collider;
class Rigidbody;
} // namespace tp

class DontGoThroughThings : public tp::Component {
    TP_COMPONENT(DontGoThroughThings, tp::Component)
    TP_FIELD(bool, sendTriggerMessage, false); // kept for the scene; nothing reads it
    TP_FIELD(uint32_t, layerMask, tp::kAllLayers);
    TP_FIELD(float, skinWidth, 0.1f); // fraction of the smallest extent left as a gap
    TP_READONLY(float, minimumExtent, 0.0f);
    TP_READONLY(float, partialExtent, 0.0f);
    TP_READONLY(float, sqrMinimumExtent, 0.0f);
    TP_READONLY(glm::vec3, previousPosition, glm::vec3(0.0f)); // the body's position as the current step began
    TP_FIELD(tp::Rigidbody*, myRigidbody, nullptr);
    TP_FIELD(tp::Collider*, myCollider, nullptr); // the body's first solid collider (own object or below)

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void expose(tp::FieldTable& t) override;

  private:
    bool resolve();
    tp::Routine sweepAfterEveryStep();
    void sweep();
    float partialExtentAlong(const glm::vec3& dir, const glm::vec3& extents) const;
    tp::RoutineHandle sweeping_;
    bool castPastSelf(const glm::vec3& from, const glm::vec3& dir, float length, tp::RaycastHit& hit) const;
};
