// Contact and trigger bookkeeping: which collider pairs touch after a step, compared with the
// previous step, delivered as enter / stay / exit to both objects.
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>

namespace tp::detail {
namespace {
// Bullet keeps contact points a little beyond touching; closer than this counts as touching.
constexpr float kTouchDistance = 0.01f;

// Puts the first serial in the high 32 bits and the second in the low ones, so sorting by key
// orders by the first collider, then the second. Callers must pass the smaller serial first, as
// addTouch does; otherwise one pair would have two keys.
uint64_t pairKey(const Collider& a, const Collider& b) {
    return (uint64_t(a.serial()) << 32) | b.serial();
}

// A null, free or parked proxy yields no touch, so its pairs drop out of the current list and end
// as exits.
bool usable(const Proxy* p) {
    return p && p->kind != Proxy::Kind::Free && p->kind != Proxy::Kind::Parked;
}
} // namespace

// Looks the body up through the collider's proxy, so it gives null for a collider that has none.
Rigidbody* PhysicsWorldImpl::placedBodyOf(const Collider& c) const {
    return c.proxy_ >= 0 ? proxies_[size_t(c.proxy_)].rigidbody : nullptr;
}

// The child index matters only for a compound; for a single shape it is ignored and the one
// collider returned. An index out of range gives null, which addTouch discards.
Collider* PhysicsWorldImpl::colliderOf(const Proxy& p, int childIndex) const {
    if (p.colliders.empty()) return nullptr;
    if (!p.compound) return p.colliders[0];
    if (childIndex < 0 || size_t(childIndex) >= p.colliders.size()) return nullptr;
    return p.colliders[size_t(childIndex)];
}

// A pair of a trigger and a convex shape is tested for overlap only, by its own algorithm; the
// others by the engine's.
void PhysicsWorldImpl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info) {
    // Bullet's default callback looks for an algorithm only when the pair has none, so the trigger
    // algorithm must be in place before it runs. A pair that already has one keeps it.
    if (!pair.m_algorithm) {
        PhysicsWorldImpl& self = static_cast<Dispatcher&>(dispatcher).world;
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const Proxy* pa = self.proxyAt(a->getUserIndex());
        const Proxy* pb = self.proxyAt(b->getUserIndex());
        const bool trigger = (pa && pa->kind == Proxy::Kind::Trigger) || (pb && pb->kind == Proxy::Kind::Trigger);
        // needsCollision is asked here too, so that a filtered pair is not given an algorithm.
        if (trigger && dispatcher.needsCollision(a, b) && TriggerOverlap::handles(*a) && TriggerOverlap::handles(*b))
            pair.m_algorithm = TriggerOverlap::create(dispatcher, *a, *b, self.triggerPairs_);
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Rebuilds current_ from two sources, Bullet's contact manifolds and the live trigger overlaps,
// then sorts and merges it. The result has one touch per collider pair in rising key order, which
// dispatchEvents relies on.
void PhysicsWorldImpl::collectTouches() {
    current_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet keeps a manifold while the boxes overlap, even with no contact points in it.
        if (n == 0) continue;
        const Proxy* p0 = proxyAt(m->getBody0()->getUserIndex());
        const Proxy* p1 = proxyAt(m->getBody1()->getUserIndex());
        if (!usable(p0) || !usable(p1)) continue;
        const bool trigger = p0->kind == Proxy::Kind::Trigger || p1->kind == Proxy::Kind::Trigger;
        // Triggers must really touch or overlap, while solid pairs may be slightly apart: a
        // distance of 0.005 counts for solids but not for a trigger.
        const float limit = trigger ? 0.0f : kTouchDistance;
        Touch t;
        t.trigger = trigger;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            // The first point within the limit decides the collider pair for the whole manifold.
            if (t.count == 0) {
                t.a = colliderOf(*p0, pt.m_index0);
                t.b = colliderOf(*p1, pt.m_index1);
            }
            const glm::vec3 normal = toGlm(pt.m_normalWorldOnB);
            if (t.count < Collision::kMaxContacts) {
                ContactPoint& cp = t.points[t.count++];
                cp.point = 0.5f * (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB()));
                cp.normal = normal;
                cp.separation = pt.getDistance();
            }
            // Bullet's normal points from B towards A, so this sums the push on A. Points beyond
            // kMaxContacts are not stored, but their impulse still counts.
            t.impulseOnA += normal * pt.getAppliedImpulse();
        }
        addTouch(t, *p0, *p1);
    }
    for (const TriggerOverlap* pair : triggerPairs_.live) {
        if (!pair->overlapping()) continue;
        const Proxy* p0 = proxyAt(pair->objectA()->getUserIndex());
        const Proxy* p1 = proxyAt(pair->objectB()->getUserIndex());
        if (!usable(p0) || !usable(p1)) continue;
        Touch t;
        t.trigger = true;
        t.a = colliderOf(*p0, 0);
        t.b = colliderOf(*p1, 0);
        // The count must not be zero, or addTouch would drop the touch.
        t.count = 1; // where they touch is not reported for triggers
        t.points[0].point = 0.5f * (toGlm(pair->objectA()->getWorldTransform().getOrigin()) +
                                    toGlm(pair->objectB()->getWorldTransform().getOrigin()));
        addTouch(t, *p0, *p1);
    }
    // Sorting puts touches of the same pair side by side, which the merge below needs since it
    // compares only with the last entry kept.
    std::sort(current_.begin(), current_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    // Several manifolds of one collider pair (mesh parts) become one touch.
    size_t out = 0;
    // Compacts in place; out never passes i, so no unread entry is overwritten. Keys 5, 5, 8
    // become 5, 8: the second 5 is folded into the first and 8 moves from index 2 to 1.
    for (size_t i = 0; i < current_.size(); ++i) {
        if (out > 0 && current_[out - 1].key == current_[i].key) {
            Touch& into = current_[out - 1];
            for (int j = 0; j < current_[i].count && into.count < Collision::kMaxContacts; ++j)
                into.points[into.count++] = current_[i].points[j];
            // Impulses add up in full even when the point list is full; the relative velocity
            // stays that of the first touch.
            into.impulseOnA += current_[i].impulseOnA;
            continue;
        }
        if (out != i) current_[out] = current_[i];
        ++out;
    }
    current_.resize(out);
}

