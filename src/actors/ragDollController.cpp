/*
 * Switches a pedestrian between an animated body and a loose ragdoll. resetAnimation() is the way
 * up: it paints the materials, then picks an enable method by `movement`, which sets the animator,
 * AI, agent and path flag and freezes the bones. stopAnimation() is the way down: it undoes these,
 * frees the bones and starts the countdown that leads back to resetAnimation(). `alive`, `down_`
 * and the single `resetCoroutine` handle keep the two in step, so a change to one side usually
 * needs its counterpart in the other.
 */
#include "actors/ragDollController.h"

#include "actors/ColorText.h"
#include "actors/WanderingAI.h"
#include "actors/enemyHumanController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/BezierPath.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "session/gameController.h"
#include "session/soundController.h"

using namespace tp;

const char* characterTypeName(character_Type kind) {
    switch (kind) {
    case character_Type::jongen:
        return "jongen";
    case character_Type::meisje:
        return "meisje";
    case character_Type::man:
        return "man";
    case character_Type::vrouw:
        return "vrouw";
    case character_Type::opa:
        return "opa";
    case character_Type::oma:
        return "oma";
    }
    // Reached only by a value outside the enum, which still gets a usable name.
    return "man";
}

void ragDollController::awake() {
    // An all-zero default counts as unset, and the object's placed position is taken instead.
    // enableWalking() brings walkers back to this point.
    startPos = start_pos_default != glm::vec3(0.0f) ? start_pos_default : transform().position();
}

void ragDollController::start() {
    started_ = true;
    resetAnimation();
    disableRagDolls();
}

// The first enable comes before the first frame, which does the same.
void ragDollController::onEnable() {
    if (!started_) return;
    resetAnimation();
    disableRagDolls();
}

void ragDollController::update() {
    if (!path_anim || !pathCreator || pathCreator->empty()) return;
    // Distance only accumulates here, and the end rule maps it onto the path: at speed 2, a 0.05 s
    // frame adds 0.1.
    dstTravelled += speed * Time::deltaTime();
    const EndOfPath rule = EndOfPath(end);
    transform().setPositionAndRotation(pathCreator->pointAtDistance(dstTravelled, rule),
                                       pathCreator->rotationAtDistance(dstTravelled, rule));
}

void ragDollController::playState(const std::string& state) {
    if (anim) anim->play(state);
}

// The seesaw is reached by its field, so a pedestrian needs no seesaw code to be built.
void ragDollController::setSeesawKid(bool on) {
    if (!connections.empty() && connections[0]) connections[0]->setField("kid_active", Value(on));
}

