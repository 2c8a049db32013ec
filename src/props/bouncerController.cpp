/*
 * Runs a ball through rest, kick, contact and return. startMoving sets the body loose and starts
 * resetMoving, which first ends the knocking-down phase and later calls resetBall; a goal replaces
 * that timer with the shorter scoreGoal. Collisions use isMoving to decide whether a hit hurts,
 * while triggers use scored to avoid counting twice. start must have recorded the resting place
 * and scale before the other paths may restore them, which started_ guards in onEnable and
 * readyForRun.
 */
#include "props/bouncerController.h"

#include "actors/AIController.h"
#include "actors/ai_weapon.h"
#include "actors/enemyHumanController.h"
#include "actors/ragDollController.h"
#include "actors/ragDollParent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraShake.h"
#include "player/particleController.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/soundController.h"

using namespace tp;

namespace {

void sound(const char* name, glm::vec3 at) {
    if (soundController* s = soundController::sc) s->playSound(name, at);
}

// Reads a flag by field name, for components whose class is not known here. A null component, a
// missing field or a value that is not a bool all count as false.
bool namedBool(Component* c, const char* field) {
    if (!c) return false;
    const std::optional<Value> v = c->fields().get(field);
    const bool* b = v ? v->asBool() : nullptr;
    return b && *b;
}

// The policeman's class may be linked without its code; see ragDollParent.cpp.
[[gnu::no_sanitize("vptr")]] bool policeUp(const AIController* p) {
    // The sanitizer's vptr check needs the class's type information, which only its code provides.
    // Access to AIController's members therefore stays inside these three helpers, and each
    // accepts null.
    return p && p->alive;
}
[[gnu::no_sanitize("vptr")]] void policeDown(AIController* p) {
    if (p) p->stopAnimation();
}
[[gnu::no_sanitize("vptr")]] void policeHurt(AIController* p) {
    if (p) p->hurtPolice();
}

// A stunt trigger's points, read by name from whichever component carries them.
int stuntPoints(const SceneObject& o) {
    // A missing field or one that is not an integer gives 0 points.
    const std::optional<Value> v = o.field("score");
    const std::optional<int64_t> i = v ? v->asInt() : std::nullopt;
    return i ? int(*i) : 0;
}

void score(int points, glm::vec3 at) {
    if (gameController* g = gameController::ggc) g->increaseScore(points, at);
}

} // namespace

void bouncerController::start() {
    rb = gameObject().getComponent<Rigidbody>();
    start_position = transform().position();
    first_scale_ = rest_scale_ = transform().localScale();
    started_ = true;
    freezeAtStart();
}

// Routines died with the object; a ball left rolling or hidden would stay so for good.
void bouncerController::onEnable() {
    // Before start has run, start_position is still the origin, and restoring it would move the
    // ball there.
    if (!started_) return;
    stopRoutine(moving_coroutine);
    freezeAtStart();
}

void bouncerController::freezeAtStart() {
    hidden_ = false;
    isMoving = false;
    scored = false;
    transform().setPosition(start_position);
    transform().setLocalScale(rest_scale_);
    holdStill();
}

// A resting ball is frozen. A resting boulder is kinematic instead: the character's charge
// makes it dynamic and pushes it before kicking it, and a push on a frozen body is lost.
void bouncerController::holdStill() {
    if (!rb) return;
    rb->setVelocity(glm::vec3(0.0f));
    rb->setAngularVelocity(glm::vec3(0.0f));
    if (ball == ball_Type::ball) {
        rb->setConstraints(FreezeAll);
        return;
    }
    // makeBall hands boulders over with every axis frozen. The constraints are lifted here so that
    // a push can move the boulder as soon as it becomes dynamic.
    rb->setConstraints(ConstraintsNone);
    rb->setKinematic(true);
}

void bouncerController::readyForRun() {
    if (!started_) return;
    stopRoutine(moving_coroutine);
    // Also ends a pending scoreGoal or pop-in, whose handles are not kept.
    stopAllRoutines();
    // Must come before the object is activated again: onEnable restores rest_scale_, and a
    // worn-away boulder would otherwise come back at its vanishing size.
    rest_scale_ = first_scale_;
    freezeAtStart();
    if (!gameObject().activeSelf()) gameObject().setActive(true);
}

