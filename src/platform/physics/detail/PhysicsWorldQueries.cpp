// Ray casts, sphere overlaps and joints.
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace tp::detail {
namespace {

// Filter shared by rays and sphere overlaps, run before the shapes are tested. The object's user
// index leads back to its proxy; a negative index gives null and is refused, as are parked
// objects, which stay in the world, and bodies marked noCollide.
bool queryAccepts(const PhysicsWorldImpl& w, const btBroadphaseProxy* proxy, uint32_t mask,
                  QueryTriggers triggers) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Proxy* p = w.proxyAt(o->getUserIndex());
    if (!p || p->kind == Proxy::Kind::Free || p->kind == Proxy::Kind::Parked || p->noCollide) return false;
    if (p->kind == Proxy::Kind::Trigger && triggers == QueryTriggers::Ignore) return false;
    // One bit per layer: mask 5 (binary 101) admits layers 0 and 2 and refuses layer 1.
    return (mask >> layerOf(*p)) & 1u;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const PhysicsWorldImpl& w, const btVector3& from, const btVector3& to, uint32_t m,
                QueryTriggers t)
        : ClosestRayResultCallback(from, to), world(w), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(world, proxy, mask, triggers);
    }
    // Bullet passes a compound's child index in m_triangleIndex, but for a triangle mesh the
    // triangle's own index, so raycast uses child only for compounds. Hits farther than the best
    // so far are not reported, so the value left at the end belongs to the closest hit.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const PhysicsWorldImpl& world;
    uint32_t mask;
    QueryTriggers triggers;
    int child = -1;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorldImpl& w, const btCollisionObject* q, std::vector<Collider*>& o,
                    uint32_t m, QueryTriggers t)
        : world(w), query(q), out(o), start(o.size()), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(world, proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points of shapes that are near but still apart, with a positive
        // distance; zero counts as touching.
        if (cp.getDistance() > 0.0f) return 0;
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        const Proxy* p = world.proxyAt(other->getUserIndex());
        if (!p) return 0;
        Collider* c = world.colliderOf(*p, firstIsQuery ? index1 : index0);
        // A collider touched at several points is listed once. The search begins at start, so
        // entries the caller already had are not compared.
        if (!c || std::find(out.begin() + long(start), out.end(), c) != out.end()) return 0;
        out.push_back(c);
        return 0;
    }
    const PhysicsWorldImpl& world;
    const btCollisionObject* query;
    std::vector<Collider*>& out;
    size_t start;
    uint32_t mask;
    QueryTriggers triggers;
};

// Rotation taking the local axis onto dir.
btQuaternion rotationOnto(const btVector3& local, const glm::vec3& dir) {
    // glm::rotation needs unit vectors, so dir must not be zero. Taking (0, 0, 1) onto (1, 0, 0)
    // gives a quarter turn about y.
    const glm::quat q = glm::rotation(glm::normalize(toGlm(local)), glm::normalize(dir));
    return toBt(q);
}

} // namespace

void PhysicsWorldImpl::syncForQuery() {
    // Queries come in bursts (a bot's probes, a pedestrian's look ahead): while no transform
    // has changed and nothing waits to be built, the world is as the last sync left it.
    if (Transform::clock() != syncedClock_ || !dirtyColliders_.empty() || !dirtyBodies_.empty() ||
        !dirtyJoints_.empty() || orderDirty_)
        sync();
    // Checked even when sync() was skipped, as boxes may still lag from before. Queries find their
    // candidates by these boxes, so a stale one could hide an object that has moved.
    if (!aabbsStale_) return;
    world_->updateAabbs();
    aabbsStale_ = false;
}

