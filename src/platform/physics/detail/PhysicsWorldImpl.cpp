/*
 * Keeps a Bullet dynamics world in step with a tree of scene objects. Enabling or changing a
 * component queues it, and sync() turns the queues into Bullet objects, each owned by a slot of
 * proxies_ whose index is also the object's Bullet user index. A step runs in a fixed order: sync,
 * requested moves, pair refiltering, the simulation, poses written back to the scene, then touches
 * and events. Objects that go inactive are mostly parked: they stay in the Bullet world without
 * pairs or simulation, and are taken up again if they still fit. Pair filtering, counting and
 * ordering all read the slot's kind and flags, so these must be current whenever Bullet is called.
 */
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletAllocator.h"
#include "platform/physics/detail/BulletConvert.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>

namespace tp::detail {
namespace {

// Two touching surfaces use the average of their friction and bounciness.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const btCollisionObject* a = w0->getCollisionObject();
    const btCollisionObject* b = w1->getCollisionObject();
    // Bullet has already put the product of the two values here, so 0.2 against 0.6 becomes 0.4
    // instead of 0.12. The callback runs for contacts where at least one object carries
    // CF_CUSTOM_MATERIAL_CALLBACK, a flag that buildStatic sets on solid colliders and
    // applySettings on bodies.
    cp.m_combinedFriction = 0.5f * (a->getFriction() + b->getFriction());
    cp.m_combinedRestitution = 0.5f * (a->getRestitution() + b->getRestitution());
    return true;
}

// The solver's work lists grow to the largest step seen, each growth a heap allocation in the
// middle of a run (the first time more people lie about than ever before): room for a busy park
// is made at the start.
struct Solver : btSequentialImpulseConstraintSolver {
    Solver() {
        // Reserving sets the capacity and leaves the size at zero, so the solver's results do not
        // depend on these counts. A step that needs more still grows the list.
        m_tmpSolverBodyPool.reserve(1024);
        m_tmpSolverContactConstraintPool.reserve(2048);
        m_tmpSolverContactFrictionConstraintPool.reserve(4096);
        m_tmpSolverNonContactConstraintPool.reserve(4096);
        m_orderTmpConstraintPool.reserve(2048);
        m_orderFrictionConstraintPool.reserve(4096);
        m_orderNonContactConstraintPool.reserve(4096);
        m_tmpConstraintSizesPool.reserve(1024);
    }
};

// Bullet asks this before it adds a pair to the cache, and not again for pairs it already holds.
// The user index is the slot in proxies_, so it must be set before an object enters the world.
struct OverlapFilter : btOverlapFilterCallback {
    explicit OverlapFilter(const PhysicsWorldImpl& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        return world.pairAllowed(oa->getUserIndex(), ob->getUserIndex());
    }
    const PhysicsWorldImpl& world;
};

// Bullet's damping keeps (1 - d)^dt of the speed per step; the game's drag divides it by
// (1 + drag * dt).
constexpr uint8_t kRefilterGrow = 1, kRefilterShrink = 2;
// The broadphase box is up to date: updating it would move a still object among the moving ones.
constexpr uint8_t kRefilterBoxFresh = 4;

// Solves keep^dt = 1 / (1 + drag * dt) for keep and returns 1 - keep. With drag 1 and dt 0.02 one
// step must keep 1 / 1.02 = 0.980 of the speed; raised to the power 50 that is 0.372, so the
// damping is 0.628. dt is a divisor and must be above zero.
float dampingFromDrag(float drag, float dt) {
    if (drag <= 0.0f) return 0.0f;
    const float keep = std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    return std::clamp(1.0f - keep, 0.0f, 1.0f);
}

// A factor of 1 leaves a world axis free and 0 freezes it. Bullet applies the factor to forces and
// impulses, not to speed the body already has, which is why applySettings multiplies the
// velocities by it as well.
btVector3 linearFactor(uint32_t c) {
    return btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1);
}
btVector3 angularFactor(uint32_t c) {
    return btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1);
}

// Counts parents, so a root has depth 0. orderBodies sorts by this number to have parents written
// back before their children.
int depthOf(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

// World position and rotation of a collider's shape frame.
void shapePose(const Collider& c, glm::vec3& pos, glm::quat& rot) {
    // The centre is given in the object's own units, so it is scaled first and rotated after: a
    // centre of (0, 1, 0) at scale 2 lies two units along the object's up axis. The resulting pose
    // carries no scale.
    const Transform& t = c.transform();
    rot = t.rotation();
    pos = t.position() + rot * (c.center() * t.lossyScale());
}

// Volumes serve only as weights for the centre of mass in buildBody. A capsule's height is its
// cylinder without the caps: radius 1 and height 2 give 3.14159 * (2 + 1.33333) = 10.47. A mesh
// counts as 1 whatever its size.
float shapeVolume(const ColliderShape& s) {
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ColliderShape::Kind::Sphere:
        return 4.18879f * s.radius * s.radius * s.radius;
    case ColliderShape::Kind::Capsule:
        return 3.14159f * s.radius * s.radius * (s.height + 1.33333f * s.radius);
    default:
        return 1.0f;
    }
}

// q and -q are the same rotation, hence the outer absolute value of w. The tolerance lets through
// turns of up to about 0.16 degrees.
bool nearIdentity(const glm::quat& q) {
    return std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

} // namespace

// The mask keeps the layer within the 32 bits of a layer mask. The slot needs a source, so this
// must not be called for a free one. The layer is read from the object each time and not cached.
int layerOf(const Proxy& p) {
    return p.source->object().layer() & 31;
}

// Before main: the engine's blocks must all come from the one allocator that frees them.
[[maybe_unused]] const bool g_bulletAllocatorInstalled = (installBulletAllocator(), true);

// The parts are made in the order they need each other: the dispatcher takes the configuration,
// and the world keeps plain pointers to all four. The reserves at the end move list growth out of
// the running game.
PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner) : owner_(owner) {
    installBulletAllocator();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get(), *this);
    dispatcher_->setNearCallback(&PhysicsWorldImpl::nearCallback);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<Solver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Bullet now refreshes the boxes of active objects alone during a step. Code that moves or
    // rescales an inactive object has to call updateSingleAabb for it, or the broadphase goes on
    // using the old box.
    world_->setForceUpdateAllAabbs(false);
    world_->getSimulationIslandManager()->getUnionFind().allocate(4096); // one entry per object
    filter_ = std::make_unique<OverlapFilter>(*this);
    // With a filter callback set, the pair cache skips its own group and mask test. The -1 passed
    // for both when objects are added therefore leaves the choice of pairs to pairAllowed.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // This is one global of the Bullet library, shared by all worlds in the process, so the
    // function behind it must not depend on a particular world.
    gContactAddedCallback = combineMaterials;
    layerMasks_.fill(~0u);
    proxies_.reserve(1024);
    spares_.reserve(256);
    colliders_.reserve(1024);
    current_.reserve(1024);
    previous_.reserve(1024);
    events_.reserve(1024);
    bodyOrder_.reserve(1024);
    refilter_.reserve(1024);
    triggerPairs_.live.reserve(4096);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    detachAll();
    // Rooms still listed here were never handed out. They hold raw bytes with no object
    // constructed in them, so they are freed without running a destructor.
    for (StaticRoom& r : staticRooms_) btAlignedFree(r.object);
    for (StaticRoom& r : bodyRooms_) btAlignedFree(r.object);
    staticRooms_.clear();
    bodyRooms_.clear();
    // The world goes before the solver, broadphase, dispatcher and configuration because it uses
    // them until its own destructor is done.
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

// Resets the components' back pointers, slot numbers and dirty flags, so they can outlive this
// world or join another. Joints go first because their constraints refer to the bodies that
// destroyProxy deletes further down.
void PhysicsWorldImpl::detachAll() {
    while (!joints_.empty()) {
        Joint* j = joints_.back().joint;
        removeJointSlot(joints_.size() - 1, false);
        j->world_ = nullptr;
    }
    freeSpares();
    for (Joint* j : dirtyJoints_) {
        j->dirty_ = false;
        j->world_ = nullptr;
    }
    dirtyJoints_.clear();
    for (size_t i = 0; i < proxies_.size(); ++i) {
        Proxy& p = proxies_[i];
        // Free slots must be skipped: destroyProxy would put their index on freeProxies_ a second
        // time, and two objects could then be handed the same slot.
        if (p.kind == Proxy::Kind::Free) continue;
        if (p.kind == Proxy::Kind::Body && p.rigidbody) {
            p.rigidbody->world_ = nullptr;
            p.rigidbody->proxy_ = -1;
        }
        // parkedFrom tells whose parked_ refers to the slot. The rigidbody pointer alone would not
        // do, since a parked trigger can hold one too, for the body it moved with.
        if (p.kind == Proxy::Kind::Parked && p.parkedFrom == Proxy::Kind::Body && p.rigidbody) {
            p.rigidbody->parkedIn_ = nullptr;
            p.rigidbody->parked_ = -1;
        }
        if (p.kind == Proxy::Kind::Parked && p.parkedFrom != Proxy::Kind::Body && p.colliders[0]) {
            p.colliders[0]->parkedIn_ = nullptr;
            p.colliders[0]->parked_ = -1;
        }
        destroyProxy(int(i));
    }
    for (Collider* c : colliders_) {
        c->dirty_ = false;
        c->registered_ = false;
        c->world_ = nullptr;
        c->proxy_ = -1;
    }
    colliders_.clear();
    for (Rigidbody* rb : dirtyBodies_) {
        rb->dirty_ = false;
        rb->world_ = nullptr;
    }
    for (Rigidbody* rb : movers_) rb->world_ = nullptr;
    dirtyColliders_.clear();
    waiting_.clear();
    dirtyBodies_.clear();
    movers_.clear();
    refilter_.clear();
    previous_.clear();
    current_.clear();
    events_.clear();
}

