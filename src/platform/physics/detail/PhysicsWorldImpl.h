#pragma once
// Backend side of PhysicsWorld: one world object (Proxy) per static collider, per trigger and
// per body, the pending-change lists, and the contact bookkeeping. Private to the module.
#include "platform/physics/ColliderShape.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/detail/DynamicsWorld.h"
#include "platform/physics/detail/TriggerOverlap.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tp {
class Collider;
class Scene;
class Rigidbody;
class Joint;
class Transform;
class PhysicsWorld;
} // namespace tp

namespace tp::detail {

// What a body was built from, to tell on re-activation whether its shapes still fit.
struct BuiltPart {
    Collider* collider = nullptr; // compared, never followed: it may be gone
    ColliderShape shape;
    glm::vec3 pos{0.0f}; // in the body's frame
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    float friction = 0.0f;
    float bounciness = 0.0f;
};

struct Proxy {
    // Parked: the body of an inactive object, kept in the world but out of the simulation, so
    // that re-activating it allocates nothing.
    enum class Kind : uint8_t { Free, Static, Body, Trigger, Parked };
    Kind kind = Kind::Free;
    Kind parkedFrom = Kind::Free; // what a parked proxy was
    int activation = 0;           // a parked static's or trigger's activation state
    bool mobile = false;  // can move: body, moved static, trigger carried by a body
    bool dynamic = false; // simulated (not kinematic)
    bool compound = false;
    bool noCollide = false; // body with collision detection off or without colliders
    bool writeBack = false; // kinematic body moved by movePosition this step
    // Which of its broadphase pairs the next step must revisit after a settings switch: pairs
    // that may now be allowed (Grow) or refused (Shrink).
    uint8_t refilter = 0;
    int depth = 0;          // object depth in the scene tree (parents are written back first)
    btCollisionObject* object = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> shapes; // the object's shape and its parts
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<Collider*> colliders; // by compound child index
    std::vector<BuiltPart> parts;     // bodies: by compound child index
    Rigidbody* rigidbody = nullptr;   // the body, or the body a trigger moves with
    Transform* source = nullptr;
    uint64_t version = 0;
    glm::vec3 comOffset{0.0f}; // centre of mass in the object's frame (rotated, unscaled)
    glm::vec3 builtCom{0.0f};  // comOffset at builtScale
    glm::vec3 scale{1.0f};     // the source's scale last applied
    glm::vec3 builtScale{1.0f}; // the source's scale when the shapes were built
    float shapeRatio = 1.0f;    // uniform factor applied to the shapes since they were built
    bool scalesInPlace = true;  // false for shapes that rebuild on a new scale (triangle meshes)
    btVector3 preVelocity{0, 0, 0};

    btRigidBody* body() const { return btRigidBody::upcast(object); }
};

// The layer of a proxy's object as it is now: read where pairs are filtered rather than copied on
// every sync, which would visit every object of the park.
int layerOf(const Proxy& p);

// A touching collider pair after a step; a has the lower serial.
struct Touch {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    int count = 0;
    ContactPoint points[Collision::kMaxContacts]; // normals from b towards a
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 relativeVelocityOfB{0.0f}; // vb - va before the step
};

class PhysicsWorldImpl;

// Knows its world, for the pair callback.
struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, PhysicsWorldImpl& w) : btCollisionDispatcher(config), world(w) {}
    PhysicsWorldImpl& world;
};

class PhysicsWorldImpl {
  public:
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    // Registration, called by the components.
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void colliderChanged(Collider& c);
    void colliderDestroyed(Collider& c); // frees the parked object of an inactive one
    void bodyEnabled(Rigidbody& rb);
    void bodyDisabled(Rigidbody& rb);
    void bodyDestroyed(Rigidbody& rb); // frees the parked body of an inactive one
    void jointDestroyed(Joint& j);     // frees the constraint kept for an inactive one
    void bodyChanged(Rigidbody& rb);         // collider set changed: rebuild
    void bodySettingsChanged(Rigidbody& rb); // kinematic, constraints, mass...: apply now
    void bodyMoveRequested(Rigidbody& rb);
    void jointEnabled(Joint& j);
    void jointDisabled(Joint& j);

    void sync();
    // Makes room for the first build of every static collider, trigger and rigid body of the
    // scene's switched-off objects that has never been built.
    void reserveInactiveObjects(Scene& scene);
    // sync() plus up-to-date broadphase boxes, for queries.
    void syncForQuery();
    void step(float dt);
    btRigidBody* bodyOf(const Rigidbody& rb) const;
    const Proxy* proxyAt(int index) const { return index >= 0 ? &proxies_[size_t(index)] : nullptr; }
    Proxy* proxyAt(int index) { return index >= 0 ? &proxies_[size_t(index)] : nullptr; }
    Rigidbody* attachedBodyOf(const Collider& c) const;
    // The body a placed collider belongs to or rides on (no pending changes applied).
    Rigidbody* placedBodyOf(const Collider& c) const;

