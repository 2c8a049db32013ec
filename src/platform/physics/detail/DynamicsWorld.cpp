#include "platform/physics/detail/DynamicsWorld.h"

#include <algorithm>

namespace tp::detail {
namespace {
// An object's second user index tells whether its box may be out of date (anything but zero; the
// engine starts it at -1, so a new object is refitted); the third, for a body, the step it was
// last listed as moved in.
constexpr int kBoxFresh = 0;
constexpr int kNotListed = -2;

// The broadphase's stage lists, as it keeps them: an object enters at the head.
void unlink(btDbvtProxy& p, btDbvtProxy*& list) {
    if (p.links[0])
        p.links[0]->links[1] = p.links[1];
    else
        list = p.links[1];
    if (p.links[1]) p.links[1]->links[0] = p.links[0];
}
void link(btDbvtProxy& p, btDbvtProxy*& list) {
    p.links[0] = nullptr;
    p.links[1] = list;
    if (list) list->links[0] = &p;
    list = &p;
}

// What the engine's kinematic pass does to one body.
void saveKinematic(btRigidBody& b, btScalar dt) {
    if (b.isInWorld() && b.getActivationState() != ISLAND_SLEEPING && b.isKinematicObject())
        b.saveKinematicState(dt);
}
} // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), broadphase_(*broadphase) {
    moved_.reserve(2048);
    settling_.reserve(2048);
}

void DynamicsWorld::moved(btCollisionObject& o) {
    o.setUserIndex2(~kBoxFresh);
    btRigidBody* b = btRigidBody::upcast(&o);
    if (!b || b->getUserIndex3() == step_) return;
    b->setUserIndex3(step_);
    moved_.push_back(b);
}

// Refitting a box among the moving objects that equals the one it has leaves the tree alone: it
// counts the call and moves the object to the head of the current stage's list.
void DynamicsWorld::keepAmongMoving(btDbvtBroadphase& broadphase, btBroadphaseProxy& proxy) {
    auto& p = static_cast<btDbvtProxy&>(proxy);
    ++broadphase.m_updates_call;
    unlink(p, broadphase.m_stageRoots[p.stage]);
    p.stage = broadphase.m_stageCurrent;
    link(p, broadphase.m_stageRoots[broadphase.m_stageCurrent]);
}

void DynamicsWorld::updateAabbs() {
    if (visitEveryObject_) {
        btCollisionWorld::updateAabbs();
        return;
    }
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
        // Dynamic bodies are moved by the engine itself; a box among the still objects goes
        // over to the moving ones, which only the engine's refit does.
        if (o->getUserIndex2() != kBoxFresh || !o->isStaticOrKinematicObject() ||
            proxy->stage == btDbvtBroadphase::STAGECOUNT) {
            updateSingleAabb(o);
            o->setUserIndex2(kBoxFresh);
        } else {
            keepAmongMoving(broadphase_, *proxy);
        }
    }
}

void DynamicsWorld::saveKinematicState(btScalar dt) {
    if (visitEveryObject_ || dt != lastDt_) {
        // A body that stood still keeps a velocity worked out for another step length.
        btDiscreteDynamicsWorld::saveKinematicState(dt);
        lastDt_ = dt;
        endKinematicPass();
        return;
    }
    for (btRigidBody* b : settling_)
        if (b->getUserIndex3() != step_) saveKinematic(*b, dt); // moved again: done below
    for (btRigidBody* b : moved_) saveKinematic(*b, dt);
    endKinematicPass();
}

void DynamicsWorld::endKinematicPass() {
    settling_.swap(moved_);
    moved_.clear();
    ++step_;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    moved(*o);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    moved(*body);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
    forget(*o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    forget(*body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::forget(btCollisionObject& o) {
    const int listed = o.getUserIndex3();
    if (listed != step_ && listed != step_ - 1) return;
    const auto same = [&o](const btRigidBody* b) { return b == &o; };
    if (listed == step_) moved_.erase(std::remove_if(moved_.begin(), moved_.end(), same), moved_.end());
    settling_.erase(std::remove_if(settling_.begin(), settling_.end(), same), settling_.end());
    o.setUserIndex3(kNotListed); // listed afresh when it comes back
}

} // namespace tp::detail
