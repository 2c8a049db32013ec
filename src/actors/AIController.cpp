/*
 * Drives one policeman from placement to removal. Each physics step steers him towards Player and
 * starts a swing coroutine at close range; the swing, the pause and the knock-down share
 * pauseMovement, striking and alive, which decide whether fixedUpdate chases, only turns him or
 * does nothing. A knock-down hands his body from the navigation agent and the animator to the
 * ragdoll bodies and starts the timed removal, which gives his slot back to the session
 * controller. After that, resetAI must run before he is used again, because it switches back on
 * what the knock-down switched off.
 */
#include "actors/AIController.h"

#include "actors/ragDollController.h"
#include "actors/ragDollParent.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraShake.h"
#include "player/playerController.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <algorithm>
#include <glm/geometric.hpp>

using namespace tp;

namespace {

// Without a session controller this reads as no run, so a swing then ends in the game-over pose.
bool runActive() {
    return gameController::ggc && gameController::ggc->gameActive;
}

playerController* character() {
    return gameController::ggc ? gameController::ggc->char_obj : nullptr;
}

void setBool(Animator* a, std::string_view name, bool on) {
    if (a) a->setBool(name, on);
}

} // namespace

void AIController::awake() {
    if (!ai) ai = gameObject().getComponent<NavMeshAgent>();
    // The body collider is the one on this object that is not a trigger.
    std::vector<Collider*> own;
    gameObject().getComponents(own);
    // With several solid colliders on the object the last one listed wins; with none, body_ stays
    // null and the later uses skip it.
    for (Collider* c : own)
        if (!c->isTrigger()) body_ = c;
}

void AIController::resetAI(Transform* pos) {
    resetAI(pos ? pos->position() : transform().position());
}

void AIController::resetAI(glm::vec3 pos) {
    // Old routines go first: a removal still waiting from the last placement would switch him off
    // in the middle of the new one.
    stopAllRoutines();
    resetCoroutine = {};
    swing_ = {};
    // The bones must be kinematic again before the animator takes over their poses.
    disableRagDolls();
    if (anim) {
        anim->setEnabled(true);
        anim->play("run");
    }
    if (ai) ai->setEnabled(true);
    alive = true;
    striking = false;
    if (stok) stok->setEnabled(true);
    if (body_) body_->setEnabled(true);
    setBool(anim, "scared", false);
    setBool(anim, "gameOver", false);
    if (ai && ai->isOnNavMesh()) ai->setStopped(false);
    pauseMovement = false;
    goal_scored = false;
    // Opens the count-off for this placement; from here exactly one countOff call can lower
    // police_active.
    countedOff_ = false;
    glm::vec3 onMesh;
    if (ai) {
        // If no mesh point lies within 1 of pos, he is not moved and starts from where he stands.
        if (Navigation* nav = Navigation::of(scene()); nav && nav->samplePosition(pos, 1.0f, onMesh))
            ai->warp(onMesh);
    }
    if (soundController* s = soundController::sc) s->playSound("politie_spawn", transform().position());
}

void AIController::fixedUpdate() {
    if (!Player) return;
    if (!alive) return;
    // While paused he only turns: neither the destination nor distance is refreshed.
    if (pauseMovement) {
        RotateTowards(Player);
        return;
    }
    const glm::vec3 target = Player->position();
    if (ai && ai->isOnNavMesh()) ai->setDestination(target);
    distance = glm::distance(transform().position(), target);
    // With the default ranges, a man 50 away keeps the speed he last had, at 20 he goes to 9.2,
    // and at 3 he swings. While the player is knocked out the speed is also left as it was.
    if (distance <= max_distance) {
        if (distance < strike_distance) {
            // hitPlayer sets striking itself. When it gives up early because the player is
            // smashing, striking stays false and the next step tries again.
            if (!striking) swing_ = startRoutine(hitPlayer());
        } else if (playerController* p = character(); !p || !p->isKnockedOut) {
            MoveSpeed = kChaseSpeed;
        }
    }
    if (ai) ai->setSpeed(MoveSpeed);
}

