#include "player/DontGoThroughThings.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

using namespace tp;

namespace {

Collider* firstSolidCollider(SceneObject& o) {
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->isTrigger()) return col;
    for (SceneObject* child : o.children())
        if (Collider* col = firstSolidCollider(*child)) return col;
    return nullptr;
}

} // namespace

bool DontGoThroughThings::resolve() {
    if (!myRigidbody) myRigidbody = gameObject().getComponent<Rigidbody>();
    if (!myCollider) myCollider = firstSolidCollider(gameObject());
    return myRigidbody && myCollider;
}

void DontGoThroughThings::start() {
    if (!resolve()) return;
    previousPosition = myRigidbody->position();
    const glm::vec3 e = myCollider->bounds().extents;
    minimumExtent = std::min({e.x, e.y, e.z});
    partialExtent = minimumExtent * (1.0f - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
}

void DontGoThroughThings::onEnable() {
    if (resolve()) previousPosition = myRigidbody->position();
    stopRoutine(sweeping_);
    sweeping_ = startRoutine(sweepAfterEveryStep());
}

void DontGoThroughThings::onDisable() {
    stopRoutine(sweeping_);
}

// Before the step, after whatever game code moved: the sweep starts from here.
void DontGoThroughThings::fixedUpdate() {
    if (myRigidbody) previousPosition = myRigidbody->position();
}

Routine DontGoThroughThings::sweepAfterEveryStep() {
    for (;;) {
        co_await nextPhysicsStep();
        sweep();
    }
}

// The ray starts inside the character's own shapes; those are stepped past.
bool DontGoThroughThings::castPastSelf(const glm::vec3& from, const glm::vec3& dir, float length,
                                       RaycastHit& hit) const {
    PhysicsWorld* world = PhysicsWorld::of(scene());
    if (!world) return false;
    glm::vec3 origin = from;
    for (int i = 0; i < 4 && length > 0.0f; ++i) {
        if (!world->raycast(origin, dir, length, hit, layerMask, QueryTriggers::Ignore)) return false;
        if (!hit.collider || hit.collider->attachedRigidbody() != myRigidbody) return true;
        constexpr float kPast = 1e-3f;
        origin = hit.point + dir * kPast;
        length -= hit.distance + kPast;
    }
    return false;
}

// From the centre, the body reaches its smallest extent sideways (the character's radius) and
// its half height up or down: put back by that, a fall does not end with the feet in the floor.
float DontGoThroughThings::partialExtentAlong(const glm::vec3& dir, const glm::vec3& extents) const {
    const float side = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    float reach = side > 1e-6f ? minimumExtent / side : std::numeric_limits<float>::infinity();
    if (std::abs(dir.y) > 1e-6f)
        reach = std::min(reach, std::max(extents.y, minimumExtent) / std::abs(dir.y));
    return std::max(reach, minimumExtent) * (1.0f - skinWidth);
}

void DontGoThroughThings::sweep() {
    if (!myRigidbody || !myCollider) return;
    const glm::vec3 position = myRigidbody->position();
    const glm::vec3 move = position - previousPosition;
    const float sqrMove = glm::dot(move, move);
    if (sqrMove > sqrMinimumExtent) {
        const float length = std::sqrt(sqrMove);
        const glm::vec3 dir = move / length;
        // The body's origin is at the character's feet: the ray runs through the collider's
        // centre so that it does not graze the ground.
        const Bounds bounds = myCollider->bounds();
        const glm::vec3 centre = bounds.center - position;
        RaycastHit hit;
        if (castPastSelf(previousPosition + centre, dir, length, hit)) {
            if (!hit.collider) return;
            if (!hit.collider->isTrigger())
                transform().setPosition(hit.point - dir * partialExtentAlong(dir, bounds.extents) - centre);
        }
    }
    previousPosition = myRigidbody->position();
}

void DontGoThroughThings::expose(FieldTable& t) {
    t.computed("enabled", [this] { return Value(enabled()); });
}
