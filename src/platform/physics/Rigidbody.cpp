/*
 * Keeps a body's settings in members and passes them on to a Bullet body while one exists. Setters
 * check their input, store it, and then notify the world through world_. Calls that act on the
 * simulation first fetch the Bullet body through liveBody, which may build it on the spot. Without
 * one, getters fall back to the stored velocities or the transform, and forces are dropped.
 * onEnable makes the link to the world; onDisable and the destructor undo it.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace tp {
using detail::toBt;
using detail::toGlm;

namespace {
// The body in the world, building it first when it is still pending.
btRigidBody* liveBody(const Rigidbody& rb, PhysicsWorld* world, int proxy, bool dirty) {
    if (!world) return nullptr;
    // A body with no proxy yet but marked dirty is waiting to be built. Syncing here lets code
    // enable a body and push it in the same frame. The result can still be null, so callers test
    // it.
    if (proxy < 0 && dirty) {
        world->sync();
        return world->impl().bodyOf(rb);
    }
    return world->impl().bodyOf(rb);
}

// One factor per world axis, 0 where frozen and 1 where free, to multiply into a velocity.
// FreezePositionX | FreezePositionZ is 2 | 8 = 10 and gives (0, 1, 0).
glm::vec3 linearMask(uint32_t c) {
    return {c & FreezePositionX ? 0.0f : 1.0f, c & FreezePositionY ? 0.0f : 1.0f,
            c & FreezePositionZ ? 0.0f : 1.0f};
}
glm::vec3 angularMask(uint32_t c) {
    return {c & FreezeRotationX ? 0.0f : 1.0f, c & FreezeRotationY ? 0.0f : 1.0f,
            c & FreezeRotationZ ? 0.0f : 1.0f};
}
} // namespace

// Expands to a call that may sync the world and so change proxy_; read proxy_ only after it.
#define TP_BODY() liveBody(*this, world_, proxy_, dirty_)

// parkedIn_ is tested after bodyDisabled has run, so a value set during that call is seen too and
// no world keeps a pointer to a dead body.
Rigidbody::~Rigidbody() {
    if (world_) world_->impl().bodyDisabled(*this);
    if (parkedIn_) parkedIn_->impl().bodyDestroyed(*this);
}

// Without a world for the scene, world_ stays null and the component only stores what it is given.
void Rigidbody::onEnable() {
    PhysicsWorld* w = PhysicsWorld::of(scene());
    if (!w) return;
    world_ = w;
    w->impl().bodyEnabled(*this);
}

// world_ is cleared last because the call needs it; from then on liveBody returns null.
void Rigidbody::onDisable() {
    if (world_) world_->impl().bodyDisabled(*this);
    world_ = nullptr;
}

bool Rigidbody::finiteOrLog(const glm::vec3& v, const char* field) const {
    if (math::isFinite(v)) return true;
    std::string text = "Physics: object '";
    text += gameObject().name();
    text += "' Rigidbody.";
    text += field;
    text += " is not finite; ignored";
    Log::once(text);
    return false;
}

static bool finiteScalarOrLog(const Rigidbody& rb, float v, const char* field) {
    if (std::isfinite(v)) return true;
    std::string text =
        "Physics: object '" + rb.gameObject().name() + "' Rigidbody." + field + " is not finite; ignored";
    Log::once(text);
    return false;
}

// Notifies the world only when the body has a proxy; otherwise the new value just waits in its
// member. The do/while makes the macro a single statement, usable after an unbraced if.
#define TP_SETTINGS_CHANGED()                                                                                \
    do {                                                                                                     \
        if (world_ && proxy_ >= 0) world_->impl().bodySettingsChanged(*this);                                \
    } while (0)

// Zero and negative masses are refused and the old mass stays, whereas the drag setters clamp
// negatives to 0: setDrag(-0.5) stores 0.
void Rigidbody::setMass(float m) {
    if (!finiteScalarOrLog(*this, m, "mass")) return;
    if (m <= 0.0f) {
        Log::once("Physics: object '" + gameObject().name() + "' Rigidbody.mass must be positive; ignored");
        return;
    }
    mass_ = m;
    TP_SETTINGS_CHANGED();
}

void Rigidbody::setDrag(float d) {
    if (!finiteScalarOrLog(*this, d, "drag")) return;
    drag_ = d < 0.0f ? 0.0f : d;
    TP_SETTINGS_CHANGED();
}

void Rigidbody::setAngularDrag(float d) {
    if (!finiteScalarOrLog(*this, d, "angularDrag")) return;
    angularDrag_ = d < 0.0f ? 0.0f : d;
    TP_SETTINGS_CHANGED();
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    TP_SETTINGS_CHANGED();
}

void Rigidbody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    TP_SETTINGS_CHANGED();
}

// Bits outside FreezeAll are dropped. The stored velocities lose their frozen parts as well, so
// FreezePositionY turns (1, 2, 3) into (1, 0, 3).
void Rigidbody::setConstraints(uint32_t flags) {
    if (constraints_ == flags) return;
    constraints_ = flags & FreezeAll;
    velocity_ *= linearMask(constraints_);
    angularVelocity_ *= angularMask(constraints_);
    TP_SETTINGS_CHANGED();
}

void Rigidbody::setDetectCollisions(bool on) {
    if (detectCollisions_ == on) return;
    detectCollisions_ = on;
    TP_SETTINGS_CHANGED();
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode m) {
    if (ccd_ == m) return;
    ccd_ = m;
    TP_SETTINGS_CHANGED();
}

glm::vec3 Rigidbody::velocity() const {
    btRigidBody* b = TP_BODY();
    return b ? toGlm(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!finiteOrLog(v, "velocity")) return;
    // Stored before the body is looked up, so the value survives when there is no body yet or the
    // body is kinematic.
    velocity_ = v * linearMask(constraints_);
    btRigidBody* b = TP_BODY();
    if (!b || kinematic_) return;
    b->setLinearVelocity(toBt(velocity_));
    // Bullet does not wake a body when its velocity is set, so a moving one is activated here; a
    // zero velocity leaves a sleeper asleep.
    if (glm::dot(v, v) > 0.0f) b->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    btRigidBody* b = TP_BODY();
    return b ? toGlm(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (!finiteOrLog(w, "angularVelocity")) return;
    angularVelocity_ = w * angularMask(constraints_);
    btRigidBody* b = TP_BODY();
    if (!b || kinematic_) return;
    b->setAngularVelocity(toBt(angularVelocity_));
    if (glm::dot(w, w) > 0.0f) b->activate(true);
}

glm::vec3 Rigidbody::position() const {
    btRigidBody* b = TP_BODY();
    if (!b) return transform().position();
    const detail::Proxy* p = world_->impl().proxyAt(proxy_);
    // Moved by game code since the last step: the transform is ahead of the body.
    if (p->version != p->source->version()) return transform().position();
    // Bullet places a body by its centre of mass, so the offset, turned into world axes, is taken
    // off to get the object's origin. With no rotation, an origin of (2, 5, 0) and an offset of
    // (0, 1, 0) give (2, 4, 0).
    const glm::quat r = toGlm(b->getWorldTransform().getRotation());
    return toGlm(b->getWorldTransform().getOrigin()) - r * p->comOffset;
}

glm::quat Rigidbody::rotation() const {
    btRigidBody* b = TP_BODY();
    if (b) {
        const detail::Proxy* p = world_->impl().proxyAt(proxy_);
        if (p->version != p->source->version()) return transform().rotation();
    }
    return b ? toGlm(b->getWorldTransform().getRotation()) : transform().rotation();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    btRigidBody* b = TP_BODY();
    return b ? toGlm(b->getWorldTransform().getOrigin()) : transform().position();
}

// Only records the target and the request; the pose does not change in this call. Without a world
// the request stays pending in the members.
void Rigidbody::movePosition(const glm::vec3& p) {
    if (!finiteOrLog(p, "movePosition")) return;
    moveTarget_ = p;
    movePending_ = true;
    if (world_) world_->impl().bodyMoveRequested(*this);
}

void Rigidbody::moveRotation(const glm::quat& q) {
    // The limit is on the squared length, so quaternions shorter than about 1e-6 are refused;
    // normalizing one of zero length would divide by zero.
    if (!(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) ||
        glm::dot(q, q) < 1e-12f) {
        // A NaN vector is certain to fail the check, which reuses its log message.
        finiteOrLog(glm::vec3(NAN), "moveRotation");
        return;
    }
    rotateTarget_ = glm::normalize(q);
    rotatePending_ = true;
    if (world_) world_->impl().bodyMoveRequested(*this);
}

void Rigidbody::addForce(const glm::vec3& f, ForceMode mode) {
    if (!finiteOrLog(f, "addForce")) return;
    btRigidBody* b = TP_BODY();
    if (!b || kinematic_) return;
    // Forces on a sleeping body would have no effect, so it is woken first.
    b->activate(true);
    switch (mode) {
    case ForceMode::Force:
        b->applyCentralForce(toBt(f));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass, so multiplying by it first cancels out: 3 on a mass of 2 is
        // applied as 6 and accelerates by 3.
        b->applyCentralForce(toBt(f * mass_));
        break;
    case ForceMode::Impulse:
        b->applyCentralImpulse(toBt(f));
        break;
    case ForceMode::VelocityChange:
        b->applyCentralImpulse(toBt(f * mass_));
        break;
    }
}

void Rigidbody::addTorque(const glm::vec3& t, ForceMode mode) {
    if (!finiteOrLog(t, "addTorque")) return;
    btRigidBody* b = TP_BODY();
    if (!b || kinematic_) return;
    b->activate(true);
    const btMatrix3x3& basis = b->getWorldTransform().getBasis();
    // Inertia is stored per body axis, so the vector is turned into body space, scaled there and
    // turned back. For a body turned 90 degrees about z with inertia (1, 2, 3), world (1, 0, 0)
    // becomes (2, 0, 0), using the body's y value.
    auto inertiaTimes = [&](const btVector3& v) {
        return basis * (b->getLocalInertia() * (basis.transpose() * v));
    };
    switch (mode) {
    case ForceMode::Force:
        b->applyTorque(toBt(t));
        break;
    case ForceMode::Acceleration:
        b->applyTorque(inertiaTimes(toBt(t)));
        break;
    case ForceMode::Impulse:
        b->applyTorqueImpulse(toBt(t));
        break;
    case ForceMode::VelocityChange:
        // Sets the velocity directly, with no inertia involved; the angular factor keeps frozen
        // axes from picking up spin.
        b->setAngularVelocity(b->getAngularVelocity() + toBt(t) * b->getAngularFactor());
        break;
    }
}

void Rigidbody::addForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode) {
    if (!finiteOrLog(f, "addForceAtPosition") || !finiteOrLog(worldPoint, "addForceAtPosition")) return;
    btRigidBody* b = TP_BODY();
    if (!b || kinematic_) return;
    b->activate(true);
    // Bullet wants the lever arm from the centre of mass, not a world point.
    const btVector3 rel = toBt(worldPoint) - b->getWorldTransform().getOrigin();
    const bool massScaled = mode == ForceMode::Force || mode == ForceMode::Impulse;
    const btVector3 force = toBt(massScaled ? f : f * mass_);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->applyForce(force, rel);
    else
        b->applyImpulse(force, rel);
}

void Rigidbody::addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!finiteOrLog(centre, "addExplosionForce") ||
        !finiteOrLog(glm::vec3(force, radius, upwardsModifier), "addExplosionForce"))
        return;
    const glm::vec3 com = worldCenterOfMass();
    // Distance and fall-off use the true centre, while the direction uses the lowered one. With
    // force 10, radius 5, centre at the origin, centre of mass (3, 0, 0) and upwardsModifier 4,
    // the fall-off is 0.4 and the direction (0.6, 0.8, 0), so addForce gets (2.4, 3.2, 0).
    const float d = glm::length(com - centre);
    if (radius > 0.0f && d > radius) return;
    const glm::vec3 from = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 dir = com - from;
    const float len = glm::length(dir);
    // Guards the division when the two points coincide.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    const float falloff = radius > 0.0f ? 1.0f - d / radius : 1.0f;
    addForce(dir * (force * falloff), mode);
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = TP_BODY();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    btRigidBody* b = TP_BODY();
    if (!b || kinematic_) return;
    // Velocities are cleared first, or the body would carry on with them once woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    btRigidBody* b = TP_BODY();
    // Also restarts Bullet's deactivation timer, so an awake body stays awake longer.
    if (b && !kinematic_) b->activate(true);
}

#undef TP_BODY
#undef TP_SETTINGS_CHANGED

} // namespace tp