// Discards a touch without points, without both colliders or of a collider with itself, then puts
// the rest in a fixed order and appends it to current_. Proxies that are not bodies count as
// standing still.
void PhysicsWorldImpl::addTouch(Touch& t, const Proxy& p0, const Proxy& p1) {
    if (t.count == 0 || !t.a || !t.b || t.a == t.b) return;
    const btVector3 v0 = p0.kind == Proxy::Kind::Body ? p0.preVelocity : btVector3(0, 0, 0);
    const btVector3 v1 = p1.kind == Proxy::Kind::Body ? p1.preVelocity : btVector3(0, 0, 0);
    t.relativeVelocityOfB = toGlm(v1 - v0);
    // The smaller serial becomes a, so a pair keeps its key whichever way round Bullet reports it.
    // The signed values must flip along: serials 9 and 4 with normal (0, 1, 0) become 4 and 9 with
    // (0, -1, 0).
    if (t.a->serial() > t.b->serial()) {
        std::swap(t.a, t.b);
        for (int j = 0; j < t.count; ++j) t.points[j].normal = -t.points[j].normal;
        t.impulseOnA = -t.impulseOnA;
        t.relativeVelocityOfB = -t.relativeVelocityOfB;
    }
    t.key = pairKey(*t.a, *t.b);
    current_.push_back(t);
}

