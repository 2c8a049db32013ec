/*
 * Steers one drone that hovers near its target, fires a limited number of balls and then leaves.
 * While attack is set, each physics step moves it towards a hover point by targets[0], turns it to
 * Player and lets shootBall decide whether a shot is due. The last shot clears attack and
 * chooseExit puts an exit in targets[1], which the following steps head for until the drone is far
 * enough away for the session controller to disable it. onEnable and resetAI both go through
 * makeReady, so a visit starts with fresh counters and no balls left over.
 */
#include "actors/AIController_drone.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraShake.h"
#include "player/playerController.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <algorithm>
#include <glm/geometric.hpp>

using namespace tp;

namespace {

// How far from a spawn point the drone still finds the mesh under it.
constexpr float kPlaceSearch = 4.0f;

float now() {
    return float(Time::time());
}

} // namespace

// Level 1 gives 3, level 5 gives 5 and level 9 gives 6. Without a session controller resetAI
// passes 0, which also gives 3.
int AIController_drone::maxBulletsFor(int wantedLevel) {
    return std::clamp(wantedLevel, 3, 6);
}

void AIController_drone::awake() {
    if (!ai) ai = gameObject().getComponent<NavMeshAgent>();
}

// Ready again whenever the session lets it out, even if the last visit ended half-way.
void AIController_drone::onEnable() {
    makeReady();
}

void AIController_drone::onDisable() {
    clearBalls();
    if (audio) audio->stop();
}

void AIController_drone::makeReady() {
    // Counts as a shot just fired, so a full delay passes before shootBall does anything.
    lastShot = now();
    firstShot = true;
    bullets_fired = 0;
    attack = true;
    distance = 0.0f;
    if (ai) ai->setUpdateRotation(false);
    clearBalls();
}

void AIController_drone::clearBalls() {
    for (SceneObject* ball : Balls)
        if (ball) ball->setActive(false);
}

void AIController_drone::resetAI(Transform* pos) {
    resetAI(pos ? pos->position() : transform().position());
}

void AIController_drone::resetAI(glm::vec3 pos) {
    stopAllRoutines();
    makeReady();
    const gameController* g = gameController::ggc;
    // Set here and not in makeReady, so switching the drone on without resetAI keeps the previous
    // limit.
    max_bullets = maxBulletsFor(g ? g->wanted_level : 0);
    if (audio && (!g || g->current_audio_setting == "on")) audio->play();
    if (!ai) return;
    glm::vec3 onMesh;
    Navigation* nav = Navigation::of(scene());
    // With no mesh within reach the drone is still sent to pos itself; the stop flag below is then
    // cleared only if the agent is on the mesh.
    if (nav && nav->samplePosition(pos, kPlaceSearch, onMesh)) ai->warp(onMesh);
    else ai->warp(pos);
    if (ai->isOnNavMesh()) ai->setStopped(false);
}

// Gives the point on the line from the target to the drone, at most radius from the target. With
// radius 10, a drone 25 away gets the point at 10 (factor 0.4), while one 6 away gets its own
// position and so does not back off.
glm::vec3 AIController_drone::hoverPoint(const Transform& around) const {
    const glm::vec3 from = around.position();
    const glm::vec3 d = transform().position() - from;
    const float length = glm::length(d);
    // Directly on the target there is no direction to keep, and the division below would be by
    // zero.
    if (length < 1e-4f) return from;
    return from + d * (std::min(radius, length) / length);
}

void AIController_drone::fixedUpdate() {
    if (targets.empty() || !targets[0]) return;
    distance = glm::distance(transform().position(), targets[0]->position());
    if (attack) {
        if (ai && ai->isOnNavMesh()) ai->setDestination(hoverPoint(*targets[0]));
        RotateTowards(Player);
        if (ai) ai->setUpdateRotation(false);
        if (distance < kFireDistance) shootBall();
    } else {
        if (targets.size() > 1 && targets[1] && ai && ai->isOnNavMesh()) ai->setDestination(hoverPoint(*targets[1]));
        // On the way out the agent turns the drone along its route; during the attack that is off,
        // because RotateTowards sets the rotation.
        if (ai) ai->setUpdateRotation(true);
    }
    // Measured from targets[0] in both phases, so it also ends an attack the target has outrun.
    if (distance > kSwitchOffDistance)
        if (gameController* g = gameController::ggc) g->disableDrone();
}