    bool pairAllowed(int a, int b) const;
    // Where a dynamic body's move from fromCom to toCom ends when a static collider is in the way.
    glm::vec3 blockedMove(const Proxy& p, int index, const glm::vec3& fromCom, const glm::vec3& toCom) const;
    bool layersCollide(int a, int b) const { return (layerMasks_[a & 31] >> (b & 31)) & 1u; }
    void setLayerCollision(int a, int b, bool on);

    bool raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit& hit,
                 uint32_t mask, QueryTriggers triggers);
    int overlapSphere(const glm::vec3& c, float r, std::vector<Collider*>& out, uint32_t mask,
                      QueryTriggers triggers);
    Collider* colliderOf(const Proxy& p, int childIndex) const;

    DynamicsWorld& world() { return *world_; }
    // On: every object and trigger pair visited on every step, nothing kept from the step before
    // (to compare the two).
    void setVisitEveryObject(bool on) {
        world_->setVisitEveryObject(on);
        triggerPairs_.retestAll = on;
    }
    int objectCount() const;
    int activeBodyCount() const;
    int jointCount() const;
    void detachAll(); // the world is going away: components forget it

  private:
    struct JointSlot {
        Joint* joint = nullptr;
        btTypedConstraint* constraint = nullptr;
        Rigidbody* a = nullptr;
        Rigidbody* b = nullptr;
    };
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        Touch touch;
    };

    int allocProxy();
    void destroyProxy(int index);
    void purgeTouches(const Collider& c);
    void detachCollider(Collider& c);
    void placeCollider(Collider& c);
    void buildStatic(Collider& c);
    void* takeStaticRoom(Proxy& p);
    void* takeBodyRoom(Proxy& p, size_t parts);
    void buildBody(Rigidbody& rb);
    void gatherColliders(Rigidbody& rb);
    void destroyJointsOf(const Rigidbody& rb);
    void buildJoint(Joint& j);
    void removeJointSlot(size_t i, bool keep);
    btTypedConstraint* takeSpare(const Joint& j, int type);
    void freeSpares();
    void park(int index);
    void parkCollider(Collider& c);
    bool unparkCollider(Collider& c, int index);
    void holdInDynamicSet(const Proxy& p);
    bool unpark(Rigidbody& rb, int index);
    bool partsUnchanged(const Proxy& p, const Rigidbody& rb) const;
    void applySettings(Rigidbody& rb, btRigidBody& body);
    void reAdd(Proxy& p);
    bool rescale(int index, const glm::vec3& scale);
    void scaleJointFrames(const Rigidbody& rb, float k);
    void clearManifoldsOf(const btCollisionObject& o);
    void queueRefilter(int index, uint8_t what);
    void refilterPairs();
    void makeMobile(Proxy& p);
    void applyPending();
    void pushTransforms();
    void wait(Collider& c);
    void retryWaiting();
    void applyMoves();
    void writeBack();
    void collectTouches();
    void addTouch(Touch& t, const Proxy& p0, const Proxy& p1);
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void dispatchEvents();
    void deliver(const Event& e, bool toA);
    void orderBodies();

    PhysicsWorld& owner_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Proxy> proxies_;
    std::vector<int> freeProxies_;
    std::vector<int> bodyOrder_; // body proxies, parents first
    bool orderDirty_ = false;
    std::vector<Collider*> colliders_; // every enabled collider of this world
    std::vector<Collider*> dirtyColliders_;
    struct Waiting {
        Collider* collider;
        uint64_t version;
    };
    std::vector<Waiting> waiting_; // left out for an unusable shape; retried when their transform changes
    std::vector<Rigidbody*> dirtyBodies_;
    std::vector<Rigidbody*> movers_;
    std::vector<int> refilter_; // proxies with Proxy::refilter set
    std::vector<Joint*> dirtyJoints_;
    std::vector<JointSlot> joints_;
    struct Spare {
        Joint* joint; // takes its spare with it when destroyed
        btTypedConstraint* constraint;
    };
    std::vector<Spare> spares_; // constraints of inactive joints, rebuilt in place on re-activation
    int parkedCount_ = 0;
    struct Part {
        btCollisionShape* shape;
        glm::vec3 pos;
        glm::quat rot;
    };
    // Room made by reserveInactiveObjects, taken by buildStatic and buildBody: a proxy's lists
    // and the engine memory its object is built in.
    struct StaticRoom {
        std::vector<Collider*> colliders;
        std::vector<BuiltPart> parts;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        void* object = nullptr;
    };
    std::vector<StaticRoom> staticRooms_;
    std::vector<StaticRoom> bodyRooms_; // lists with room for the parts of one body each
    std::vector<Part> scratchParts_;
    std::vector<Collider*> gathered_;
    std::array<uint32_t, 32> layerMasks_;
    TriggerPairs triggerPairs_;
    std::vector<Touch> current_, previous_;
    std::vector<Event> events_;
    float lastDt_ = 0.02f;
    uint64_t syncedClock_ = ~uint64_t(0); // Transform::clock() at the end of the last sync
    bool aabbsStale_ = false; // moved active objects whose broadphase boxes lag behind
};

} // namespace tp::detail