// ---- registration ----

void PhysicsWorldImpl::colliderEnabled(Collider& c) {
    // A collider has room for one parked slot, so a copy left in another world is freed by that
    // world before this one takes over. After that the registered_ and dirty_ flags keep the
    // collider from being listed twice; the shape is built later, in applyPending.
    if (c.parkedIn_ && c.parkedIn_ != &owner_) c.parkedIn_->impl().colliderDestroyed(c);
    if (!c.registered_) {
        c.registered_ = true;
        colliders_.push_back(&c);
    }
    if (c.dirty_) return;
    c.dirty_ = true;
    dirtyColliders_.push_back(&c);
}

// A change takes the same path as enabling, so several changes before the next sync cost one
// placement.
void PhysicsWorldImpl::colliderChanged(Collider& c) {
    colliderEnabled(c);
}

// Unlike enabling, this acts at once: the collider leaves the lists that hold plain pointers to it
// before the call returns. What it had in the world is then parked or detached, and its remembered
// touches are dropped.
void PhysicsWorldImpl::colliderDisabled(Collider& c) {
    if (c.registered_) {
        colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
        c.registered_ = false;
    }
    if (c.dirty_) {
        dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), &c),
                              dirtyColliders_.end());
        c.dirty_ = false;
    }
    for (size_t i = 0; i < waiting_.size(); ++i)
        if (waiting_[i].collider == &c) {
            // The order of waiting_ carries no meaning, so the last entry fills the gap. wait()
            // lists a collider at most once, which is why the loop can stop here.
            waiting_[i] = waiting_.back();
            waiting_.pop_back();
            break;
        }
    // A collider is parked when it has a slot of its own and a record of how its shape was built.
    // Meshes leave parts empty in buildStatic, so they are destroyed and built again. One that
    // belongs to a body goes through detachCollider, which queues the body for a rebuild.
    if (c.proxy_ >= 0 && proxies_[size_t(c.proxy_)].kind != Proxy::Kind::Body &&
        !proxies_[size_t(c.proxy_)].parts.empty())
        parkCollider(c);
    else
        detachCollider(c);
    purgeTouches(c);
}

// Frees the parked slot, not a live one. The index refers to this world's proxies_, so it must be
// called on the world named by parkedIn_. The fields are cleared first, which makes a second call
// do nothing.
void PhysicsWorldImpl::colliderDestroyed(Collider& c) {
    const int index = c.parked_;
    c.parked_ = -1;
    c.parkedIn_ = nullptr;
    if (index >= 0) destroyProxy(index);
}

// Pickups and warning markers come and go as bodies do: their objects are parked alike.
void PhysicsWorldImpl::parkCollider(Collider& c) {
    if (c.parkedIn_) c.parkedIn_->impl().colliderDestroyed(c);
    const int index = c.proxy_;
    Proxy& p = proxies_[size_t(index)];
    // The filter is asked when a pair is added, so marking the slot as parked does not remove the
    // pairs it already has. They are taken out by hand.
    world_->getPairCache()->removeOverlappingPairsContainingProxy(p.object->getBroadphaseHandle(),
                                                                  dispatcher_.get());
    p.parkedFrom = p.kind;
    p.kind = Proxy::Kind::Parked;
    // The state is remembered because unparkCollider gives it back to a solid collider. The forced
    // call is needed on the way back as well: plain setActivationState refuses to leave
    // DISABLE_SIMULATION.
    p.activation = p.object->getActivationState();
    p.object->forceActivationState(DISABLE_SIMULATION);
    ++parkedCount_;
    c.proxy_ = -1;
    c.parked_ = index;
    c.parkedIn_ = &owner_;
}

// Brings a parked static collider or trigger back where its object is now; false when its shape
// or kind changed meanwhile, and the parked one is freed.
bool PhysicsWorldImpl::unparkCollider(Collider& c, int index) {
    // The parked object is reused only if it is what buildStatic would make now: same collider,
    // same trigger setting, same dimensions and material. Sizes are compared exactly, so the
    // slightest change means a rebuild. A shape scaled in place (shapeRatio other than 1) no
    // longer matches its record and is refused.
    Proxy& p = proxies_[size_t(index)];
    ColliderShape d;
    const bool fits = p.kind == Proxy::Kind::Parked && p.colliders[0] == &c && p.parts.size() == 1 &&
                      (p.parkedFrom == Proxy::Kind::Trigger) == c.isTrigger() && c.shape(d) &&
                      std::abs(p.shapeRatio - 1.0f) < 1e-6f;
    const BuiltPart* part = fits ? &p.parts[0] : nullptr;
    if (!part || d.kind != part->shape.kind || d.halfExtents != part->shape.halfExtents ||
        d.radius != part->shape.radius || d.height != part->shape.height || d.axis != part->shape.axis ||
        c.material().friction != part->friction || c.material().bounciness != part->bounciness) {
        destroyProxy(index);
        return false;
    }
    --parkedCount_;
    p.kind = p.parkedFrom;
    p.source = &c.transform();
    p.version = p.source->version();
    p.scale = p.source->lossyScale();
    p.depth = depthOf(c.gameObject());
    c.proxy_ = index;
    c.child_ = 0;
    if (p.kind == Proxy::Kind::Trigger) {
        // The object may have been moved under another body, or away from one, while it was
        // parked. mobile stays set once it has been true, so a trigger that ever moved comes back
        // as kinematic.
        p.rigidbody = attachedBodyOf(c);
        p.mobile = p.mobile || p.rigidbody;
        p.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    (p.mobile ? btCollisionObject::CF_KINEMATIC_OBJECT
                                              : btCollisionObject::CF_STATIC_OBJECT));
        p.object->forceActivationState(p.mobile ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    } else {
        p.object->forceActivationState(p.activation);
    }
    glm::vec3 pos;
    glm::quat rot;
    shapePose(c, pos, rot);
    const btTransform to = toBt(pos, rot);
    const btTransform& from = p.object->getWorldTransform();
    // An object that did not move keeps its box and its place in the broadphase. One that did
    // needs the box updated by hand, since a sleeping static object is passed over by the step.
    if (!(from.getOrigin() == to.getOrigin() && from.getBasis() == to.getBasis())) {
        p.object->setWorldTransform(to);
        p.object->setInterpolationWorldTransform(to);
        world_->updateSingleAabb(p.object);
    }
    world_->moved(*p.object);
    // Parking removed the pairs, so the neighbours have to be offered again. The box is current on
    // both paths above, and the fresh flag spares a second update.
    queueRefilter(index, kRefilterGrow | kRefilterBoxFresh);
    return true;
}

void PhysicsWorldImpl::bodyEnabled(Rigidbody& rb) {
    if (rb.parkedIn_ && rb.parkedIn_ != &owner_) rb.parkedIn_->impl().bodyDestroyed(rb);
    bodyChanged(rb);
}

void PhysicsWorldImpl::bodyDestroyed(Rigidbody& rb) {
    const int index = rb.parked_;
    rb.parked_ = -1;
    rb.parkedIn_ = nullptr;
    if (index >= 0) destroyProxy(index);
}

// Queues a full build of the body; bodySettingsChanged is the cheaper way when the shapes stay the
// same. The dirty_ flag keeps a body from being queued twice.
void PhysicsWorldImpl::bodyChanged(Rigidbody& rb) {
    if (rb.dirty_) return;
    rb.dirty_ = true;
    dirtyBodies_.push_back(&rb);
}

// applyMoves reads the target from the rigidbody itself, so one entry per body is enough however
// often a move is asked for before the next step.
void PhysicsWorldImpl::bodyMoveRequested(Rigidbody& rb) {
    if (std::find(movers_.begin(), movers_.end(), &rb) == movers_.end()) movers_.push_back(&rb);
}

// Works in an order that matters: queued work and joints go first, then triggers and colliders are
// released and queued again, and last the bare body is parked. Once park() has run, the slot no
// longer knows its colliders.
void PhysicsWorldImpl::bodyDisabled(Rigidbody& rb) {
    if (rb.dirty_) {
        dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), &rb), dirtyBodies_.end());
        rb.dirty_ = false;
    }
    movers_.erase(std::remove(movers_.begin(), movers_.end(), &rb), movers_.end());
    rb.movePending_ = rb.rotatePending_ = false;
    destroyJointsOf(rb);
    // Triggers that moved with the body are placed again (they may be static now).
    for (Proxy& p : proxies_) {
        // colliderChanged adds to dirtyColliders_ and leaves proxies_ alone, so walking the slots
        // by reference stays valid here.
        if (p.kind != Proxy::Kind::Trigger || p.rigidbody != &rb) continue;
        p.rigidbody = nullptr;
        if (p.colliders[0]) colliderChanged(*p.colliders[0]);
    }
    if (rb.proxy_ < 0) return;
    const int index = rb.proxy_;
    rb.proxy_ = -1;
    // A body that comes back starts at rest unless these are set meanwhile: unpark and buildBody
    // take the starting velocity from the two fields.
    rb.velocity_ = glm::vec3(0.0f);
    rb.angularVelocity_ = glm::vec3(0.0f);
    Proxy& p = proxies_[size_t(index)];
    for (Collider* c : p.colliders) {
        if (!c) continue;
        c->proxy_ = -1;
        purgeTouches(*c);
        // When just the body is switched off, its colliders may still be active. They are queued
        // and end up as static ones or as parts of a body further up.
        if (c->isActiveAndEnabled()) colliderChanged(*c);
    }
    // Any older parked copy has to be freed before parked_ is overwritten, or its slot could no
    // longer be reached through the rigidbody.
    if (rb.parkedIn_) rb.parkedIn_->impl().bodyDestroyed(rb);
    park(index);
    rb.parked_ = index;
    rb.parkedIn_ = &owner_;
}

