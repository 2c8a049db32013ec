/*
 * Decides whether the two convex shapes of a pair overlap and keeps the answer until one of them
 * changes. create finds memory for the algorithm, and the constructor enters it in
 * TriggerPairs::live; the destructor takes it out again, so the register must outlive its
 * algorithms. processCollision compares both objects with what it saw last, runs
 * convexShapesOverlap if needed and leaves the result in overlapping_ for readers of the register.
 */
#include "platform/physics/detail/TriggerOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btPoolAllocator.h>

#include <new>

namespace tp::detail {
namespace {
// The shape, when this test suits it.
const btConvexShape* convexOf(const btCollisionShape* shape) {
    return shape->isConvex() ? static_cast<const btConvexShape*>(shape) : nullptr;
}
} // namespace

bool convexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                         const btTransform& tb) {
    // Squared lengths avoid a root, and touching counts: radii 1 and 0.5 with centres 1.5 apart
    // give 2.25 <= 2.25.
    if (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE && b.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape&>(a).getRadius() +
                           static_cast<const btSphereShape&>(b).getRadius();
        return ta.getOrigin().distance2(tb.getOrigin()) <= r * r;
    }
    // The distance query works on the shapes without their rounding margins.
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // True only when the shapes without margins are apart, so the gap is then held against both
    // margins: 0.07 between two margins of 0.04 overlaps. A sphere is a point here, with its
    // radius as margin.
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r)) return r.distance <= a.getMargin() + b.getMargin();
    if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    // A degenerate case for the distance query: the penetration search decides.
    return btGjkEpaSolver2::Penetration(&a, ta, &b, tb, guess, r);
}

bool TriggerOverlap::handles(const btCollisionObject& o) {
    return convexOf(o.getCollisionShape()) != nullptr;
}

TriggerOverlap* TriggerOverlap::create(btDispatcher& dispatcher, const btCollisionObject& a,
                                       const btCollisionObject& b, TriggerPairs& pairs) {
    btCollisionAlgorithmConstructionInfo info(&dispatcher, 0);
    // The dispatcher's pool hands out slots of the engine's largest pair algorithm without
    // checking the size asked for; one that does not fit comes from the heap, which the
    // dispatcher frees alike.
    auto& d = static_cast<btCollisionDispatcher&>(dispatcher);
    const bool fits = int(sizeof(TriggerOverlap)) <=
                      d.getCollisionConfiguration()->getCollisionAlgorithmPool()->getElementSize();
    void* mem = fits ? dispatcher.allocateCollisionAlgorithm(sizeof(TriggerOverlap))
                     : btAlignedAlloc(sizeof(TriggerOverlap), 16);
    return new (mem) TriggerOverlap(info, a, b, pairs);
}

void TriggerOverlap::Seen::take(const btTransform& t, const btCollisionShape& s) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) pose[3 * r + c] = t.getBasis()[r][c];
    for (int c = 0; c < 3; ++c) {
        pose[9 + c] = t.getOrigin()[c];
        scaling[c] = s.getLocalScaling()[c];
    }
    margin = s.getMargin();
}

// Compares exactly, since a tolerance would let a slowly drifting object keep an outdated answer.
bool TriggerOverlap::Seen::same(const btTransform& t, const btCollisionShape& s) const {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (pose[3 * r + c] != t.getBasis()[r][c]) return false;
    for (int c = 0; c < 3; ++c)
        if (pose[9 + c] != t.getOrigin()[c] || scaling[c] != s.getLocalScaling()[c]) return false;
    return margin == s.getMargin();
}

TriggerOverlap::TriggerOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObject& a,
                               const btCollisionObject& b, TriggerPairs& pairs)
    : btCollisionAlgorithm(info), a_(&a), b_(&b), pairs_(&pairs), slot_(int(pairs.live.size())) {
    // slot_ was set to the list's size before this push, so it is this entry's index.
    pairs.live.push_back(this);
    manifold_ = m_dispatcher->getNewManifold(&a, &b);
}

TriggerOverlap::~TriggerOverlap() {
    m_dispatcher->releaseManifold(manifold_);
    std::vector<TriggerOverlap*>& live = pairs_->live;
    // The last entry fills the gap, so the register's order changes: with 4 entries and slot_ 1,
    // entry 3 moves to 1. If this is the last entry, it is written onto itself and then popped.
    TriggerOverlap* last = live.back();
    live[size_t(slot_)] = last;
    last->slot_ = slot_;
    live.pop_back();
}

void TriggerOverlap::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                      const btDispatcherInfo&, btManifoldResult*) {
    const btCollisionShape& shape0 = *body0->getCollisionShape();
    const btCollisionShape& shape1 = *body1->getCollisionShape();
    const btTransform& t0 = body0->getWorldTransform();
    const btTransform& t1 = body1->getWorldTransform();
    // tested_ comes first because seen_ holds no values until the first test.
    if (tested_ && !pairs_->retestAll && seen_[0].same(t0, shape0) && seen_[1].same(t1, shape1)) return;
    tested_ = true;
    seen_[0].take(t0, shape0);
    seen_[1].take(t1, shape1);
    const btConvexShape* s0 = convexOf(&shape0);
    const btConvexShape* s1 = convexOf(&shape1);
    // A shape that is not convex makes the pair count as not overlapping.
    overlapping_ = s0 && s1 && convexShapesOverlap(*s0, t0, *s1, t1);
}

} // namespace tp::detail
