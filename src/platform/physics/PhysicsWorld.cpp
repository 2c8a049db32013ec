/*
 * Fronts the physics backend: it checks arguments, converts vectors and forwards to the
 * implementation object. A registry maps each scene to its world, which is how colliders and
 * joints find it when enabled. Queries apply pending changes before they search, so they see
 * objects moved since the last step.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tp {
namespace {
std::vector<std::pair<const Scene*, PhysicsWorld*>>& registry() {
    static std::vector<std::pair<const Scene*, PhysicsWorld*>> r;
    return r;
}
} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene), impl_(std::make_unique<detail::PhysicsWorldImpl>(*this)) {
    auto& r = registry();
    // One entry per scene: a second world for the same scene takes over the first one's entry.
    for (auto& e : r)
        if (e.first == &scene) {
            e.second = this;
            return;
        }
    r.emplace_back(&scene, this);
}

PhysicsWorld::~PhysicsWorld() {
    // Components are detached while the implementation still exists, so that they don't keep using
    // a dead world.
    impl_->detachAll();
    auto& r = registry();
    // Matched by world, not scene, so destroying a replaced world leaves its successor registered.
    r.erase(std::remove_if(r.begin(), r.end(), [this](auto& e) { return e.second == this; }), r.end());
}

PhysicsWorld* PhysicsWorld::of(const Scene& scene) {
    for (auto& e : registry())
        if (e.first == &scene) return e.second;
    return nullptr;
}

void PhysicsWorld::physicsStep(Scene& scene, float dt) {
    impl_->step(dt);
    // Room is made after the step, once switched-on objects have been built. The flag makes it
    // happen once, however many warmUp() calls came before.
    if (roomDue_) {
        roomDue_ = false;
        impl_->reserveInactiveObjects(scene);
    }
}

void PhysicsWorld::warmUp(Scene&) {
    roomDue_ = true;
}

glm::vec3 PhysicsWorld::gravity() const {
    return detail::toGlm(impl_->world().getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    if (!math::isFinite(g)) {
        Log::once("Physics: PhysicsWorld.gravity is not finite; ignored");
        return;
    }
    impl_->world().setGravity(detail::toBt(g));
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    impl_->setLayerCollision(a, b, collide);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return impl_->layersCollide(a, b);
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) {
    hit = {};
    const float len = glm::length(direction);
    // The negated comparison also rejects a NaN distance. hit has been reset by now, so a refused
    // ray leaves no stale result.
    if (!math::isFinite(origin) || !std::isfinite(len) || len < 1e-9f || !(maxDistance > 0.0f)) return false;
    // An infinite distance is allowed and becomes 1e6, which keeps the ray's end point finite.
    const float dist = std::min(maxDistance, 1e6f);
    impl_->syncForQuery();
    // With a unit direction, dist is in world units: (0, 0, 5) is cast as (0, 0, 1).
    return impl_->raycast(origin, direction / len, dist, hit, layerMask, triggers);
}

int PhysicsWorld::overlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                                uint32_t layerMask, QueryTriggers triggers) {
    // Refused input leaves out as it was, including results from earlier calls.
    if (!math::isFinite(centre) || !std::isfinite(radius) || radius <= 0.0f) return 0;
    impl_->syncForQuery();
    return impl_->overlapSphere(centre, radius, out, layerMask, triggers);
}

void PhysicsWorld::sync() {
    impl_->sync();
}
int PhysicsWorld::objectCount() const {
    return impl_->objectCount();
}
int PhysicsWorld::activeBodyCount() const {
    return impl_->activeBodyCount();
}
int PhysicsWorld::jointCount() const {
    return impl_->jointCount();
}

} // namespace tp