// Pooled objects go inactive and come back many times a run: their bodies stay in the world
// (adding one again allocates its broadphase entry) without pairs, simulation or queries.
void PhysicsWorldImpl::park(int index) {
    Proxy& p = proxies_[size_t(index)];
    btRigidBody* b = p.body();
    world_->getPairCache()->removeOverlappingPairsContainingProxy(b->getBroadphaseHandle(), dispatcher_.get());
    p.parkedFrom = p.kind;
    p.kind = Proxy::Kind::Parked;
    p.dynamic = false;
    p.noCollide = true;
    p.writeBack = false;
    // The entries are nulled but the length is kept, since unpark writes the colliders back by
    // index.
    std::fill(p.colliders.begin(), p.colliders.end(), nullptr);
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
    // Mass zero also makes Bullet flag the body as static. applySettings clears that flag and
    // restores the mass when the body returns.
    b->setMassProps(0.0f, btVector3(0, 0, 0));
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b->setInterpolationWorldTransform(b->getWorldTransform());
    b->forceActivationState(DISABLE_SIMULATION);
    world_->moved(*b);
    ++parkedCount_;
    orderDirty_ = true;
}

// The broadphase moves a box that stays put for a few steps to its tree of still objects and
// back once it moves again, allocating a tree node each way: a parked body that was moving when
// it went inactive is kept among the moving ones, to come back without that.
void PhysicsWorldImpl::holdInDynamicSet(const Proxy& p) {
    auto* bp = static_cast<btDbvtProxy*>(p.object->getBroadphaseHandle());
    // A stage of STAGECOUNT means the box already lies in the tree of still objects, where it is
    // left. pushTransforms calls this for parked slots on each sync, because the broadphase ages
    // boxes as the world steps.
    if (!bp || bp->stage == btDbvtBroadphase::STAGECOUNT) return;
    DynamicsWorld::keepAmongMoving(*broadphase_, *bp);
}

// Shapes are compared as they would be built now: what changed while inactive is rebuilt.
bool PhysicsWorldImpl::partsUnchanged(const Proxy& p, const Rigidbody& rb) const {
    // Relies on gathered_ having just been filled for this same body. Colliders are compared
    // position by position, so a changed order of children counts as a change. A body that lost a
    // part to wait() has fewer parts than colliders and is refused too.
    if (gathered_.size() != p.parts.size() || p.parts.empty()) return false;
    if (std::abs(p.shapeRatio - 1.0f) > 1e-6f ||
        glm::any(glm::greaterThan(glm::abs(rb.transform().lossyScale() - p.builtScale), glm::vec3(1e-6f))))
        return false;
    const Transform& t = rb.transform();
    const glm::quat inv = glm::inverse(t.rotation());
    for (size_t i = 0; i < gathered_.size(); ++i) {
        const Collider* c = gathered_[i];
        const BuiltPart& part = p.parts[i];
        ColliderShape d;
        // A collider that already has a slot has been placed elsewhere meanwhile, so the parked
        // body cannot simply claim it.
        if (c != part.collider || c->proxy_ >= 0 || !c->shape(d)) return false;
        const ColliderShape& o = part.shape;
        if (d.kind != o.kind || d.kind == ColliderShape::Kind::ConvexMesh ||
            d.kind == ColliderShape::Kind::TriangleMesh || d.halfExtents != o.halfExtents ||
            d.radius != o.radius || d.height != o.height || d.axis != o.axis)
            return false;
        if (c->material().friction != part.friction || c->material().bounciness != part.bounciness) return false;
        glm::vec3 cp;
        glm::quat cr;
        shapePose(*c, cp, cr);
        const glm::vec3 lp = inv * (cp - t.position());
        // The tolerance grows with distance to allow for rounding: a part 10 units from the origin
        // may differ by 0.0011. For the rotation below, the absolute value makes q and -q count as
        // equal.
        if (glm::length(lp - part.pos) > 1e-4f * (1.0f + glm::length(lp))) return false;
        if (std::abs(glm::dot(inv * cr, part.rot)) < 1.0f - 1e-6f) return false;
    }
    return true;
}

// Brings a parked body back at its object's pose; false when it no longer fits and is freed.
bool PhysicsWorldImpl::unpark(Rigidbody& rb, int index) {
    Proxy& p = proxies_[size_t(index)];
    if (p.kind != Proxy::Kind::Parked || p.parkedFrom != Proxy::Kind::Body || p.rigidbody != &rb ||
        !partsUnchanged(p, rb)) {
        destroyProxy(index);
        return false;
    }
    --parkedCount_;
    p.kind = Proxy::Kind::Body;
    // gathered_, p.parts and p.colliders run parallel: buildBody filled the last two together, and
    // partsUnchanged has just matched the first against them.
    for (size_t i = 0; i < p.parts.size(); ++i) {
        Collider* c = gathered_[i];
        p.colliders[i] = c;
        c->proxy_ = index;
        c->child_ = int(i);
    }
    p.source = &rb.transform();
    p.version = p.source->version();
    p.scale = p.source->lossyScale();
    p.depth = depthOf(rb.gameObject());
    btRigidBody* body = p.body();
    const glm::quat r = p.source->rotation();
    // Bullet places a body by its centre of mass, the scene by the object's origin. comOffset is
    // the step from origin to centre in the body's frame, so it is rotated before it is added.
    // writeBack does the reverse.
    const btTransform to = toBt(p.source->position() + r * p.comOffset, r);
    body->setWorldTransform(to);
    body->setInterpolationWorldTransform(to);
    rb.proxy_ = index;
    // Needs rb.proxy_ set, as it finds the slot through it. park() left dynamic off and noCollide
    // on, so a body that collides again is seen as a change here and queued to get its pairs back.
    applySettings(rb, *body);
    if (!rb.kinematic_) {
        body->setLinearVelocity(toBt(rb.velocity_) * body->getLinearFactor());
        body->setAngularVelocity(toBt(rb.angularVelocity_) * body->getAngularFactor());
    }
    world_->updateSingleAabb(body);
    world_->moved(*body);
    orderDirty_ = true;
    return true;
}

void PhysicsWorldImpl::bodySettingsChanged(Rigidbody& rb) {
    // A body that is not built yet needs nothing: buildBody applies the settings current at that
    // time.
    if (rb.proxy_ < 0) return;
    Proxy& p = proxies_[size_t(rb.proxy_)];
    applySettings(rb, *p.body());
}

Rigidbody* PhysicsWorldImpl::attachedBodyOf(const Collider& c) const {
    // Starts at the collider's own object and climbs, so the nearest body wins. Bodies that are
    // inactive or belong to another world are passed over, and a null result means the collider
    // stands on its own.
    for (const SceneObject* o = &c.gameObject(); o; o = o->parent()) {
        for (auto& comp : o->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->isActiveAndEnabled() && rb->world_ == &owner_) return rb;
        }
    }
    return nullptr;
}

btRigidBody* PhysicsWorldImpl::bodyOf(const Rigidbody& rb) const {
    // The pointer lasts until the slot is destroyed. A rebuild makes a new btRigidBody, so it
    // should not be kept across a sync.
    if (rb.proxy_ < 0) return nullptr;
    return proxies_[size_t(rb.proxy_)].body();
}

// ---- world objects ----

int PhysicsWorldImpl::allocProxy() {
    if (!freeProxies_.empty()) {
        const int i = freeProxies_.back();
        freeProxies_.pop_back();
        return i;
    }
    // Growing the vector moves the slots, so a Proxy reference taken before this call may no
    // longer be valid afterwards. Other code refers to slots by index for that reason.
    proxies_.emplace_back();
    return int(proxies_.size() - 1);
}

// Takes the object out of the world, deletes it and returns the slot. The object goes before its
// shapes, which the reset of the slot releases. The rigidbody's own proxy_ or parked_ is not
// touched here; callers clear it.
void PhysicsWorldImpl::destroyProxy(int index) {
    Proxy& p = proxies_[size_t(index)];
    if (p.object) {
        if (btRigidBody* b = p.body())
            world_->removeRigidBody(b);
        else
            world_->removeCollisionObject(p.object);
        delete p.object;
    }
    // During a rebuild some colliders may already have been released, so only those that still
    // point to this slot are reset.
    for (Collider* c : p.colliders)
        if (c && c->proxy_ == index) c->proxy_ = -1;
    if (p.kind == Proxy::Kind::Body) orderDirty_ = true;
    if (p.kind == Proxy::Kind::Parked) --parkedCount_;
    p = Proxy{};
    freeProxies_.push_back(index);
}

// previous_ keeps plain pointers to both colliders of a touch, so entries are dropped whichever
// side the collider is on.
void PhysicsWorldImpl::purgeTouches(const Collider& c) {
    auto involves = [&c](const Touch& t) { return t.a == &c || t.b == &c; };
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), involves), previous_.end());
}