// Works on the world as it stands, so syncForQuery has to run first for recent changes to count.
// On a miss hit is left as it was; a hit that leads to no collider only sets hit.collider to null.
bool PhysicsWorldImpl::raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                               RaycastHit& hit, uint32_t mask, QueryTriggers triggers) {
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    RayCallback cb(*this, from, to, mask, triggers);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const Proxy* p = proxyAt(cb.m_collisionObject->getUserIndex());
    if (!p) return false;
    hit.collider = colliderOf(*p, p->compound ? cb.child : 0);
    if (!hit.collider) return false;
    hit.rigidbody = p->kind == Proxy::Kind::Body ? p->rigidbody : nullptr;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    // The fraction runs from 0 at origin to 1 at the ray's end: 0.3 of a maxDistance of 50 gives
    // 15. That is a world length only if dir has length 1.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

int PhysicsWorldImpl::overlapSphere(const glm::vec3& c, float r, std::vector<Collider*>& out, uint32_t mask,
                                    QueryTriggers triggers) {
    btSphereShape sphere(r);
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(c)));
    // Results are appended and out is not cleared: with 3 entries before and 5 after, the call
    // returns 2.
    const size_t before = out.size();
    OverlapCallback cb(*this, &query, out, mask, triggers);
    world_->contactTest(&query, cb);
    return int(out.size() - before);
}

// ---- joints ----

void PhysicsWorldImpl::jointEnabled(Joint& j) {
    if (j.dirty_ || j.index_ >= 0) return;
    j.dirty_ = true;
    dirtyJoints_.push_back(&j);
}

void PhysicsWorldImpl::jointDisabled(Joint& j) {
    if (j.dirty_) {
        dirtyJoints_.erase(std::remove(dirtyJoints_.begin(), dirtyJoints_.end(), &j), dirtyJoints_.end());
        j.dirty_ = false;
    }
    if (j.index_ >= 0) removeJointSlot(size_t(j.index_), true);
}

// Frees only the spare; a live constraint has to be given up through jointDisabled first.
// removeJointSlot keeps a spare only while spareIn_ is null, so the search can end at the first
// match.
void PhysicsWorldImpl::jointDestroyed(Joint& j) {
    for (size_t i = 0; i < spares_.size(); ++i) {
        if (spares_[i].joint != &j) continue;
        delete spares_[i].constraint;
        spares_[i] = spares_.back();
        spares_.pop_back();
        break;
    }
    j.spareIn_ = nullptr;
}

void PhysicsWorldImpl::freeSpares() {
    for (const Spare& s : spares_) {
        delete s.constraint;
        s.joint->spareIn_ = nullptr; // joints destroyed while inactive took their spare with them
    }
    spares_.clear();
}

// keep: the joint is likely to come back (its object or a body went inactive), so its
// constraint is kept to be rebuilt in place rather than allocated again.
void PhysicsWorldImpl::removeJointSlot(size_t i, bool keep) {
    JointSlot& s = joints_[i];
    // Bullet also strikes the constraint from the lists of the bodies it links, so they must still
    // exist here.
    world_->removeConstraint(s.constraint);
    if (keep && !s.joint->spareIn_) {
        spares_.push_back({s.joint, s.constraint});
        s.joint->spareIn_ = &owner_;
    } else {
        delete s.constraint;
    }
    // Must come before the swap, after which s names the slot moved in. With 5 slots and i = 1,
    // slot 4 moves to 1 and its joint's index_ becomes 1.
    s.joint->index_ = -1;
    if (i + 1 != joints_.size()) {
        joints_[i] = joints_.back();
        joints_[i].joint->index_ = int(i);
    }
    joints_.pop_back();
}

void PhysicsWorldImpl::destroyJointsOf(const Rigidbody& rb) {
    // Runs backwards because removeJointSlot fills the gap with the last slot: going down, that
    // one has already been checked, while going up it would be skipped.
    for (size_t i = joints_.size(); i-- > 0;) {
        if (joints_[i].a != &rb && joints_[i].b != &rb) continue;
        Joint* j = joints_[i].joint;
        removeJointSlot(i, true);
        jointEnabled(*j); // rebuilt once both bodies are back
    }
}

