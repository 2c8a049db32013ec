#pragma once
// The engine's dynamics world, stepped without revisiting what did not move. A park holds about
// 500 kinematic bones and as many parked bodies; in a given step most of them stand still, yet
// the engine works out the velocity of every kinematic body and refits the broadphase box of
// every active object on every step. Here both visit only what was set since (the owner says
// what through moved()), and every other object is left with what the engine would have given it:
// - Velocity of a kinematic body: the engine's value for a body that stayed put is a function of
//   its pose alone (not quite zero: it goes through a rotation difference), so a body is worked
//   out on the step it was moved and on the next one, and keeps that value from then on.
// - Broadphase box: refitting an unchanged box among the moving objects only moves the object to
//   the head of the broadphase's list of the current stage, which keeps it among the moving ones.
//   That is done here without computing the box, object by object in the engine's order, so the
//   broadphase finds its pairs in the same order and every result stays the same to the bit.
// Every object the world holds must be reported by moved() whenever its pose, its shape, or the
// velocity or activation of a kinematic body is set from outside the engine. Private to the module.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace tp::detail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    DynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config);

    // The object was placed, reshaped or switched: its box and, when it is a kinematic body, its
    // velocity are worked out again at the next step.
    void moved(btCollisionObject& o);
    // The same box given to the broadphase again, without computing it: what refitting an object
    // that did not move does.
    static void keepAmongMoving(btDbvtBroadphase& broadphase, btBroadphaseProxy& proxy);
    // On: every object visited, as the engine does (to compare the two).
    void setVisitEveryObject(bool on) { visitEveryObject_ = on; }

    void updateAabbs() override;
    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void removeRigidBody(btRigidBody* body) override;

  protected:
    void saveKinematicState(btScalar dt) override;

  private:
    void forget(btCollisionObject& o);
    void endKinematicPass();

    btDbvtBroadphase& broadphase_;
    // Bodies moved since the last step (stamped with step_ in their third user index), and those
    // moved the step before, whose velocity from standing still is still to be worked out.
    std::vector<btRigidBody*> moved_, settling_;
    int step_ = 1; // not the engine's -1 for a body never listed
    btScalar lastDt_ = 0;
    bool visitEveryObject_ = false;
};

} // namespace tp::detail