void bouncerController::startMoving() {
    isMoving = true;
    // A ball hidden in a goal has no size to collide with: set loose it would fly off.
    if (rb && !hidden_) {
        rb->setKinematic(false);
        rb->setConstraints(ConstraintsNone);
        rb->addTorque(transform().forward() * 100.0f);
    }
    // Each kick restarts the timer, so the return counts from the last one.
    stopRoutine(moving_coroutine);
    const glm::vec3 at = transform().position();
    if (ball != ball_Type::ball) sound("boulder", at);
    sound("impact", at);
    moving_coroutine = startRoutine(resetMoving());
}

Routine bouncerController::resetMoving() {
    // The waits add up: 3 s of knocking down, then 22 s more, 25 s in all. In between, the ball
    // may still roll but no longer hurts anyone.
    co_await waitSeconds(kMovingSeconds);
    isMoving = false;
    co_await waitSeconds(kReturnSeconds - kMovingSeconds);
    resetBall();
}

Routine bouncerController::scoreGoal() {
    co_await waitSeconds(kGoalReturnSeconds);
    resetBall();
}

// The pop-in grows the ball from nothing to the scale it finds, so the rest scale goes back on
// first: a ball hidden by a goal would otherwise pop in to nothing.
void bouncerController::resetBall() {
    hidden_ = false;
    holdStill();
    transform().setPosition(start_position);
    transform().setLocalScale(rest_scale_);
    startRoutine(gameController::scaleObject(&transform()));
    isMoving = false;
    scored = false;
}

// Wears a boulder by one step and remembers the new scale as its rest scale. A large one goes from
// 1 to 0.95 and vanishes after about 16 hits, a small one after about 32. Ordinary balls have no
// step and return at once.
void bouncerController::hitBoulder() {
    float step = 0.0f;
    if (ball == ball_Type::boulder) step = 0.05f;
    if (ball == ball_Type::boulder_small) step = 0.025f;
    if (step == 0.0f) return;
    const float s = transform().localScale().x - step;
    rest_scale_ = glm::vec3(s);
    transform().setLocalScale(rest_scale_);
    // Taken before the object may be switched off, since the sounds are played after that.
    const glm::vec3 at = transform().position();
    if (s <= kVanishScale) gameObject().setActive(false);
    sound("rock", at);
    sound("impact", at);
}

// Makes falling faster than rising. Normal gravity already acts once, so only fallMultiplier - 1
// is added: with 2.5, gravity -9.81 and a step of 0.02 s, that is about -0.29 m/s per step. A
// resting ball has no downward speed and is left alone.
void bouncerController::fixedUpdate() {
    if (!rb || rb->isKinematic()) return;
    const glm::vec3 v = rb->velocity();
    if (v.y >= 0.0f) return;
    const PhysicsWorld* world = PhysicsWorld::of(scene());
    const float g = world ? world->gravity().y : -9.81f;
    rb->setVelocity(v + glm::vec3(0.0f, 1.0f, 0.0f) * g * (fallMultiplier - 1.0f) * Time::fixedDeltaTime());
}

void bouncerController::onCollisionEnter(const Collision& c) {
    SceneObject* o = c.gameObject;
    if (!o) return;
    const glm::vec3 at = transform().position();
    const glm::vec3 forward = transform().forward();
    // The keeper is excluded by name, because its tag "EnemyHuman" would otherwise earn it the
    // blast below.
    const bool keeper = o->name() == "keeper";
    if (o->compareTag("JumpPad") && rb) {
        const glm::vec3 v = rb->velocity();
        rb->setVelocity({v.x, 15.0f, v.z});
        rb->addForce(forward * -150.0f);
    }
    if ((o->compareTag("enemyBig") || o->compareTag("enemySmall")) && !keeper) {
        if (isMoving)
            if (auto* e = o->getComponent<enemyHumanController>()) {
                e->destroyObject(c.firstPoint(), "Player");
                sound("impact", at);
            }
        // Wear does not depend on isMoving, so a boulder also loses size when someone runs into it
        // at rest.
        hitBoulder();
    }
    if (o->compareTag("enemyRagdoll")) {
        if (isMoving) hitBody(c);
        hitBoulder();
    }
    if (o->compareTag("Politie") && isMoving) policeHurt(o->getComponent<AIController>());
    // Striking the weapon counts as striking the one who holds it.
    if (o->compareTag("Stok") && isMoving)
        if (auto* w = o->getComponent<ai_weapon>()) policeHurt(w->parent);
    // The solid boards of a basket: the ball is stopped dead, then pushed down and back along its
    // own axes, not along the board's normal.
    if (o->compareTag("basket") && rb) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->addForce(forward * -200.0f);
        rb->addForce(transform().up() * -200.0f);
    }
    if (o->compareTag("EnemyHuman") && !keeper) {
        if (c.rigidbody) c.rigidbody->addExplosionForce(100.0f, c.firstPoint(), 100.0f, 1.0f);
        sound("impact", at);
    }
}

