#include "platform/physics/detail/TriggerOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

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
    if (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE && b.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape&>(a).getRadius() +
                           static_cast<const btSphereShape&>(b).getRadius();
        return ta.getOrigin().distance2(tb.getOrigin()) <= r * r;
    }
    // The distance query works on the shapes without their rounding margins.
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r)) return r.distance <= a.getMargin() + b.getMargin();
    if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    // A degenerate case for the distance query: the penetration search decides.
    return btGjkEpaSolver2::Penetration(&a, ta, &b, tb, guess, r);
}

bool TriggerOverlap::handles(const btCollisionObject& o) {
    return convexOf(o.getCollisionShape()) != nullptr;
}

TriggerOverlap* TriggerOverlap::create(btDispatcher& dispatcher, const btCollisionObject& a,
                                       const btCollisionObject& b, std::vector<TriggerOverlap*>& live) {
    btCollisionAlgorithmConstructionInfo info(&dispatcher, 0);
    void* mem = dispatcher.allocateCollisionAlgorithm(sizeof(TriggerOverlap));
    return new (mem) TriggerOverlap(info, a, b, live);
}

TriggerOverlap::TriggerOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObject& a,
                               const btCollisionObject& b, std::vector<TriggerOverlap*>& live)
    : btCollisionAlgorithm(info), a_(&a), b_(&b), live_(&live), slot_(int(live.size())) {
    live.push_back(this);
    manifold_ = m_dispatcher->getNewManifold(&a, &b);
}

TriggerOverlap::~TriggerOverlap() {
    m_dispatcher->releaseManifold(manifold_);
    std::vector<TriggerOverlap*>& live = *live_;
    TriggerOverlap* last = live.back();
    live[size_t(slot_)] = last;
    last->slot_ = slot_;
    live.pop_back();
}

void TriggerOverlap::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                      const btDispatcherInfo&, btManifoldResult*) {
    const btConvexShape* s0 = convexOf(body0->getCollisionShape());
    const btConvexShape* s1 = convexOf(body1->getCollisionShape());
    overlapping_ = s0 && s1 && convexShapesOverlap(*s0, body0->getWorldTransform(), *s1, body1->getWorldTransform());
}

} // namespace tp::detail