void AIController::RotateTowards(Transform* target) {
    if (!target) return;
    const glm::vec3 d = target->position() - transform().position();
    // Normalising a vector of almost no length would give no usable direction, so he keeps his
    // rotation.
    if (glm::dot(d, d) < 1e-8f) return;
    const glm::quat look = math::lookRotation(glm::normalize(d));
    // The slerp covers a fraction of the remaining angle: with a 0.02 s step that is 5 * 0.02 =
    // 0.1, a tenth per step, so the turn slows as he lines up.
    transform().setRotation(math::slerp(transform().rotation(), look, 5.0f * Time::fixedDeltaTime()));
}

// One swing takes 0.75 s, and the run is checked again after each wait because it may end
// meanwhile. Only animation, sound and his own flags change here; the player's state is read but
// not written.
Routine AIController::hitPlayer() {
    playerController* p = character();
    if (p && p->smashing) co_return;
    striking = true;
    if (runActive()) {
        if (anim) anim->crossFade("smack", p && p->isKnockedOut ? 0.2f : 0.1f);
        if (soundController* s = soundController::sc) s->playSound("politie_mep", transform().position());
    }
    co_await waitSeconds(0.25);
    if (!runActive()) setBool(anim, "gameOver", true);
    co_await waitSeconds(0.5);
    if (runActive()) {
        pauseMovement = false;
        striking = false;
        co_return;
    }
    // The run is over (the player was caught): stand still over him.
    setBool(anim, "gameOver", true);
    // striking is left set on this path, so clearing pauseMovement alone starts no new swing;
    // resetAI, pauseAI or stopAnimation clears it.
    pauseMovement = true;
    co_await waitSeconds(0.5);
    if (ai && ai->enabled() && ai->isOnNavMesh()) ai->setStopped(true);
}

// Knocks him down. The alive test makes a second call harmless: no second scream and no restarted
// removal.
void AIController::stopAnimation() {
    if (!alive) return;
    if (soundController* s = soundController::sc) s->playScream("man", transform().position());
    // A swing still running would un-pause him when it ends.
    stopRoutine(swing_);
    alive = false;
    striking = false;
    pauseMovement = true;
    if (ai) {
        // The agent is stopped while it is still enabled, then switched off so that it no longer
        // moves the object under the ragdoll.
        if (ai->isOnNavMesh()) ai->setStopped(true);
        ai->setEnabled(false);
    }
    // A running animator would go on writing the bone poses against the physics.
    if (anim) anim->setEnabled(false);
    if (stok) stok->setEnabled(false);
    // The free bones start inside the upright body's collider; left on, it would throw them.
    if (body_) body_->setEnabled(false);
    enableRagDolls();
    // A goal may have started a removal already. Replacing it makes the five seconds count from
    // the knock-down, and the repeated countOff inside changes nothing.
    stopRoutine(resetCoroutine);
    resetCoroutine = startRoutine(resetRagDoll());
}

void AIController::hurtPolice() {
    stopAnimation();
    Log::line("kill police");
}

bool AIController::countOff() {
    if (countedOff_) return false;
    countedOff_ = true;
    // The floor at 0 matters when the session has already zeroed its count: 0 - 1 would otherwise
    // leave -1.
    if (gameController* g = gameController::ggc) g->police_active = std::max(0, g->police_active - 1);
    return true;
}

// The count drops at once, but the slot is freed only after the wait, so it stays taken while he
// is still lying there.
Routine AIController::resetRagDoll() {
    countOff();
    co_await waitSeconds(kRemovalSeconds);
    if (gameController* g = gameController::ggc;
        g && enemy_id >= 0 && size_t(enemy_id) < g->politie_active.size())
        g->politie_active[size_t(enemy_id)] = false;
    gameObject().setActive(false);
}

