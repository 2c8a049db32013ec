/*
 * Takes one animal through calm behaviour, charge, return and knock-down. Each physics step first
 * looks for the start of a new run, then walks the path, then chases; attack, path_anim and
 * pauseMovement decide which of the last two moves the animal. attackPlayer replaces the calm mode
 * with a chase by the navigation agent, disableAttack turns that chase towards exit_target, and
 * resetAnimalAI is the shared way back to calm, reached from the chase, from the knock-down timer
 * and from the full reset. The delayed steps are coroutines whose handles are kept, so a later
 * event can stop or replace them.
 */
#include "actors/AIController_animal.h"

#include "actors/WanderingAI.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/BezierPath.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Rigidbody.h"
#include "player/playerController.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <glm/geometric.hpp>

using namespace tp;

namespace {

gameController* ggc() {
    return gameController::ggc;
}

// Without a session controller or a character the player counts as standing.
bool playerDown() {
    const gameController* g = ggc();
    return g && g->char_obj && g->char_obj->isKnockedOut;
}

bool runActive() {
    return ggc() && ggc()->gameActive;
}

void enable(Component* c, bool on) {
    if (c) c->setEnabled(on);
}

void activate(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

} // namespace

const char* animalTypeName(animal_Type kind) {
    switch (kind) {
    case animal_Type::beer:
        return "beer";
    case animal_Type::zwijn:
        return "zwijn";
    // Leaves the switch for the return below it, which also serves a value outside the enum.
    case animal_Type::zwaan:
        break;
    }
    return "zwaan";
}

// Creation: runs once, when the object first becomes active.
void AIController_animal::awake() {
    if (!ai) ai = gameObject().getComponent<NavMeshAgent>();
    if (!wander_ai) wander_ai = gameObject().getComponent<WanderingAI>();
    // Taken once, at creation; resetToStart returns to this place and rotation however far the
    // animal has moved since.
    startPos = transform().position();
    startRot_ = transform().rotation();
    enable(wander_ai, false);
    if (!exit_target) {
        // A sibling, so it stays where the attack began while the animal runs about.
        SceneObject& o = scene().createObject(gameObject().name() + "_exitTarget", gameObject().parent());
        o.transform().setPositionAndRotation(startPos, startRot_);
        exit_target = &o.transform();
    }
    activate(head_collider, false);
    created_ = true;
}

void AIController_animal::onEnable() {
    // Before awake has finished, startPos may still be its zero default, and a reset would move
    // the animal there.
    if (!created_) return;
    resetToStart();
    // Records the present state, so an animal switched on during a run does not take the next step
    // for a run start and reset a second time.
    runWasActive_ = runActive();
}

void AIController_animal::resetAI() {
    resetToStart();
}

// The full reset: it stops the routines and restores the place of creation before resetAnimalAI
// sets up the calm mode. exit_target has to be moved first, because the idle case there puts the
// animal at exit_target.
void AIController_animal::resetToStart() {
    stopAllRoutines();
    resetCoroutine = {};
    strike_ = runback_ = moving_ = {};
    striking = false;
    isMoving = false;
    attack = false;
    if (exit_target) exit_target->setPositionAndRotation(startPos, startRot_);
    // The navigation agent follows a transform moved by code; a path walker picks a new place.
    transform().setPositionAndRotation(startPos, startRot_);
    dstTravelled = 0.0f;
    resetAnimalAI();
}

void AIController_animal::playSound(const char* suffix) {
    if (soundController* s = soundController::sc)
        s->playAnimalSound(std::string(animalTypeName(animal)) + suffix, transform().position());
}

void AIController_animal::crossFade(const char* state) {
    if (anim) anim->crossFade(state, 0.1f);
}

// Returns to calm without stopping routines. It first switches off what a charge or a fall may
// have left on, then the switch on anim_type turns on what that mode needs: path or idle animals
// do without the agent ai, while a wanderer gets ai and wander_ai.
void AIController_animal::resetAnimalAI() {
    running_back = false;
    disableRagDolls();
    // Stays true in all three calm modes, which keeps chase out; attackPlayer clears it.
    pauseMovement = true;
    enable(ai, false);
    activate(fov, true);
    attack = false;
    activate(head_collider, false);
    enable(wander_ai, false);
    if (audio) {
        // Without a session controller the sound counts as switched on.
        if (!ggc() || ggc()->current_audio_setting == "on")
            audio->play();
        else
            audio->stop();
    }
    switch (anim_type) {
    case animation_Type::walk:
        enableWalkingPath();
        if (anim) anim->play("walk");
        break;
    case animation_Type::wander: {
        alive = true;
        enable(ai, true);
        enable(anim, true);
        if (anim) anim->play("walk");
        enable(wander_ai, true);
        if (ai) ai->setSpeed(WanderSpeed);
        glm::vec3 onMesh;
        const Navigation* nav = Navigation::of(scene());
        // If no mesh point lies within 1 of startPos, the wanderer goes on from where it is.
        if (ai_agent && nav && nav->samplePosition(startPos, 1.0f, onMesh)) ai_agent->warp(onMesh);
        break;
    }
    case animation_Type::idle:
        alive = true;
        path_anim = false;
        enable(anim, true);
        crossFade("idle");
        // attackPlayer stored the place and rotation here when the charge began, so an idle animal
        // takes up that exact stance again, wherever the chase ended.
        if (exit_target) transform().setPositionAndRotation(exit_target->position(), exit_target->rotation());
        break;
    }
    goal_scored = false;
}

void AIController_animal::enableWalkingPath() {
    alive = true;
    // Both agents are off because followPath writes the transform itself, and an agent would pull
    // against it.
    enable(ai, false);
    enable(ai_agent, false);
    pauseMovement = true;
    // Zero means no place on the path has been chosen yet. After a reset to 0 a random distance is
    // drawn, while a walker interrupted at 37.5 goes on from 37.5.
    if (dstTravelled == 0.0f) dstTravelled = float(Random::range(0, 1000));
    if (pathCreator && !pathCreator->empty()) {
        const EndOfPath rule = EndOfPath(end);
        transform().setPositionAndRotation(pathCreator->pointAtDistance(dstTravelled, rule),
                                           pathCreator->rotationAtDistance(dstTravelled, rule));
    }
    path_anim = true;
    enable(anim, true);
    if (anim) anim->play("walk");
}

// Starts the charge. Setting attack stops followPath, and clearing pauseMovement lets chase run
// from the next step.
void AIController_animal::attackPlayer() {
    if (bear() && ggc() && ggc()->pp_cub_head) return;
    disableRagDolls();
    playSound("_trigger");
    attack = true;
    enable(ai, true);
    enable(wander_ai, false);
    move_target = Player;
    pauseMovement = false;
    crossFade("run");
    activate(head_collider, true);
    // Stores the spot before the animal runs off; disableAttack later sends it back here.
    if (exit_target) exit_target->setPositionAndRotation(transform().position(), transform().rotation());
    // The view cone stays off during the charge and the return, until resetAnimalAI switches it on
    // again.
    activate(fov, false);
}

// The run check comes first, so that path and chase already work with the reset state in the same
// step.
void AIController_animal::fixedUpdate() {
    watchForRunStart();
    followPath();
    chase();
}

// A park animal is not switched off between runs: it notices the start of a new run itself (the
// run turning active without the escape that continues the last one).
void AIController_animal::watchForRunStart() {
    const bool active = runActive();
    const bool escaped = ggc() && ggc()->escaped;
    // Only the change from inactive to active counts. With escaped set, the change is recorded in
    // runWasActive_ but the animal carries on as it was.
    const bool started = active && !runWasActive_ && !escaped;
    runWasActive_ = active;
    if (started) resetToStart();
}

void AIController_animal::followPath() {
    if (!path_anim || attack || anim_type == animation_Type::wander || !pathCreator || pathCreator->empty())
        return;
    // The distance grows without a limit; beyond the end of the path, the rule in end decides
    // which point it stands for.
    dstTravelled += speed * Time::fixedDeltaTime();
    const EndOfPath rule = EndOfPath(end);
    transform().setPositionAndRotation(pathCreator->pointAtDistance(dstTravelled, rule),
                                       pathCreator->rotationAtDistance(dstTravelled, rule));
}

void AIController_animal::chase() {
    if (pauseMovement || !Player) return;
    // move_target is the player during the charge and exit_target on the way back, while distance
    // below is measured to the player in both cases.
    if (ai && move_target && ai->isOnNavMesh()) ai->setDestination(move_target->position());
    distance = glm::distance(transform().position(), Player->position());
    // Out of range the animal gives up at once, whether it was charging or returning.
    if (distance > max_distance) {
        resetAnimalAI();
        return;
    }
    // Inside strike range MoveSpeed is left alone, so the speed a bear gets in hitPlayer holds:
    // with the default range it comes at 10.5, then lunges at 9.0 from 4 on. Once the player is
    // farther away, the next step sets 10.5 again.
    if (distance < strike_distance) {
        if (!striking && attack) strike_ = startRoutine(hitPlayer());
    } else if (playerDown()) {
        MoveSpeed = kKnockedOutSpeed;
    } else {
        MoveSpeed = bear() ? kBearSpeed : kSpeed;
    }
    // Calm returns only with the player more than 15 away, so the animal does not settle down
    // right beside him. Arrival also needs the agent to have no path or to stand still, not just a
    // short remaining distance.
    if (running_back && distance > kHomeDistance && ai) {
        const bool arrived = ai->remainingDistance() <= ai->stoppingDistance();
        if (arrived && (!ai->hasPath() || glm::length(ai->velocity()) == 0.0f)) {
            resetAnimalAI();
            return;
        }
    }
    if (ai) ai->setSpeed(anim_type == animation_Type::wander && !attack ? WanderSpeed : MoveSpeed);
}

// One lunge. striking stays set through the wait, so chase cannot start a second one. If the
// player is already down the animal turns away instead of hitting, but still waits the full time.
Routine AIController_animal::hitPlayer() {
    striking = true;
    if (playerDown()) {
        disableAttack();
    } else if (runActive()) {
        if (bear()) MoveSpeed = kBearStrikeSpeed;
        if (animal == animal_Type::zwaan) {
            if (anim) anim->play("hit");
        } else {
            crossFade("hit");
        }
        playSound("_attack");
    }
    co_await waitSeconds(bear() ? 1.5 : animal == animal_Type::zwijn ? 2.0 : 1.25);
    if (bear()) MoveSpeed = kBearSpeed;
    striking = false;
    // Back to the run once the lunge is over, unless the animal was turned away meanwhile.
    if (attack && !pauseMovement) crossFade("run");
}

// Turns the animal away from the player. attack stays set until resetAnimalAI or stopAnimation
// clears it, so for now running_back is what tells a return from a charge.
void AIController_animal::disableAttack() {
    alive = true;
    path_anim = false;
    if (audio) audio->stop();
    // A wanderer that is already on its way back when this is called again heads for its place of
    // creation instead of the spot where the attack began.
    if (running_back && anim_type == animation_Type::wander && exit_target)
        exit_target->setPosition(startPos);
    move_target = exit_target;
    // Further touches while the timer runs do not restart it, so they cannot put off the return.
    if (!isRoutineRunning(runback_)) runback_ = startRoutine(runback());
}

// For these two seconds the animal already heads for exit_target, but it cannot yet be knocked
// down or count as arrived, since both need running_back.
Routine AIController_animal::runback() {
    co_await waitSeconds(kRunBackSeconds);
    running_back = true;
}

void AIController_animal::stopAnimation() {
    if (attack && !running_back) return; // a charging animal cannot be knocked down
    if (audio) audio->stop();
    playSound("_trigger");
    alive = false;
    running_back = false;
    // Lying, it attacks no more: a bear knocked over on its way back must not kill whoever
    // touches it on the ground.
    attack = false;
    pauseMovement = true;
    enable(wander_ai, false);
    enable(ai, false);
    enable(ai_agent, false);
    activate(fov, false);
    activate(head_collider, false);
    enable(anim, false);
    path_anim = false;
    enableRagDolls();
    // A newer fall replaces the older timer, so the time on the ground counts from the last one.
    stopRoutine(resetCoroutine);
    resetCoroutine = startRoutine(resetRagDoll());
}

// Frees the bones and nothing else: unlike stopAnimation it changes no flag and starts no timer to
// stand up.
void AIController_animal::knockOut() {
    enableRagDolls();
}

Routine AIController_animal::resetRagDoll() {
    co_await waitSeconds(kDownSeconds);
    resetAnimalAI();
}

void AIController_animal::startMoving() {
    isMoving = true;
    // Restarting the timer keeps isMoving set until 1 s after the last call: calls at 0 and 0.6 s
    // clear it at 1.6 s.
    stopRoutine(moving_);
    moving_ = startRoutine(resetMoving());
}

Routine AIController_animal::resetMoving() {
    co_await waitSeconds(1.0);
    isMoving = false;
}

void AIController_animal::scorePlayer() {
    goal_scored = true;
    // A goal restarts the timer of an animal that is already down: knocked over at 0 s and scored
    // at 4 s, it stands up at 14 s.
    stopRoutine(resetCoroutine);
    resetCoroutine = startRoutine(resetRagDoll());
}

void AIController_animal::enableRagDolls() {
    for (Rigidbody* b : ragdolls) {
        if (!b) continue;
        b->setConstraints(ConstraintsNone);
        b->setKinematic(false);
    }
}

// Runs before a charge as well as on a reset, so the animator never has to work against loose
// bones.
void AIController_animal::disableRagDolls() {
    for (Rigidbody* b : ragdolls) {
        if (!b) continue;
        b->setKinematic(true);
        b->setVelocity(glm::vec3(0.0f));
        b->setConstraints(FreezeAll);
    }
}

void AIController_animal::expose(FieldTable& t) {
    t.computed("pathCreator", [this] { return Value(pathCreator != nullptr); });
    t.computed("position", [this] { return Value(transform().position()); });
    // The trunk ("Joint_1") and its height above the animal's place, to see the body lie and stand.
    t.computed("mainBone", [this] {
        return Value(makeObjectNode(ragdolls.empty() || !ragdolls[0] ? nullptr : &ragdolls[0]->gameObject()));
    });
    t.computed("mainBoneHeight", [this] {
        const Rigidbody* b = ragdolls.empty() ? nullptr : ragdolls[0];
        return Value(b ? b->transform().position().y - transform().position().y : 0.0f);
    });
    // The routines kept in a handle, so that a later stop finds them.
    t.op("hitPlayer", [this] { strike_ = startRoutine(hitPlayer()); });
    t.op("runback", [this] { runback_ = startRoutine(runback()); });
    // Stops the pending timer first, so that only one stand-up is on its way.
    t.op("resetRagDoll", [this] {
        stopRoutine(resetCoroutine);
        resetCoroutine = startRoutine(resetRagDoll());
    });
    t.op("resetMoving", [this] { moving_ = startRoutine(resetMoving()); });
}