// Walks both sorted lists in step, like a merge: a key only in current_ is an enter, only in
// previous_ an exit, in both a stay. Previous keys 1, 3 and current keys 3, 5 give exit 1, stay 3,
// enter 5.
void PhysicsWorldImpl::dispatchEvents() {
    events_.clear();
    size_t i = 0, j = 0;
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
            events_.push_back({EventKind::Enter, current_[i++]});
        } else if (i == current_.size() || previous_[j].key < current_[i].key) {
            // An exit can only copy last step's touch, so its points and impulse are cleared; the
            // relative velocity is the old one.
            Event e{EventKind::Exit, previous_[j++]};
            e.touch.count = 0;
            e.touch.impulseOnA = glm::vec3(0.0f);
            events_.push_back(e);
        } else {
            events_.push_back({EventKind::Stay, current_[i++]});
            ++j;
        }
    }
    // The events hold their own copies of the touches, so the swap can come before the callbacks.
    // The list now in current_ is cleared by the next collectTouches.
    std::swap(previous_, current_);
    for (size_t k = 0; k < events_.size(); ++k) {
        deliver(events_[k], true);
        deliver(events_[k], false);
    }
}

// Tells one side of the pair about the event: the collider's own object first, then the object of
// its body when that is a different one, as with a collider on a child.
void PhysicsWorldImpl::deliver(const Event& e, bool toA) {
    Collider* self = toA ? e.touch.a : e.touch.b;
    Collider* other = toA ? e.touch.b : e.touch.a;
    // A collider taken out of the world by an earlier callback ends its pairs silently.
    if (!self->inWorld() || !other->inWorld()) return;
    SceneObject* targets[2] = {&self->gameObject(), nullptr};
    if (Rigidbody* rb = placedBodyOf(*self))
        if (&rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();

    // Filled in for the first component that takes the collision: most touches (bones on
    // bones, on the ground) reach none.
    Collision col;
    // Starts out true for triggers, whose callbacks get only the other collider and need no
    // Collision.
    bool filled = e.touch.trigger;
    auto collision = [&]() -> const Collision& {
        if (filled) return col;
        filled = true;
        col.collider = other;
        col.gameObject = &other->gameObject();
        col.rigidbody = placedBodyOf(*other);
        col.contactCount = e.touch.count;
        // Values are stored as seen from a, so b gets them negated. If a moves at (0, -2, 0)
        // towards a resting b, a is given relative velocity (0, 2, 0) and b (0, -2, 0).
        const float sign = toA ? 1.0f : -1.0f;
        for (int i = 0; i < e.touch.count; ++i) {
            col.contactPoints[i] = e.touch.points[i];
            col.contactPoints[i].normal *= sign;
        }
        col.impulse = e.touch.impulseOnA * sign;
        col.relativeVelocity = e.touch.relativeVelocityOfB * sign;
        return col;
    };
    static constexpr uint8_t kEmpty[2][3] = {
        {Component::kNoCollisionEnter, Component::kNoCollisionStay, Component::kNoCollisionExit},
        {Component::kNoTriggerEnter, Component::kNoTriggerStay, Component::kNoTriggerExit}};
    // Picks the flag of the one callback this event leads to, with the trigger state as the row
    // and the event kind as the column.
    const uint8_t empty = kEmpty[e.touch.trigger ? 1 : 0][e.kind == EventKind::Enter  ? 0
                                                          : e.kind == EventKind::Stay ? 1
                                                                                      : 2];
    for (SceneObject* o : targets) {
        if (!o || !o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        // Going by index with the size read afresh copes with a callback that adds components,
        // where an iterator could go stale.
        for (size_t k = 0; k < comps.size(); ++k) {
            Component* c = comps[k].get();
            if (c->ignoresContact(empty) || !c->isActiveAndEnabled()) continue;
            // Checked again before each callback, since the one before may have taken either
            // collider out of the world; the remaining components and the second object then hear
            // nothing.
            if (!self->inWorld() || !other->inWorld()) return;
            if (e.touch.trigger) {
                switch (e.kind) {
                case EventKind::Enter:
                    c->onTriggerEnter(*other);
                    break;
                case EventKind::Stay:
                    c->onTriggerStay(*other);
                    break;
                case EventKind::Exit:
                    c->onTriggerExit(*other);
                    break;
                }
            } else {
                switch (e.kind) {
                case EventKind::Enter:
                    c->onCollisionEnter(collision());
                    break;
                case EventKind::Stay:
                    c->onCollisionStay(collision());
                    break;
                case EventKind::Exit:
                    c->onCollisionExit(collision());
                    break;
                }
            }
        }
    }
}

} // namespace tp::detail