void PhysicsWorldImpl::detachCollider(Collider& c) {
    if (c.proxy_ < 0) return;
    Proxy& p = proxies_[size_t(c.proxy_)];
    if (p.kind == Proxy::Kind::Body) {
        // A single part is not cut out of a body's shape. Its entry is blanked and the body
        // queued, and the old shape stays in use until buildBody runs.
        if (size_t(c.child_) < p.colliders.size() && p.colliders[size_t(c.child_)] == &c)
            p.colliders[size_t(c.child_)] = nullptr;
        c.proxy_ = -1;
        if (p.rigidbody) bodyChanged(*p.rigidbody);
        return;
    }
    destroyProxy(c.proxy_);
}

void PhysicsWorldImpl::placeCollider(Collider& c) {
    // Triggers are never merged into a body's shape, so they take the path of their own slot at
    // the bottom even when a body is above them.
    Rigidbody* rb = c.isTrigger() ? nullptr : attachedBodyOf(c);
    if (rb) {
        if (c.proxy_ >= 0) {
            Proxy& p = proxies_[size_t(c.proxy_)];
            if (p.kind != Proxy::Kind::Body)
                destroyProxy(c.proxy_);
            else if (p.rigidbody != rb)
                detachCollider(c);
        }
        if (c.parkedIn_ == &owner_) colliderDestroyed(c);
        // The collider is not attached here. buildBody gathers it when the queued body is built,
        // which happens later in the same applyPending because bodies follow colliders there.
        bodyChanged(*rb);
        return;
    }
    detachCollider(c);
    buildStatic(c);
}

namespace {
// The slot's shapes list owns the result, and the returned pointer is valid as long as that list
// keeps it. Meshes are scaled here by d.scale, while the other kinds take their sizes from d as
// they are.
btCollisionShape* makeShape(const ColliderShape& d, Proxy& p, bool allowTriangleMesh, const Collider& c) {
    std::unique_ptr<btCollisionShape> s;
    switch (d.kind) {
    case ColliderShape::Kind::Box:
        s = std::make_unique<btBoxShape>(toBt(d.halfExtents));
        break;
    case ColliderShape::Kind::Sphere:
        s = std::make_unique<btSphereShape>(d.radius);
        break;
    case ColliderShape::Kind::Capsule:
        if (d.axis == 0)
            s = std::make_unique<btCapsuleShapeX>(d.radius, d.height);
        else if (d.axis == 2)
            s = std::make_unique<btCapsuleShapeZ>(d.radius, d.height);
        else
            s = std::make_unique<btCapsuleShape>(d.radius, d.height);
        break;
    case ColliderShape::Kind::TriangleMesh:
        if (allowTriangleMesh) {
            // Bullet's triangle array refers to these buffers without copying them, so they live
            // in the slot beside the shape and must not be resized while it exists. The buffers
            // keep their address when proxies_ grows and moves the slot.
            p.meshVertices.clear();
            for (const glm::vec3& v : *d.vertices) {
                const glm::vec3 sv = v * d.scale;
                p.meshVertices.insert(p.meshVertices.end(), {sv.x, sv.y, sv.z});
            }
            p.meshIndices.assign(d.indices->begin(), d.indices->end());
            p.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                int(p.meshIndices.size() / 3), p.meshIndices.data(), int(3 * sizeof(int)),
                int(d.vertices->size()), p.meshVertices.data(), int(3 * sizeof(btScalar)));
            s = std::make_unique<btBvhTriangleMeshShape>(p.meshArray.get(), true);
            p.scalesInPlace = false; // its tree would be built again on every scale
            break;
        }
        Log::once("Physics: object '" + c.gameObject().name() +
                  "' MeshCollider on a rigid body is not convex; its convex hull is used");
        [[fallthrough]];
    case ColliderShape::Kind::ConvexMesh: {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false postpones the bounding box, which is computed once after the last point
        // instead of for each one.
        for (const glm::vec3& v : *d.vertices) hull->addPoint(toBt(v * d.scale), false);
        hull->recalcLocalAabb();
        s = std::move(hull);
        break;
    }
    }
    btCollisionShape* raw = s.get();
    p.shapes.push_back(std::move(s));
    return raw;
}
} // namespace

void PhysicsWorldImpl::buildStatic(Collider& c) {
    if (c.parkedIn_ == &owner_) {
        // The link is cleared before the attempt because unparkCollider settles the slot either
        // way: it is live again or destroyed.
        const int parked = c.parked_;
        c.parked_ = -1;
        c.parkedIn_ = nullptr;
        if (unparkCollider(c, parked)) return;
    }
    ColliderShape desc;
    if (!c.shape(desc)) {
        // Without a usable shape no slot is taken. retryWaiting queues the collider again once its
        // transform has changed.
        wait(c);
        return;
    }
    const int index = allocProxy();
    Proxy& p = proxies_[size_t(index)];
    // Must come before anything is put into the slot's lists, as they are swapped with the room's
    // empty ones. A null result means the object is allocated in the usual way.
    void* room = takeStaticRoom(p);
    btCollisionShape* shape = makeShape(desc, p, true, c);
    glm::vec3 pos;
    glm::quat rot;
    shapePose(c, pos, rot);
    p.colliders.assign(1, &c);
    if (desc.kind != ColliderShape::Kind::ConvexMesh && desc.kind != ColliderShape::Kind::TriangleMesh)
        p.parts.push_back({&c, desc, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), c.material().friction,
                           c.material().bounciness}); // a mesh's data may change unseen: rebuilt
    p.source = &c.transform();
    p.version = p.source->version();
    p.scale = p.builtScale = p.source->lossyScale();
    p.depth = depthOf(c.gameObject());
    c.proxy_ = index;
    c.child_ = 0;
    if (c.isTrigger()) {
        p.kind = Proxy::Kind::Trigger;
        p.rigidbody = attachedBodyOf(c);
        // A trigger below a body starts as kinematic and stays awake, so it is followed from the
        // beginning. Without a body it sleeps as static until makeMobile is called for it.
        p.mobile = p.rigidbody != nullptr;
        auto* o = room ? new (room) btCollisionObject() : new btCollisionObject();
        o->setCollisionShape(shape);
        o->setWorldTransform(toBt(pos, rot));
        if (p.mobile) {
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            o->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
            o->forceActivationState(ISLAND_SLEEPING);
        }
        p.object = o;
    } else {
        p.kind = Proxy::Kind::Static;
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape, btVector3(0, 0, 0));
        info.m_startWorldTransform = toBt(pos, rot);
        auto* b = room ? new (room) btRigidBody(info) : new btRigidBody(info);
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        b->forceActivationState(ISLAND_SLEEPING);
        p.object = b;
    }
    p.object->setFriction(c.material().friction);
    p.object->setRestitution(c.material().bounciness);
    // Bullet can ask the pair filter while the object is being added. The index, and the slot
    // fields that pairAllowed reads, must therefore be complete before the calls below.
    p.object->setUserIndex(index);
    if (btRigidBody* b = p.body())
        world_->addRigidBody(b, -1, -1);
    else
        world_->addCollisionObject(p.object, -1, -1);
}

// Engine memory that fits either kind of object a static build makes; freed by the object's
// own delete like one the engine allocated itself.
constexpr size_t kStaticObjectBytes = std::max(sizeof(btRigidBody), sizeof(btCollisionObject));

// The lists of a fresh proxy (empty, without storage) take the room's storage.
void* PhysicsWorldImpl::takeStaticRoom(Proxy& p) {
    if (staticRooms_.empty()) return nullptr;
    StaticRoom& r = staticRooms_.back();
    // Swapping hands over lists that already have capacity. The room is left with the slot's empty
    // ones and is then dropped.
    p.colliders.swap(r.colliders);
    p.parts.swap(r.parts);
    p.shapes.swap(r.shapes);
    void* object = r.object;
    staticRooms_.pop_back();
    return object;
}

// The last room with space for the body's parts; its lists hold one shape more (a compound).
void* PhysicsWorldImpl::takeBodyRoom(Proxy& p, size_t parts) {
    for (size_t i = bodyRooms_.size(); i-- > 0;) {
        StaticRoom& r = bodyRooms_[i];
        // The capacity of colliders speaks for all three lists, since reserveInactiveObjects sizes
        // them together. With rooms for 1, 3 and 2 parts and a request for 3, the search skips the
        // last and takes the middle one.
        if (r.colliders.capacity() < parts) continue;
        p.colliders.swap(r.colliders);
        p.parts.swap(r.parts);
        p.shapes.swap(r.shapes);
        void* object = r.object;
        bodyRooms_.erase(bodyRooms_.begin() + std::ptrdiff_t(i));
        return object;
    }
    return nullptr;
}

namespace {
// Counts a Rigidbody whether or not it is enabled, which is broader than attachedBodyOf. It is
// used to estimate storage, not to decide where a collider belongs.
bool underBody(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        for (const auto& comp : p->components())
            if (dynamic_cast<const Rigidbody*>(comp.get())) return true;
    return false;
}
} // namespace