// Ends a pause after two seconds. It touches neither alive nor the agent's enabled state, so a man
// who was knocked down needs resetAI instead.
Routine AIController::restartPolice() {
    co_await waitSeconds(2.0);
    if (stok) stok->setEnabled(true);
    if (anim) anim->crossFade("run", 0.1f);
    pauseMovement = false;
    if (ai && ai->isOnNavMesh()) ai->setStopped(false);
}

void AIController::pauseAI() {
    // A swing left running would end the pause 0.75 s later.
    stopRoutine(swing_);
    striking = false;
    pauseMovement = true;
    if (ai && ai->isOnNavMesh()) ai->setStopped(true);
    setBool(anim, "scared", true);
    if (anim && anim->hasState("roll")) anim->play("roll");
}

void AIController::resumeAI() {
    setBool(anim, "scared", false);
    if (anim) anim->crossFade("run", 0.1f);
    pauseMovement = false;
    if (ai && ai->isOnNavMesh()) ai->setStopped(false);
}

// A goal removes him like a knock-down does. A removal already on its way is left to run: a
// second one would only count him off and free his slot again.
void AIController::scorePlayer() {
    goal_scored = true;
    if (isRoutineRunning(resetCoroutine)) return;
    resetCoroutine = startRoutine(resetRagDoll());
}

void AIController::enableRagDolls() {
    for (Rigidbody* b : ragdolls) {
        if (!b) continue;
        b->setConstraints(ConstraintsNone);
        b->setKinematic(false);
    }
}

// Undoes enableRagDolls and clears the velocity, so that speed from one fall is not carried into
// the next.
void AIController::disableRagDolls() {
    for (Rigidbody* b : ragdolls) {
        if (!b) continue;
        b->setKinematic(true);
        b->setVelocity(glm::vec3(0.0f));
        b->setConstraints(FreezeAll);
    }
}

// A knocked-down pedestrian flying into him.
void AIController::onCollisionEnter(const Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("enemyRagdoll")) return;
    const ragDollParent* bone = c.gameObject->getComponent<ragDollParent>();
    // Only a bone of a human who is not police, and whose owner is no longer alive, knocks him
    // down.
    if (!bone || !bone->human || bone->police_human || !bone->parent || bone->parent->alive) return;
    // stopAnimation sets pauseMovement, so when several bones of one body hit him the 250 points
    // are given once. A man paused by pauseAI is passed over too.
    if (pauseMovement) return;
    if (gameController* g = gameController::ggc) g->increaseScore(250, c.firstPoint());
    hurtPolice();
}

void AIController::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("shockWave") || pauseMovement) return;
    CameraShake::Shake(0.15f, 0.15f);
    if (!ragdolls.empty() && ragdolls[0]) {
        ragdolls[0]->addForce(transform().forward() * 500.0f);
        ragdolls[0]->addForce(transform().up() * 250.0f);
    }
    if (soundController* s = soundController::sc) s->playScream("man", transform().position());
    if (gameController* g = gameController::ggc) g->increaseScore(250, transform().position());
    hurtPolice();
}

void AIController::expose(FieldTable& t) {
    t.readonly("countedOff", &countedOff_);
    t.computed("position", [this] { return Value(transform().position()); });
    // Of the two placements the console names a point; the spawn passes a transform.
    t.op("resetAI", [this](glm::vec3 at) { resetAI(at); });
    t.op("RotateTowards", [this] { RotateTowards(Player); });
    // Kept in swing_ so that pauseAI and stopAnimation can also stop a swing started from the
    // console.
    t.op("hitPlayer", [this] { swing_ = startRoutine(hitPlayer()); });
    t.op("resetRagDoll", [this] {
        stopRoutine(resetCoroutine);
        resetCoroutine = startRoutine(resetRagDoll());
    });
    t.op("countOff", [this] { return countOff(); });
}
