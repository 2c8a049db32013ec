#pragma once
// Rigid-body simulation of one scene. Create it with the scene (before objects with colliders
// are activated) and add it as a system; it must outlive the scene's objects or be destroyed
// first (then every collider and body simply leaves it):
//     PhysicsWorld physics(scene);
//     scene.addSystem(&physics);
// Each fixed step: pending collider/body changes and transform moves are applied, the world
// steps, body poses are written to their transforms, then contact and trigger callbacks go to
// the components of both objects (and of the body's object when a child collider was hit), in
// the order of the collider pair's creation serials. Main thread only.
// What reports: contacts need a dynamic body on one side (static and kinematic colliders do
// not report touching each other); triggers report overlaps with anything that moves (bodies,
// kinematic bones, statics moved by their transform, triggers riding on a body). A collider
// or body taken out of the world (disabled, deactivated, destroyed) ends its pairs silently:
// neither side gets an exit callback for them.
#include "platform/core/SceneSystem.h"
#include "platform/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace tp {

class Scene;
class Collider;
namespace detail {
class PhysicsWorldImpl;
}

class PhysicsWorld : public SceneSystem {
  public:
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world created for the scene, or nullptr.
    static PhysicsWorld* of(const Scene& scene);

    void physicsStep(Scene& scene, float dt) override;
    // After the next step (which builds what is switched on, as always), room is made for the
    // colliders and bodies of the objects still switched off, so that a pooled object coming
    // out mid-run allocates nothing for them. Nothing enters the world before they do.
    void warmUp(Scene& scene) override;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);
    // Layer filter matrix (object layers 0..31); all pairs collide by default. Affects pairs
    // that start touching after the change.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // Closest hit along the ray within maxDistance; direction need not be normalised.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    // Appends every collider touching the sphere (each once); returns how many were added.
    int overlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

    // Applies pending additions, removals and transform moves now (queries do this themselves).
    void sync();

    // Diagnostics for tests and benchmarks.
    int objectCount() const;
    int activeBodyCount() const;
    int jointCount() const;

    detail::PhysicsWorldImpl& impl() { return *impl_; }

  private:
    Scene* scene_;
    std::unique_ptr<detail::PhysicsWorldImpl> impl_;
    bool roomDue_ = false;
};

} // namespace tp