void ragDollController::resetAnimation() {
    // `shirt_mesh` only decides whether there is a shirt to paint; the material itself comes from
    // `body_materials`. A slot out of range or empty leaves the shirt as it was.
    if (shirt_mesh && shirt_id >= 0 && size_t(shirt_id) < body_materials.size() &&
        body_materials[size_t(shirt_id)]) {
        shirt = body_materials[size_t(shirt_id)];
        shirt->setColor("_BaseColor", col);
    }
    if (hair_mesh) {
        hair = hair_mesh->sharedMaterial();
        if (hair) hair->setColor("_BaseColor", col_hair);
    }
    // The skin is drawn anew at each reset, so a pedestrian may get up with another one than it
    // fell with.
    if (!huidskleuren.empty() && huid_id >= 0 && size_t(huid_id) < body_materials.size() &&
        body_materials[size_t(huid_id)]) {
        huidskleur = body_materials[size_t(huid_id)];
        huidskleur->setTexture("_MainTex", huidskleuren[size_t(Random::range(0, int(huidskleuren.size())))]);
    }
    // Puts the kid back on the seesaw, the counterpart of checkConnections() taking it off.
    if (wip) setSeesawKid(true);
    // A pedestrian with a path follows it; one without walks by its agent and AI.
    auto walk = [this](const char* state) {
        if (pathCreator)
            enableWalkingPath(state);
        else
            enableWalking(state);
    };
    switch (movement) {
    case movement_Type::lopen:
        walk("walk");
        break;
    case movement_Type::dronken:
        walk("walk_drunk");
        // Pace and height offset belong to the agent, which is switched off on a path; there
        // `speed` sets the pace.
        if (!pathCreator && ai_agent) {
            ai_agent->setSpeed(1.5f);
            ai_agent->setBaseOffset(-0.02f);
        }
        break;
    case movement_Type::joggen:
        walk("jog");
        break;
    case movement_Type::rennen:
        walk("run");
        break;
    case movement_Type::staan:
        enableStand("idle");
        break;
    case movement_Type::praten:
        enableStand("talk");
        break;
    case movement_Type::leunen:
        enableStand("lean");
        break;
    case movement_Type::liggen:
        enableStand("liggen");
        break;
    case movement_Type::dronken_idle:
        enableStand("drunk_idle");
        break;
    case movement_Type::zitten:
        enableSitting("sit");
        break;
    case movement_Type::zitten_wip:
        enableSitting("zit_wip");
        break;
    case movement_Type::dansen:
        enableStand("dance");
        break;
    case movement_Type::boos:
        enableStand("angry");
        break;
    case movement_Type::yoga:
        // A standing tree pose; like every standing kind it gets up again after a knock-down.
        enableStand("yoga");
        break;
    }
    // Resumes the sound that a knock-down stopped. With no session controller the sound counts as
    // on; a setting other than "on" silences it.
    if (audio) {
        const gameController* g = gameController::ggc;
        if (!g || g->current_audio_setting == "on")
            audio->play();
        else
            audio->stop();
    }
}

void ragDollController::enableWalking(const std::string& state) {
    alive = true;
    down_ = false;
    path_anim = false;
    if (anim) anim->setEnabled(true);
    if (ai_agent) {
        ai_agent->setEnabled(true);
        glm::vec3 onMesh;
        // Looks for a mesh point near startPos, with 1 as the search distance, and moves the agent
        // there. If there is no navigation or no such point, the agent isn't warped and walks on
        // from where it is.
        if (const Navigation* nav = Navigation::of(scene());
            nav && nav->samplePosition(startPos, 1.0f, onMesh))
            ai_agent->warp(onMesh);
    }
    if (ai) ai->setEnabled(true);
    playState(state);
    disableRagDolls();
}

// Also stands the body up: left out, a path walker coming back from a knock-down would glide
// along its path as a loose ragdoll that nothing can knock down again.
void ragDollController::enableWalkingPath(const std::string& state) {
    if (ai) ai->setEnabled(false);
    if (ai_agent) ai_agent->setEnabled(false);
    if (anim) anim->setEnabled(true);
    alive = true;
    down_ = false;
    // A fresh random distance each time keeps walkers on a shared path apart. It also means that a
    // knocked-down walker doesn't resume where it fell.
    dstTravelled = float(Random::range(0, 1000));
    if (pathCreator && !pathCreator->empty()) {
        const EndOfPath rule = EndOfPath(end);
        transform().setPositionAndRotation(pathCreator->pointAtDistance(dstTravelled, rule),
                                           pathCreator->rotationAtDistance(dstTravelled, rule));
    }
    // Set even when the path is empty; update() then returns early and the walk plays on the spot.
    path_anim = true;
    playState(state);
    disableRagDolls();
}

// Unlike the walking variants this sets no position, so the object stays where it is and only the
// pose changes.
void ragDollController::enableStand(const std::string& state) {
    disableRagDolls();
    alive = true;
    down_ = false;
    if (anim) anim->setEnabled(true);
    if (ai) ai->setEnabled(false);
    if (ai_agent) ai_agent->setEnabled(false);
    playState(state);
}

void ragDollController::enableSitting(const std::string& state) {
    enableStand(state);
}