// Only storage is made: the objects are built and added to the world when they first come out,
// in the order and at the time they always were. Static meshes are left out (their builds
// differ).
void PhysicsWorldImpl::reserveInactiveObjects(Scene& scene) {
    struct Walk {
        size_t statics = 0;
        std::vector<size_t> bodies; // the colliders of each
        // Active objects add nothing themselves, but their children are still visited, as an
        // inactive branch can hang below them.
        void visit(const SceneObject& o) {
            if (!o.activeInHierarchy())
                for (const auto& comp : o.components()) {
                    if (const auto* c = dynamic_cast<const Collider*>(comp.get()); c && staticFits(*c)) ++statics;
                    if (const auto* rb = dynamic_cast<const Rigidbody*>(comp.get()); rb && bodyFits(*rb))
                        bodies.push_back(collidersOf(o, true));
                }
            for (const SceneObject* child : o.children()) visit(*child);
        }
        static bool staticFits(const Collider& c) {
            ColliderShape d;
            // Colliders that already belong to a world, are parked or have a slot are left out,
            // since their objects exist or are on the way.
            if (!c.enabled() || c.world_ || c.parkedIn_ || c.proxy_ >= 0 || !c.shape(d)) return false;
            if (d.kind != ColliderShape::Kind::Box && d.kind != ColliderShape::Kind::Sphere &&
                d.kind != ColliderShape::Kind::Capsule)
                return false;
            return c.isTrigger() || !underBody(c.gameObject());
        }
        static bool bodyFits(const Rigidbody& rb) {
            return rb.enabled() && !rb.world_ && !rb.parkedIn_ && rb.proxy_ < 0;
        }
        // The solid colliders a body there would gather: its own and its children's, down to
        // the next body.
        static size_t collidersOf(const SceneObject& o, bool top) {
            size_t n = 0;
            for (const auto& comp : o.components()) {
                if (!top && dynamic_cast<const Rigidbody*>(comp.get())) return 0;
                const auto* c = dynamic_cast<const Collider*>(comp.get());
                n += c && c->enabled() && !c->isTrigger() ? 1 : 0;
            }
            for (const SceneObject* child : o.children()) n += collidersOf(*child, false);
            return n;
        }
    };
    Walk walk;
    for (const SceneObject* root : scene.roots()) walk.visit(*root);
    const size_t n = walk.statics + walk.bodies.size();
    // Reserving changes capacity alone: no slot is taken and no index is given out here.
    proxies_.reserve(proxies_.size() + n);
    freeProxies_.reserve(freeProxies_.size() + n);
    world_->getCollisionObjectArray().reserve(world_->getNumCollisionObjects() + int(n));
    staticRooms_.reserve(staticRooms_.size() + walk.statics);
    for (size_t i = 0; i < walk.statics; ++i) {
        StaticRoom& r = staticRooms_.emplace_back();
        r.colliders.reserve(1);
        r.parts.reserve(1);
        r.shapes.reserve(1);
        // Raw storage aligned to 16 bytes. The object is constructed in it later by placement new,
        // and from then on destroyProxy frees it with the object.
        r.object = btAlignedAlloc(kStaticObjectBytes, 16);
    }
    bodyRooms_.reserve(bodyRooms_.size() + walk.bodies.size());
    for (size_t parts : walk.bodies) {
        StaticRoom& r = bodyRooms_.emplace_back();
        r.colliders.reserve(std::max<size_t>(parts, 1));
        r.parts.reserve(std::max<size_t>(parts, 1));
        // The extra place is for the compound, or for the small sphere used when a body has no
        // usable part.
        r.shapes.reserve(parts + 1);
        r.object = btAlignedAlloc(sizeof(btRigidBody), 16);
    }
}

// Fills gathered_ depth first, an object's own components before its children's. That order
// matters: the first collider with a usable shape supplies the body's material, and partsUnchanged
// compares by position.
void PhysicsWorldImpl::gatherColliders(Rigidbody& rb) {
    gathered_.clear();
    struct Walk {
        static void visit(PhysicsWorldImpl& w, const Rigidbody& rb, SceneObject& o,
                          std::vector<Collider*>& out) {
            for (auto& comp : o.components()) {
                auto* c = dynamic_cast<Collider*>(comp.get());
                if (!c || !c->isActiveAndEnabled() || c->world_ != &w.owner_) continue;
                if (c->isTrigger()) {
                    // A trigger below the body moves with it: place it again if it does not yet.
                    const Proxy* p = w.proxyAt(c->proxy_);
                    if (!p || p->rigidbody != &rb) w.colliderChanged(*c);
                    continue;
                }
                out.push_back(c);
            }
            for (SceneObject* child : o.children()) {
                if (!child->activeInHierarchy()) continue;
                // A child with its own active body in this world ends the search in that branch.
                // This is the rule of attachedBodyOf seen from above, so both agree on who owns a
                // collider.
                bool ownBody = false;
                for (auto& comp : child->components()) {
                    auto* other = dynamic_cast<Rigidbody*>(comp.get());
                    if (other && other->isActiveAndEnabled() && other->world_ == &w.owner_) ownBody = true;
                }
                if (!ownBody) visit(w, rb, *child, out);
            }
        }
    };
    Walk::visit(*this, rb, rb.gameObject(), gathered_);
}

// Tries the parked body first and otherwise builds from nothing: release the old slot, take
// colliders from other owners, make the shapes, find the centre of mass, then create the body
// around it. A rebuild replaces the Bullet body but carries its velocities over.
void PhysicsWorldImpl::buildBody(Rigidbody& rb) {
    gatherColliders(rb);
    if (rb.parkedIn_ == &owner_) {
        const int parked = rb.parked_;
        rb.parked_ = -1;
        rb.parkedIn_ = nullptr;
        if (rb.proxy_ < 0 && unpark(rb, parked)) return;
        if (rb.proxy_ >= 0) destroyProxy(parked);
    }
    btVector3 lv = toBt(rb.velocity_), av = toBt(rb.angularVelocity_);
    if (rb.proxy_ >= 0) {
        const int old = rb.proxy_;
        btRigidBody* b = proxies_[size_t(old)].body();
        // A live body's speed has moved on from the rigidbody's stored fields, so it is read from
        // Bullet before the old body is destroyed.
        lv = b->getLinearVelocity();
        av = b->getAngularVelocity();
        destroyJointsOf(rb);
        for (Collider* c : proxies_[size_t(old)].colliders) {
            // Only colliders that leave the body lose their remembered touches. Those that stay
            // keep them, so a rebuild does not make a lasting contact look new.
            if (!c || std::find(gathered_.begin(), gathered_.end(), c) != gathered_.end()) continue;
            c->proxy_ = -1;
            purgeTouches(*c);
        }
        destroyProxy(old);
        rb.proxy_ = -1;
    }
    for (Collider* c : gathered_)
        if (c->proxy_ >= 0) detachCollider(*c); // it was static or part of another body

    const Transform& t = rb.transform();
    const glm::vec3 origin = t.position();
    const glm::quat rot = t.rotation();
    const glm::quat inv = glm::inverse(rot);

    const int index = allocProxy();
    // The reference is taken after the last slot allocation of this method, so it stays valid to
    // the end.
    Proxy& p = proxies_[size_t(index)];
    void* room = takeBodyRoom(p, gathered_.size());
    std::vector<Part>& parts = scratchParts_;
    parts.clear();
    std::vector<Collider*>& used = p.colliders;
    used.reserve(gathered_.size());
    p.parts.reserve(gathered_.size());
    glm::vec3 com(0.0f);
    float volume = 0.0f;
    for (Collider* c : gathered_) {
        ColliderShape desc;
        if (!c->shape(desc)) {
            wait(*c);
            continue;
        }
        glm::vec3 cp;
        glm::quat cr;
        shapePose(*c, cp, cr);
        // Brings the part into the body's frame without rotation or translation, but with scale
        // still in it, since the shapes carry world sizes.
        const glm::vec3 lp = inv * (cp - origin);
        parts.push_back({makeShape(desc, p, false, *c), lp, inv * cr});
        used.push_back(c);
        p.parts.push_back({c, desc, lp, inv * cr, c->material().friction, c->material().bounciness});
        // The floor keeps a flat or empty shape from giving a total of zero. Weighting is by
        // volume: a part of volume 1 at x = 0 and one of volume 3 at x = 4 put the centre at 12 /
        // 4 = 3.
        const float v = std::max(shapeVolume(desc), 1e-6f);
        com += lp * v;
        volume += v;
    }
    if (volume > 0.0f) com /= volume;

    btCollisionShape* root = nullptr;
    // With a single part the weighted centre is that part's own position, so it is in effect its
    // rotation that decides whether the shape can be used without a compound around it.
    if (parts.size() == 1 && glm::length(parts[0].pos - com) < 1e-5f && nearIdentity(parts[0].rot)) {
        root = parts[0].shape;
    } else if (!parts.empty()) {
        auto compound = std::make_unique<btCompoundShape>(parts.size() > 8);
        // Children are placed relative to the centre of mass, because Bullet takes the origin of a
        // body's shape as its centre of mass. The flag above gives the compound a search tree from
        // nine parts on.
        for (const Part& part : parts) compound->addChildShape(toBt(part.pos - com, part.rot), part.shape);
        root = compound.get();
        p.shapes.push_back(std::move(compound));
        p.compound = true;
    } else {
        // Bullet needs some shape to compute inertia from. It never collides, as applySettings
        // sets noCollide for a body without colliders.
        p.shapes.push_back(std::make_unique<btSphereShape>(0.05f));
        root = p.shapes.back().get();
    }

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, root, btVector3(0, 0, 0));
    info.m_startWorldTransform = toBt(origin + rot * com, rot);
    auto* body = room ? new (room) btRigidBody(info) : new btRigidBody(info);
    body->setUserIndex(index);
    if (!used.empty()) {
        // Friction and bounciness belong to the whole Bullet body, so the first collider used
        // decides for all parts.
        body->setFriction(used[0]->material().friction);
        body->setRestitution(used[0]->material().bounciness);
    }
    p.kind = Proxy::Kind::Body;
    p.object = body;
    p.rigidbody = &rb;
    p.source = &rb.transform();
    p.version = p.source->version();
    // builtScale and builtCom stay as they are from here on; rescale measures against them, while
    // scale and comOffset follow the object.
    p.scale = p.builtScale = p.source->lossyScale();
    p.comOffset = p.builtCom = com;
    p.depth = depthOf(rb.gameObject());
    for (size_t i = 0; i < p.colliders.size(); ++i) {
        p.colliders[i]->proxy_ = index;
        p.colliders[i]->child_ = int(i);
    }
    rb.proxy_ = index;
    applySettings(rb, *body);
    if (!rb.kinematic_) {
        // Set after applySettings, which fills in the factors used here. A frozen axis thus starts
        // with no speed.
        body->setLinearVelocity(lv * body->getLinearFactor());
        body->setAngularVelocity(av * body->getAngularFactor());
    }
    orderDirty_ = true;
}