// The kept constraint of this joint when it is of the given type, ready to be built over.
btTypedConstraint* PhysicsWorldImpl::takeSpare(const Joint& j, int type) {
    if (j.spareIn_ != &owner_) return nullptr;
    for (size_t i = 0; i < spares_.size(); ++i) {
        if (spares_[i].joint != &j) continue;
        btTypedConstraint* c = spares_[i].constraint;
        spares_[i] = spares_.back();
        spares_.pop_back();
        const_cast<Joint&>(j).spareIn_ = nullptr;
        // Only the destructor runs and the memory stays allocated, so the caller must construct a
        // new constraint there. The matching type guarantees that the block is large enough; a
        // spare of another type is freed.
        if (c->getConstraintType() == type) {
            c->~btTypedConstraint();
            return c;
        }
        delete c;
        return nullptr;
    }
    return nullptr;
}

// Needs the joint's own body, and the connected one if there is one, to have a proxy in this
// world. Each early return leaves the joint without a constraint.
void PhysicsWorldImpl::buildJoint(Joint& j) {
    Rigidbody* ra = j.gameObject().getComponent<Rigidbody>();
    if (!ra || ra->proxy_ < 0 || ra->world_ != &owner_) return;
    Rigidbody* rbB = j.connectedBody();
    if (j.connected_ && !rbB) return; // connected object destroyed
    if (rbB && (rbB->proxy_ < 0 || rbB->world_ != &owner_)) return;
    btRigidBody* a = bodyOf(*ra);
    btRigidBody* b = rbB ? bodyOf(*rbB) : nullptr;
    const Transform& t = j.transform();
    const glm::vec3 pivot = t.transformPoint(j.anchor());
    const glm::vec3 axis = glm::normalize(t.rotation() * j.axis());

    btTypedConstraint* c = nullptr;
    if (auto* cj = dynamic_cast<CharacterJoint*>(&j)) {
        // A cone-twist constraint twists about its frame's x axis. The frame is placed in the
        // world, then expressed in each body's own frame, so the two coincide in the bodies'
        // present pose. For unrotated bodies at heights 2 and 5 and a pivot at 3, the local
        // heights are 1 and -2.
        const btTransform frame(rotationOnto(btVector3(1, 0, 0), axis), toBt(pivot));
        const btTransform fa = a->getWorldTransform().inverse() * frame;
        void* mem = takeSpare(j, CONETWIST_CONSTRAINT_TYPE);
        // Memory from Bullet's aligned allocator, so that a plain delete of the constraint can
        // free it.
        if (!mem) mem = btAlignedAlloc(sizeof(btConeTwistConstraint), 16);
        auto* cone = b ? new (mem) btConeTwistConstraint(*a, *b, fa, b->getWorldTransform().inverse() * frame)
                       : new (mem) btConeTwistConstraint(*a, fa);
        const float k = SIMD_PI / 180.0f;
        cone->setLimit(cj->swing1Limit() * k, cj->swing2Limit() * k, cj->twistLimit() * k);
        c = cone;
    } else if (auto* hj = dynamic_cast<HingeJoint*>(&j)) {
        const btTransform frame(rotationOnto(btVector3(0, 0, 1), axis), toBt(pivot));
        const btTransform fa = a->getWorldTransform().inverse() * frame;
        void* mem = takeSpare(j, HINGE_CONSTRAINT_TYPE);
        if (!mem) mem = btAlignedAlloc(sizeof(btHingeConstraint), 16);
        auto* hinge = b ? new (mem) btHingeConstraint(*a, *b, fa, b->getWorldTransform().inverse() * frame)
                        : new (mem) btHingeConstraint(*a, fa);
        const float k = SIMD_PI / 180.0f;
        // Limits are given in degrees: 90 becomes about 1.571 radians. Bullet takes a lower limit
        // above the upper one as a free hinge, hence 1 and -1.
        if (hj->useLimits())
            hinge->setLimit(hj->minLimit() * k, hj->maxLimit() * k);
        else
            hinge->setLimit(1.0f, -1.0f);
        c = hinge;
    } else {
        return;
    }
    world_->addConstraint(c, true);
    joints_.push_back({&j, c, ra, rbB});
    j.index_ = int(joints_.size() - 1);
}

} // namespace tp::detail
