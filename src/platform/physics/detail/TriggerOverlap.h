#pragma once
// The pair test of a trigger and what it meets. A trigger only reports whether the two shapes
// overlap, never where or how deep, so building contact points for it (a penetration search for
// every part inside a large trigger volume) is wasted work: this pair algorithm answers with one
// distance query. It handles convex shapes; other pairs keep the engine's own algorithms. It holds
// an empty contact manifold from its first test to its end, as the engine's algorithm would hold
// a full one: the engine's list of manifolds, whose order is the order the solver meets contacts
// in, comes out the same with or without this test. Each live instance is listed in the world's
// register, which the contact bookkeeping reads after a step. Private to the module.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace tp::detail {

class TriggerOverlap;

// The world's register of live trigger pair tests.
struct TriggerPairs {
    std::vector<TriggerOverlap*> live;
    bool retestAll = false; // no answer kept from the step before
};

class TriggerOverlap final : public btCollisionAlgorithm {
  public:
    // Whether the object's shape suits this test.
    static bool handles(const btCollisionObject& o);
    // Makes the algorithm of a trigger pair whose two objects are handled, from the dispatcher's
    // pool, and lists it in the register.
    static TriggerOverlap* create(btDispatcher& dispatcher, const btCollisionObject& a, const btCollisionObject& b,
                                  TriggerPairs& pairs);

    TriggerOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObject& a,
                   const btCollisionObject& b, TriggerPairs& pairs);
    ~TriggerOverlap() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray&) override {}

    const btCollisionObject* objectA() const { return a_; }
    const btCollisionObject* objectB() const { return b_; }
    // As of the last test; a pair that was not tested (both objects at rest) keeps its answer.
    bool overlapping() const { return overlapping_; }

  private:
    // What an object's shape was tested at: a pair whose two objects are where and as large as
    // they were keeps its answer (a trigger on the ground beside a person standing still).
    struct Seen {
        float pose[12]; // basis rows, then origin
        float scaling[3];
        float margin;
        void take(const btTransform& t, const btCollisionShape& s);
        bool same(const btTransform& t, const btCollisionShape& s) const;
    };

    const btCollisionObject* a_;
    const btCollisionObject* b_;
    TriggerPairs* pairs_;
    btPersistentManifold* manifold_;
    int slot_;
    bool overlapping_ = false;
    bool tested_ = false;
    Seen seen_[2];
};

// Whether two convex shapes, placed in the world, overlap or touch (margins included).
bool convexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                         const btTransform& tb);

} // namespace tp::detail