void ragDollController::disableRagDolls() {
    for (Rigidbody* b : ragdolls) {
        if (!b) continue;
        b->setKinematic(true);
        // Removes the speed left over from the fall before the bone is frozen.
        b->setVelocity(glm::vec3(0.0f));
        b->setConstraints(FreezeAll);
    }
}

void ragDollController::enableRagDolls() {
    for (Rigidbody* b : ragdolls) {
        if (!b) continue;
        // Lifts the freeze before physics takes over, since a bone with its axes still locked
        // couldn't fall.
        b->setConstraints(ConstraintsNone);
        b->setKinematic(false);
    }
}

void ragDollController::stopAnimation(const std::string& type) {
    // Ignores a body that is already down, so several bones hit at once cause one scream and one
    // countdown. The animator's enabled state tells when there is one, as it is switched off
    // below; otherwise `down_` does.
    if (anim ? !anim->enabled() : down_) return;
    if (soundController* s = soundController::sc)
        s->playScream(type == "wip" ? "jongen_lancering" : characterTypeName(character),
                      transform().position());
    // Has to be cleared before checkConnections() runs: two pedestrians tied to each other would
    // otherwise keep calling back.
    alive = false;
    down_ = true;
    if (anim) anim->setEnabled(false);
    path_anim = false;
    if (ai) ai->setEnabled(false);
    if (ai_agent) ai_agent->setEnabled(false);
    goal_scored = false;
    enableRagDolls();
    if (audio) audio->stop();
    // At most one countdown is pending, so an older one can't stand the body up early.
    if (resetCoroutine) stopRoutine(resetCoroutine);
    resetCoroutine = startRoutine(resetRagDoll());
    // What is tied to this pedestrian goes down with it.
    checkConnections();
}

Routine ragDollController::resetRagDoll() {
    co_await waitSeconds(kResetSeconds);
    resetAnimation();
    // The pop-in is a routine of its own, not covered by the `resetCoroutine` handle.
    startRoutine(gameController::scaleObject(&transform()));
}

void ragDollController::startMoving() {
    isMoving = true;
    // The flag holds for one second unless scorePlayer() clears it sooner.
    startRoutine(resetMoving());
}

Routine ragDollController::resetMoving() {
    co_await waitSeconds(1.0);
    isMoving = false;
}

void ragDollController::scorePlayer() {
    isMoving = false;
    goal_scored = true;
    // Restarts the full wait: a goal 15 s after the fall means getting up 35 s after it.
    // `goal_scored` stays set until the next knock-down clears it.
    if (resetCoroutine) stopRoutine(resetCoroutine);
    resetCoroutine = startRoutine(resetRagDoll());
}

void ragDollController::checkConnections() {
    // For a `wip` child, connections[0] is the seesaw, so the list isn't searched for things to
    // knock down.
    if (wip) {
        setSeesawKid(false);
        return;
    }
    for (SceneObject* o : connections) {
        if (!o) continue;
        // A tied object is destroyed only while its collider is enabled.
        if (auto* e = o->getComponent<enemyHumanController>(); e && e->col && e->col->enabled())
            e->destroyObject(transform().position(), "Player");
        // The `alive` test ends the chain: if A downs B and B is tied back to A, A already reads
        // as down.
        if (auto* p = o->getComponent<ragDollController>(); p && p->alive) p->stopAnimation("default");
    }
}

void ragDollController::expose(FieldTable& t) {
    // These members are listed by hand because they carry no TP_FIELD. The path is reduced to
    // whether one is set, and the skin textures to their count.
    t.computed("pathCreator", [this] { return Value(pathCreator != nullptr); });
    colorField(t, "col", &col);
    colorField(t, "col_hair", &col_hair);
    t.computed("huidskleuren", [this] { return Value(int64_t(huidskleuren.size())); });
    // A new reset replaces the running one.
    t.op("resetRagDoll", [this]() {
        if (resetCoroutine) stopRoutine(resetCoroutine);
        resetCoroutine = startRoutine(resetRagDoll());
    });
}