void AIController_drone::RotateTowards(Transform* target) {
    if (!target) return;
    const glm::vec3 d = target->position() - transform().position();
    if (glm::dot(d, d) < 1e-8f) return;
    const glm::quat look = math::lookRotation(glm::normalize(d));
    transform().setRotation(math::slerp(transform().rotation(), look, kTurnRate * Time::fixedDeltaTime()));
}

// A knocked-out or protected player is not shot at, and neither is one whose run is over.
bool AIController_drone::playerDown() const {
    const gameController* g = gameController::ggc;
    if (g && !g->gameActive) return true;
    const playerController* p = g ? g->char_obj : nullptr;
    return p && (p->isKnockedOut || p->grace_period);
}

void AIController_drone::shootBall() {
    if (!(lastShot < now() - delayBetweenShots)) return;
    // lastShot is not touched here, so an overdue shot follows as soon as the player can be shot
    // at again.
    if (playerDown()) return;
    // The first shot that falls due only restarts the delay. With a delay of 2 s, a drone made
    // ready at 0 lets the shot after 2 s pass and fires its first ball after 4 s.
    if (firstShot) {
        firstShot = false;
        lastShot = now();
        return;
    }
    bullets_fired += 1;
    lastShot = now();
    if (bid < 0 || bid >= int(Balls.size())) bid = 0;
    SceneObject* ball = Balls.empty() ? nullptr : Balls[size_t(bid)];
    const Transform* from = ball_spawnpoint ? ball_spawnpoint : &transform();
    if (ball) {
        ball->setActive(true);
        ball->transform().setPositionAndRotation(from->position(), from->rotation());
        // The balls are reused, so speed and spin from the last flight must go before the new
        // force is added.
        if (auto* rb = ball->getComponent<Rigidbody>()) {
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
        }
    }
    if (anim) anim->play("shoot");
    if (soundController* s = soundController::sc) s->playSound("drone_shoot", transform().position());
    if (muzzle) muzzle->play();
    CameraShake::Shake(0.1f, 0.1f);
    // The direction is not normalised, so the force grows with distance: a player twice as far
    // away gets a ball pushed twice as hard.
    if (ball && Player)
        if (auto* rb = ball->getComponent<Rigidbody>()) rb->addForce((Player->position() - from->position()) * shootPower);
    // Goes round the pool: with three balls the order is 0, 1, 2, 0. An empty pool keeps bid at 0.
    bid = bid + 1 >= int(Balls.size()) ? 0 : bid + 1;
    // The comparison is strict, so with max_bullets at 3 the fourth shot ends the attack.
    if (bullets_fired > max_bullets) {
        attack = false;
        chooseExit();
    }
}

// Picks the exit farthest from the player. It overwrites targets[1], so that entry must already
// exist; if no exit can be chosen, the old one stays the destination.
void AIController_drone::chooseExit() {
    if (exits.empty() || targets.size() < 2 || !Player) return;
    Transform* far = nullptr;
    float best = -1.0f;
    for (Transform* e : exits) {
        if (!e) continue;
        const float d = glm::distance(e->position(), Player->position());
        if (d > best) {
            best = d;
            far = e;
        }
    }
    if (far) targets[1] = far;
}

void AIController_drone::expose(FieldTable& t) {
    t.computed("position", [this] { return Value(transform().position()); });
    // From the console: a point to reset at, and the turn is always towards the player.
    t.op("resetAI", [this](glm::vec3 at) { resetAI(at); });
    t.op("RotateTowards", [this] { RotateTowards(Player); });
}