// A body already in the world is switched where it stands: taking it out and back in would scan
// every broadphase pair twice, and a breaking object switches a dozen bodies twice each. The
// pairs the switch allows or refuses are revisited once, before the next step.
void PhysicsWorldImpl::applySettings(Rigidbody& rb, btRigidBody& body) {
    Proxy& p = proxies_[size_t(rb.proxy_)];
    world_->moved(body); // its velocity and activation are set here
    const bool inWorld = body.isInWorld();
    // The old values are kept so that the end of the method can tell whether the set of allowed
    // pairs grew or shrank.
    const bool wasDynamic = p.dynamic, wasNoCollide = p.noCollide;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    p.noCollide = !rb.detectCollisions_ || p.colliders.empty();
    if (p.noCollide) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    btCollisionShape* shape = body.getCollisionShape();
    if (rb.kinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet derives a kinematic body's velocity from the difference between these two poses.
        // Making them equal keeps the last motion from turning into a push.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        // Inertia depends on the shape's present size, so this method also runs after a dynamic
        // body has been scaled.
        shape->calculateLocalInertia(rb.mass_, inertia);
        body.setMassProps(rb.mass_, inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    // Comes after setMassProps on purpose: mass zero would otherwise leave the static flag on a
    // kinematic body, and this overwrites it.
    body.setCollisionFlags(flags);
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Adding a dynamic body to the world gives it the world's gravity; one switched in place
        // (after its mass) needs it given here.
        if (inWorld && !rb.kinematic_) body.setGravity(world_->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // The conversion is made for steps of lastDt_, which is why step() stores the new length
    // before it calls sync().
    body.setDamping(dampingFromDrag(rb.drag_, lastDt_), dampingFromDrag(rb.angularDrag_, lastDt_));
    body.setLinearFactor(linearFactor(rb.constraints_));
    body.setAngularFactor(angularFactor(rb.constraints_));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    if (rb.ccd_ == CollisionDetectionMode::Continuous) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 half = 0.5f * (mx - mn);
        // Based on the thinnest half extent, but at least 0.01. For half extents (0.5, 0.1, 0.3)
        // it is 0.1: sweeping starts when a step moves the body more than 0.05 and uses a sphere
        // of radius 0.08, which fits inside the body.
        const float ext = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
        body.setCcdMotionThreshold(ext * 0.5f);
        body.setCcdSweptSphereRadius(ext * 0.8f);
    } else {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
    }
    body.updateInertiaTensor();
    p.dynamic = !rb.kinematic_;
    p.mobile = true;
    // A new body enters the world with its flags, mass and slot fields complete, so the filter
    // judges its first pairs correctly. One already there is queued for refiltering when its rules
    // changed.
    if (!inWorld) {
        world_->addRigidBody(&body, -1, -1);
    } else {
        uint8_t what = 0;
        // Going from kinematic to dynamic, for example, newly allows pairs with static colliders
        // and counts as growth. Both bits can be set together, as when a body turns dynamic and
        // stops colliding in the same call.
        if ((p.dynamic && !wasDynamic) || (wasNoCollide && !p.noCollide)) what |= kRefilterGrow;
        if ((wasDynamic && !p.dynamic) || (p.noCollide && !wasNoCollide)) what |= kRefilterShrink;
        if (what) queueRefilter(rb.proxy_, what);
    }
    if (!rb.kinematic_) body.activate(true);
}

void PhysicsWorldImpl::queueRefilter(int index, uint8_t what) {
    Proxy& p = proxies_[size_t(index)];
    // A nonzero refilter means the slot is already listed, so further reasons are merged into the
    // one entry.
    if (!p.refilter) refilter_.push_back(index);
    p.refilter |= what;
}

namespace {
int userIndexOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
}

// Drops the pairs of switched bodies that the filter refuses now.
struct RefusedPairs : btOverlapCallback {
    explicit RefusedPairs(const PhysicsWorldImpl& w) : world(w) {}
    // Returning true makes the cache delete the pair. Pairs in which neither side shrank are kept
    // without asking the filter.
    bool processOverlap(btBroadphasePair& pair) override {
        const int a = userIndexOf(pair.m_pProxy0), b = userIndexOf(pair.m_pProxy1);
        const Proxy* pa = world.proxyAt(a);
        const Proxy* pb = world.proxyAt(b);
        const bool switched =
            (pa && (pa->refilter & kRefilterShrink)) || (pb && (pb->refilter & kRefilterShrink));
        return switched && !world.pairAllowed(a, b);
    }
    const PhysicsWorldImpl& world;
};

// Offers every broadphase neighbour of a switched body to the pair cache, whose filter keeps the
// allowed ones; pairs it already has stay as they are.
struct OfferedPairs : btBroadphaseAabbCallback {
    OfferedPairs(btOverlappingPairCache& cache, btBroadphaseProxy* self) : cache(cache), self(self) {}
    bool process(const btBroadphaseProxy* other) override {
        // The box test also finds the object itself, which must not be paired with itself.
        if (other != self) cache.addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
        return true;
    }
    btOverlappingPairCache& cache;
    btBroadphaseProxy* self;
};
} // namespace

// The broadphase only pairs objects when their boxes start to overlap, so a body that stands
// still while it starts to collide would never meet what it already overlaps.
void PhysicsWorldImpl::refilterPairs() {
    if (refilter_.empty()) return;
    btOverlappingPairCache& cache = *world_->getPairCache();
    bool shrink = false;
    // One walk over the pair cache serves all shrunk objects together. It has to happen before the
    // loop below, which clears the bits that RefusedPairs reads.
    for (int index : refilter_) shrink |= (proxies_[size_t(index)].refilter & kRefilterShrink) != 0;
    if (shrink) {
        RefusedPairs refused(*this);
        cache.processAllOverlappingPairs(&refused, dispatcher_.get());
    }
    for (int index : refilter_) {
        Proxy& p = proxies_[size_t(index)];
        const bool grow = (p.refilter & kRefilterGrow) != 0;
        const bool fresh = (p.refilter & kRefilterBoxFresh) != 0;
        // Clearing the bits also covers an index that is listed twice or whose slot was destroyed
        // after it was queued: it shows no growth here and is passed over.
        p.refilter = 0;
        if (!grow || !p.object || !p.object->getBroadphaseHandle()) continue;
        if (!fresh) world_->updateSingleAabb(p.object);
        btBroadphaseProxy* self = p.object->getBroadphaseHandle();
        OfferedPairs offered(cache, self);
        broadphase_->aabbTest(self->m_aabbMin, self->m_aabbMax, offered);
    }
    refilter_.clear();
}

void PhysicsWorldImpl::reAdd(Proxy& p) {
    if (btRigidBody* b = p.body()) {
        world_->removeRigidBody(b);
        world_->addRigidBody(b, -1, -1);
    } else {
        world_->removeCollisionObject(p.object);
        world_->addCollisionObject(p.object, -1, -1);
    }
}

// A static collider or trigger that moved once is treated as kinematic from then on.
void PhysicsWorldImpl::makeMobile(Proxy& p) {
    p.mobile = true;
    // The flags change before reAdd because Bullet sorts bodies into static and non-static when
    // they are added. Staying in place would leave a former static body off the list of those it
    // updates in each step.
    p.object->setCollisionFlags((p.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    p.object->forceActivationState(DISABLE_DEACTIVATION);
    reAdd(p);
}

void PhysicsWorldImpl::setLayerCollision(int a, int b, bool on) {
    // Both masks are written so that the answer does not depend on the order of the two layers.
    // They must lie between 0 and 31, the range of the shift and of the masks.
    if (on) {
        layerMasks_[size_t(a)] |= 1u << b;
        layerMasks_[size_t(b)] |= 1u << a;
    } else {
        layerMasks_[size_t(a)] &= ~(1u << b);
        layerMasks_[size_t(b)] &= ~(1u << a);
    }
}

bool PhysicsWorldImpl::pairAllowed(int ia, int ib) const {
    // The order runs from states that forbid any pair to the question of movement. Parts and
    // triggers of one body never pair with each other. A trigger needs one side that can move,
    // while two solid objects need one that is dynamic, so kinematic against static is refused.
    if (ia < 0 || ib < 0) return false;
    const Proxy& a = proxies_[size_t(ia)];
    const Proxy& b = proxies_[size_t(ib)];
    if (a.kind == Proxy::Kind::Free || b.kind == Proxy::Kind::Free || a.kind == Proxy::Kind::Parked ||
        b.kind == Proxy::Kind::Parked || a.noCollide || b.noCollide)
        return false;
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
    if (!layersCollide(layerOf(a), layerOf(b))) return false;
    if (a.kind == Proxy::Kind::Trigger || b.kind == Proxy::Kind::Trigger) return a.mobile || b.mobile;
    return a.dynamic || b.dynamic;
}

// ---- stepping ----

void PhysicsWorldImpl::applyPending() {
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
        Collider* c = dirtyColliders_[i];
        c->dirty_ = false;
        if (c->isActiveAndEnabled()) placeCollider(*c);
    }
    dirtyColliders_.clear();
    // Walked by index because buildBody can add to this list: taking a collider from another body
    // queues that body too. Clearing dirty_ before the build is what lets a body be queued again.
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody* rb = dirtyBodies_[i];
        rb->dirty_ = false;
        if (rb->isActiveAndEnabled()) buildBody(*rb);
    }
    dirtyBodies_.clear();
    // Building bodies may have re-queued triggers that move with them.
    if (!dirtyColliders_.empty()) {
        for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
            Collider* c = dirtyColliders_[i];
            c->dirty_ = false;
            if (c->isActiveAndEnabled()) placeCollider(*c);
        }
        dirtyColliders_.clear();
    }
    if (!dirtyJoints_.empty()) {
        size_t keep = 0;
        for (size_t i = 0; i < dirtyJoints_.size(); ++i) {
            Joint* j = dirtyJoints_[i];
            if (j->isActiveAndEnabled() && j->index_ < 0) buildJoint(*j);
            // Joints that could not be built are moved to the front of the list in place and stay
            // dirty for the next try; the others drop out.
            if (j->index_ < 0 && j->isActiveAndEnabled())
                dirtyJoints_[keep++] = j; // waits for its bodies
            else
                j->dirty_ = false;
        }
        dirtyJoints_.resize(keep);
    }
    if (orderDirty_) orderBodies();
}