// A moving ball knocks an upright body down for 250 and throws the bone it hit.
void bouncerController::hitBody(const Collision& c) {
    sound("impact", transform().position());
    ragDollParent* bone = c.gameObject->getComponent<ragDollParent>();
    if (!bone) return;
    const glm::vec3 point = c.firstPoint();
    if (bone->human && !bone->police_human && bone->parent) {
        ragDollController* p = bone->parent;
        if (p->alive) {
            // Cleared before scoring, so that further bones of the same body earn nothing. The
            // animation is stopped and the bone thrown even if the body was already down.
            p->alive = false;
            score(250, point);
        }
        p->stopAnimation("default");
    } else if (bone->human && bone->police_human && bone->parent_police) {
        // The points are settled before policeDown acts on the policeman.
        if (policeUp(bone->parent_police)) score(250, point);
        policeDown(bone->parent_police);
    } else if (!bone->human && bone->parent_animal) {
        Component* animal = bone->parent_animal;
        if (namedBool(animal, "alive")) {
            animal->fields().set("alive", Value(false));
            score(250, point);
        }
        animal->callOperation("stopAnimation", {});
    }
    if (Rigidbody* body = c.rigidbody) {
        body->addForce(transform().forward() * 1000.0f);
        body->addForce(transform().up() * 100.0f);
    }
}

// Shared by goals, baskets and stunts. The points appear at bannerAt, the confetti and cheering at
// the ball. Each controller is optional, so a scene without one just skips its part.
void bouncerController::celebrate(glm::vec3 bannerAt, int points, const char* title, const char* mission) {
    const glm::vec3 at = transform().position();
    if (progressController* p = progressController::pgc) p->checkMission(mission);
    CameraShake::Shake(0.3f, 0.2f);
    if (particleController* fx = particleController::pc) fx->spawnConfetti(at);
    if (gameController* g = gameController::ggc) {
        g->increaseScore(points, bannerAt);
        g->showScoreTitle(title, points);
    }
    if (soundController* s = soundController::sc) {
        s->playSoundPlayer("complete");
        s->playSound("juichen", at);
    }
}

void bouncerController::onTriggerEnter(Collider& other) {
    // The flag stays set until resetBall or freezeAtStart clears it, so a ball passing several
    // triggers on its way scores at the first one only.
    if (scored) return;
    SceneObject& o = other.gameObject();
    const glm::vec3 where = o.transform().position();
    if (o.compareTag("goal")) {
        scored = true;
        const gameController* g = gameController::ggc;
        const int points = g && g->pp_football_head ? 1000 : 500;
        celebrate(where, points, "football", "goal");
        transform().setLocalScale(glm::vec3(0.0f));
        hidden_ = true;
        // Scaled to nothing it collides with nothing: held still it waits in the net instead
        // of falling through the park.
        holdStill();
        // The 25 s timer would otherwise reset the ball a second time after scoreGoal. It can no
        // longer clear isMoving either, so resetBall does that.
        stopRoutine(moving_coroutine);
        startRoutine(scoreGoal());
        return;
    }
    // The name keeps the backboard, which has the same tag, from scoring. Unlike a goal, a basket
    // leaves the ball in play and its return timer running.
    if (o.compareTag("basket") && o.name() == "score") {
        scored = true;
        celebrate(where, 500, "basketball", "score");
        return;
    }
    if (o.compareTag("stunt")) {
        scored = true;
        celebrate(where, stuntPoints(o), "score", "stunt");
    }
}