void PhysicsWorldImpl::sync() {
    // Waiting colliders come first because they are put back into the queues that applyPending
    // empties next. Transforms are pushed afterwards, when the slots they apply to exist.
    retryWaiting();
    applyPending();
    pushTransforms();
    // Scale changes found while moving things rebuild their shapes now rather than a step late.
    if (!dirtyColliders_.empty() || !dirtyBodies_.empty()) applyPending();
    syncedClock_ = Transform::clock();
}

// Depth by depth rather than a stable sort, which takes a buffer from the heap: bodies come and
// go while pooled objects are let out again.
void PhysicsWorldImpl::orderBodies() {
    // Lists live bodies by depth and, within a depth, by slot. Parked ones are left out, so park
    // and unpark both have to set orderDirty_.
    bodyOrder_.clear();
    int deepest = -1;
    for (const Proxy& p : proxies_)
        if (p.kind == Proxy::Kind::Body) deepest = std::max(deepest, p.depth);
    for (int d = 0; d <= deepest; ++d)
        for (size_t i = 0; i < proxies_.size(); ++i)
            if (proxies_[i].kind == Proxy::Kind::Body && proxies_[i].depth == d) bodyOrder_.push_back(int(i));
    orderDirty_ = false;
}

namespace {
// Moves a kinematic object; a jump of more than a metre or ~30 degrees in one step is a teleport
// and carries no velocity into contacts.
void moveKinematic(btCollisionObject& o, const btTransform& to) {
    const btTransform& from = o.getWorldTransform();
    // Must be decided before the new pose is set, as from refers to the object's own transform.
    // The distance is squared, and the dot product is the cosine of half the angle: 0.966 is about
    // 15 degrees, thus a turn of 30. Without a jump the old interpolation pose stays, and Bullet
    // derives the velocity from it.
    const bool jump = from.getOrigin().distance2(to.getOrigin()) > 1.0f ||
                      std::abs(from.getRotation().dot(to.getRotation())) < 0.966f;
    o.setWorldTransform(to);
    if (jump) o.setInterpolationWorldTransform(to);
}
} // namespace

void PhysicsWorldImpl::pushTransforms() {
    for (size_t i = 0; i < proxies_.size(); ++i) {
        Proxy& p = proxies_[i];
        if (p.kind == Proxy::Kind::Parked) holdInDynamicSet(p);
        if (p.kind == Proxy::Kind::Free || p.kind == Proxy::Kind::Parked) continue;
        const uint64_t v = p.source->version();
        // An unchanged version means the scene did not move the object. writeBack stores the
        // version after its own writes, so the simulation's results are not pushed back as if they
        // were outside changes.
        if (v == p.version) continue;
        p.version = v;
        // Pop-in effects and shrinking boulders change scales: uniformly in place, otherwise
        // with new shapes.
        const glm::vec3 scale = p.source->lossyScale();
        bool rescaled = false;
        if (glm::any(glm::greaterThan(glm::abs(scale - p.scale), glm::vec3(1e-4f)))) {
            p.scale = scale;
            // When scaling in place is refused, the body or collider is queued, and sync() runs
            // applyPending again after this loop. Until then the object moves with its old shape.
            rescaled = rescale(int(i), scale);
            if (!rescaled && p.kind == Proxy::Kind::Body)
                bodyChanged(*p.rigidbody);
            else if (!rescaled)
                colliderChanged(*p.colliders[0]);
        }
        btTransform to;
        if (p.kind == Proxy::Kind::Body) {
            const glm::quat r = p.source->rotation();
            to = toBt(p.source->position() + r * p.comOffset, r);
        } else {
            glm::vec3 pos;
            glm::quat rot;
            shapePose(*p.colliders[0], pos, rot);
            to = toBt(pos, rot);
        }
        if (p.kind == Proxy::Kind::Body && p.dynamic) {
            p.object->setWorldTransform(to);
            // A dynamic body moved by the scene is placed, not swept: both poses are set alike,
            // and it is woken so that it reacts to its new surroundings.
            p.object->setInterpolationWorldTransform(to);
            p.object->activate(true);
            world_->moved(*p.object);
        } else {
            if (!p.mobile) makeMobile(p);
            // A bone under a parent that moved back, or set to where it was, keeps its box and
            // its velocity from standing still.
            const btTransform& from = p.object->getWorldTransform();
            if (rescaled || !(from.getOrigin() == to.getOrigin() && from.getBasis() == to.getBasis())) {
                moveKinematic(*p.object, to);
                world_->moved(*p.object);
            }
        }
        // Moving objects get fresh boxes when the world steps; queries before that ask for them.
        if (rescaled)
            world_->updateSingleAabb(p.object);
        else if (p.object->isActive())
            aabbsStale_ = true;
        else
            world_->updateSingleAabb(p.object);
    }
}

namespace {
// Bullet is never given a zero scale: an object scaled to nothing is a tiny one.
constexpr float kMinShapeRatio = 1e-3f;

// A box keeps its rounding margin inside itself as it shrinks, as one built at that size does.
void keepBoxMargin(btCollisionShape& s) {
    // A box's margin is capped at a tenth of its smallest half extent: 0.2 gives 0.02, while 1.0
    // keeps Bullet's usual 0.04. setMargin preserves the outer size.
    if (s.getShapeType() != BOX_SHAPE_PROXYTYPE) return;
    auto& box = static_cast<btBoxShape&>(s);
    const btVector3 half = box.getHalfExtentsWithMargin();
    box.setMargin(std::min(btScalar(CONVEX_DISTANCE_MARGIN), 0.1f * half[half.minAxis()]));
}

// The factor r with scale == r * built when the change is uniform (within 1e-3), else -1.
float uniformRatio(const glm::vec3& scale, const glm::vec3& built) {
    const float lengthBuilt = glm::length(built);
    // Projects the new scale onto the built one. Built (1, 2, 1) and now (0.5, 1, 0.5) gives 3 / 6
    // = 0.5 with nothing left over. For (1, 2, 2) it gives 7 / 6 and a remainder of about 0.91, so
    // the change is not uniform. built must not be zero.
    const float r = glm::dot(scale, built) / (lengthBuilt * lengthBuilt);
    if (glm::length(scale - r * built) > 1e-3f * std::abs(r) * lengthBuilt + 1e-6f) return -1.0f;
    return r < -1e-6f ? -1.0f : std::max(r, 0.0f); // a mirrored object needs new shapes
}
} // namespace

// A uniform change of scale since the shapes were built scales them where they are: a pop-in
// effect changes it every frame, and a rebuilt body costs a dozen allocations and its joints.
bool PhysicsWorldImpl::rescale(int index, const glm::vec3& scale) {
    Proxy& p = proxies_[size_t(index)];
    const glm::vec3 built = glm::abs(p.builtScale);
    if (!p.scalesInPlace || !p.object || std::min({built.x, built.y, built.z}) < 1e-4f) return false;
    const float r = uniformRatio(scale, p.builtScale);
    if (r < 0.0f) return false;
    const float ratio = std::max(r, kMinShapeRatio);
    // ratio is measured from the built scale, so errors do not add up over many frames, while k is
    // the change since the last call. Going from 0.5 to 0.25 makes ratio 0.25 and k 0.5. Joint
    // frames hold current offsets and therefore need k.
    const float k = ratio / p.shapeRatio;
    p.shapeRatio = ratio;
    // A compound scales its parts and their offsets with it.
    btCollisionShape* root = p.object->getCollisionShape();
    root->setLocalScaling(btVector3(ratio, ratio, ratio));
    for (const auto& s : p.shapes) keepBoxMargin(*s);
    // The box margins were changed after the compound had computed its bounds, so they are
    // computed again.
    if (p.compound) static_cast<btCompoundShape*>(root)->recalculateLocalAabb();
    world_->moved(*p.object);
    // Contact points are kept in the bodies' frames and would still hold the old surface.
    clearManifoldsOf(*p.object);
    if (p.kind != Proxy::Kind::Body) return true;
    p.comOffset = p.builtCom * ratio;
    scaleJointFrames(*p.rigidbody, k);
    if (p.dynamic) applySettings(*p.rigidbody, *p.body()); // mass spread over the new size
    return true;
}

// A joint keeps its anchor on the same spot of a body that scales: the anchor's offset from the
// centre of mass scales with it. An anchor in the world (no connected body) stays where it is.
void PhysicsWorldImpl::scaleJointFrames(const Rigidbody& rb, float k) {
    const auto scaled = [k](btTransform f, bool on) {
        if (on) f.setOrigin(f.getOrigin() * k);
        return f;
    };
    for (JointSlot& s : joints_) {
        // s.b matches no body when a joint is anchored to the world, so its second frame is left
        // alone. Hinges and cone twists are the types handled below.
        const bool onA = s.a == &rb, onB = s.b == &rb;
        if (!onA && !onB) continue;
        if (s.constraint->getConstraintType() == HINGE_CONSTRAINT_TYPE) {
            auto* h = static_cast<btHingeConstraint*>(s.constraint);
            h->setFrames(scaled(h->getFrameOffsetA(), onA), scaled(h->getFrameOffsetB(), onB));
        } else if (s.constraint->getConstraintType() == CONETWIST_CONSTRAINT_TYPE) {
            auto* c = static_cast<btConeTwistConstraint*>(s.constraint);
            c->setFrames(scaled(c->getFrameOffsetA(), onA), scaled(c->getFrameOffsetB(), onB));
        }
    }
}

void PhysicsWorldImpl::clearManifoldsOf(const btCollisionObject& o) {
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        // Clearing empties a manifold but leaves it in the dispatcher's list, so the count taken
        // at the start holds for the whole loop.
        if (m->getBody0() == &o || m->getBody1() == &o) m->clearManifold();
    }
}

void PhysicsWorldImpl::wait(Collider& c) {
    for (const Waiting& w : waiting_)
        if (w.collider == &c) return;
    waiting_.push_back({&c, c.transform().version()});
}

void PhysicsWorldImpl::retryWaiting() {
    for (size_t i = 0; i < waiting_.size();) {
        Collider* c = waiting_[i].collider;
        if (c->transform().version() == waiting_[i].version) {
            ++i;
            continue;
        }
        // The last entry moves into this place and i is not advanced, so that entry is looked at
        // next. colliderChanged only queues the collider and does not add to waiting_ during the
        // loop.
        waiting_[i] = waiting_.back();
        waiting_.pop_back();
        colliderChanged(*c);
    }
}

namespace {
// Finds the nearest static, solid collider along a dynamic body's move, so the move can stop at
// it: a dynamic body moved by movePosition is placed directly, and a placement past a wall would
// leave it to the solver's slow push-out (or through the wall altogether).
struct MoveBlockCallback : btCollisionWorld::ClosestRayResultCallback {
    MoveBlockCallback(const PhysicsWorldImpl& w, const btVector3& from, const btVector3& to, int self, int layer)
        : ClosestRayResultCallback(from, to), world(w), self(self), layer(layer) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == self) return false;
        const Proxy* p = world.proxyAt(o->getUserIndex());
        // Only the static kind stops a move, not triggers or bodies. A static collider that has
        // become mobile keeps its kind and still counts.
        return p && p->kind == Proxy::Kind::Static && !p->noCollide && world.layersCollide(layer, layerOf(*p));
    }
    const PhysicsWorldImpl& world;
    int self;
    int layer;
};
} // namespace

glm::vec3 PhysicsWorldImpl::blockedMove(const Proxy& p, int index, const glm::vec3& fromCom, const glm::vec3& toCom) const {
    btVector3 lo, hi;
    p.body()->getAabb(lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    // The smaller horizontal half size of the body's box stands for its radius. The test is a
    // single ray from the centre, lengthened by this amount.
    const float extent = std::min(half.x(), half.z());
    glm::vec3 from = fromCom;
    glm::vec3 d = toCom - fromCom;
    // The move, then at most one slide along the surface it ran into.
    for (int pass = 0; pass < 2; ++pass) {
        const float len = glm::length(d);
        if (len < 1e-5f) return from;
        const glm::vec3 dir = d / len;
        const btVector3 a = toBt(from), b = toBt(from + d + dir * extent);
        MoveBlockCallback cb(*this, a, b, index, layerOf(p));
        world_->rayTest(a, b, cb);
        if (!cb.hasHit()) return from + d;
        // Converts the hit on the lengthened ray into a distance for the centre. With a move of 2,
        // an extent of 0.5 and a wall 1.5 away, the fraction is 1.5 / 2.5 = 0.6 and 0.6 * 2.5 -
        // 0.5 leaves 1.0. A wall closer than the extent gives zero, never a step back.
        const float allowed = std::max(0.0f, cb.m_closestHitFraction * (len + extent) - extent);
        if (allowed >= len) return from + d;
        from += dir * allowed;
        glm::vec3 n = toGlm(cb.m_hitNormalWorld);
        n.y = 0.0f; // slide sideways along walls; height is the solver's business
        const float nl = glm::length(n);
        if (nl < 1e-4f) return from;
        n /= nl;
        const glm::vec3 rest = dir * (len - allowed);
        // Removes the part of the remaining move that points into the wall. A rest of (1, 0, 1)
        // against a normal of (-1, 0, 0) leaves (0, 0, 1). A floor or ceiling has no sideways
        // normal and has already ended the move above.
        d = rest - n * glm::dot(rest, n);
    }
    return from;
}

void PhysicsWorldImpl::applyMoves() {
    for (Rigidbody* rb : movers_) {
        const bool move = rb->movePending_, turn = rb->rotatePending_;
        // The request is used up even when the body has no slot yet, so it is not carried over to
        // a later step.
        rb->movePending_ = rb->rotatePending_ = false;
        if (rb->proxy_ < 0) continue;
        Proxy& p = proxies_[size_t(rb->proxy_)];
        btRigidBody* b = p.body();
        // This refers to the body's own transform, so everything needed from it has to be read
        // before setWorldTransform below.
        const btTransform& cur = b->getWorldTransform();
        const glm::quat r = turn ? rb->rotateTarget_ : toGlm(cur.getRotation());
        // Without a move target the object's origin stays where it is. A turn alone therefore
        // pivots about the origin, and the centre of mass swings around it.
        const glm::vec3 origin =
            move ? rb->moveTarget_ : toGlm(cur.getOrigin()) - toGlm(cur.getRotation()) * p.comOffset;
        glm::vec3 com = origin + r * p.comOffset;
        if (move && p.dynamic) com = blockedMove(p, rb->proxy_, toGlm(cur.getOrigin()), com);
        const btTransform to = toBt(com, r);
        b->setWorldTransform(to);
        if (p.dynamic) {
            b->setInterpolationWorldTransform(to);
            b->activate(true);
        }
        // Marks the body so that writeBack carries the pose to the scene. A kinematic or sleeping
        // body would be skipped there otherwise.
        p.writeBack = true;
        world_->updateSingleAabb(b);
        world_->moved(*b);
    }
    movers_.clear();
}

void PhysicsWorldImpl::writeBack() {
    // Parents come first in bodyOrder_. In the other order, writing a parent would drag along a
    // child that had already been given its pose.
    for (int index : bodyOrder_) {
        Proxy& p = proxies_[size_t(index)];
        btRigidBody* b = p.body();
        if (!p.writeBack && !(p.dynamic && b->isActive())) continue;
        const btTransform& t = b->getWorldTransform();
        const glm::quat r = toGlm(t.getRotation());
        p.source->setPositionAndRotation(toGlm(t.getOrigin()) - r * p.comOffset, r);
        p.writeBack = true;
    }
    // Versions are read after every write: a parent's write changes its children's too.
    for (int index : bodyOrder_) {
        Proxy& p = proxies_[size_t(index)];
        if (!p.writeBack) continue;
        p.version = p.source->version();
        p.writeBack = false;
    }
}

void PhysicsWorldImpl::step(float dt) {
    // Written as a negation so that a dt that is not a number is rejected along with zero and
    // negative ones.
    if (!(dt > 0.0f)) return;
    lastDt_ = dt;
    sync();
    applyMoves();
    // Runs after sync and the moves, when kinds, flags and positions are final for this step, and
    // before Bullet looks for contacts.
    refilterPairs();
    for (int index : bodyOrder_) {
        Proxy& p = proxies_[size_t(index)];
        p.preVelocity = p.body()->getLinearVelocity();
    }
    // With no substeps allowed Bullet takes a single step of exactly dt, with no leftover time
    // carried into the next call.
    world_->stepSimulation(dt, 0, dt);
    aabbsStale_ = false;
    // Poses reach the scene before the events are sent, so the scene already holds the results of
    // this step at that point.
    writeBack();
    collectTouches();
    dispatchEvents();
}

int PhysicsWorldImpl::objectCount() const {
    // Parked objects are still in Bullet's list, so they are subtracted. park, parkCollider, the
    // two unpark methods and destroyProxy have to keep parkedCount_ exact.
    return world_->getNumCollisionObjects() - parkedCount_;
}

int PhysicsWorldImpl::activeBodyCount() const {
    int n = 0;
    for (const Proxy& p : proxies_)
        if (p.kind == Proxy::Kind::Body && p.dynamic && p.object->isActive()) ++n;
    return n;
}

int PhysicsWorldImpl::jointCount() const {
    return int(joints_.size());
}

} // namespace tp::detail
