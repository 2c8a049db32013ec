/*
 * Runs a timer that advances only while the player is within range, and acts when it reaches
 * wanderTimer. An ordinary walker then gets a new random destination and the timer restarts. A
 * `mol` surfaces instead: spawnMol stops the agent and clears `alive`, which keeps update from
 * acting again until ResumeWander sets it. hideMol adds only the effects of going under, so the
 * cycle depends on ResumeWander being called afterwards.
 */
#include "actors/WanderingAI.h"

#include "actors/ViewCone.h"
#include "actors/ragDollController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleSystem.h"
#include "player/CameraShake.h"
#include "player/particleController.h"
#include "player/playerController.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <glm/geometric.hpp>

using namespace tp;

namespace {

// The player character's transform, or nullptr before there is one.
const Transform* playerTransform() {
    const gameController* g = gameController::ggc;
    return g && g->char_obj ? &g->char_obj->transform() : nullptr;
}

} // namespace

// dist serves twice: as the radius of the random offset around origin and as the search distance
// for the nearest point on the mesh.
glm::vec3 WanderingAI::RandomNavSphere(glm::vec3 origin, float dist, int layermask) {
    const glm::vec3 probe = origin + Random::insideUnitSphere() * dist;
    const Scene* scene = Scene::current();
    const Navigation* nav = scene ? Navigation::of(*scene) : nullptr;
    glm::vec3 hit;
    if (nav && nav->samplePosition(probe, dist, hit, layermask)) return hit;
    return probe; // the caller's agent refuses it and keeps its destination
}

bool WanderingAI::IsLookingAtObject(const Transform& looker, glm::vec3 targetPos, float FOVAngle) {
    // The leading :: picks the free function; without it the call would resolve to this member and
    // recurse without end.
    return ::IsLookingAtObject(looker, targetPos, FOVAngle);
}

// A walker starts with a full timer, so its first update in range picks a destination at once. A
// mole gets its destination here and starts from zero, so it travels for a whole wanderTimer
// before surfacing.
void WanderingAI::onEnable() {
    agent = gameObject().getComponent<NavMeshAgent>();
    if (agent) agent->setEnabled(true);
    timer = wanderTimer;
    if (!mol) return;
    newPos = RandomNavSphere(transform().position(), wanderRadius, kAllAreas);
    if (agent) agent->setDestination(newPos);
    timer = 0.0f;
}

void WanderingAI::update() {
    const Transform* player = playerTransform();
    // Returning before the timer is advanced freezes it: at 3 of 5 seconds when the player leaves,
    // it still needs 2 more once he is back.
    if (!player || glm::distance(player->position(), transform().position()) >= kActiveRange) return;
    timer += Time::deltaTime();
    if (timer < wanderTimer || !alive) return;
    if (mol) {
        spawnMol();
        return;
    }
    newPos = RandomNavSphere(transform().position(), wanderRadius, kAllAreas);
    if (agent && agent->isOnNavMesh()) {
        agent->setDestination(newPos);
    } else if (auto* walker = gameObject().getComponent<ragDollController>(); walker && agent) {
        // Off the mesh the agent cannot take a destination, so a pedestrian is warped to a mesh
        // point within 1 of his start position. The timer restarts either way, so the next attempt
        // comes a full wanderTimer later.
        glm::vec3 home;
        const Navigation* nav = Navigation::of(scene());
        if (nav && nav->samplePosition(walker->startPos, 1.0f, home)) agent->warp(home);
    }
    timer = 0.0f;
}

// Whether the surfacing is seen and heard: near the player and in the half-space before him.
static bool inFrontOfPlayer(const Transform& mole) {
    const Transform* player = playerTransform();
    return player && glm::distance(player->position(), mole.position()) < WanderingAI::kActiveRange &&
           WanderingAI::IsLookingAtObject(*player, mole.position(), 180.0f);
}

// Only the shake, particles and sounds depend on the player's view; stopping the agent, clearing
// `alive` and playing "spawn" happen regardless, so an unseen mole goes through the same states.
void WanderingAI::spawnMol() {
    if (trail) trail->stop();
    const glm::vec3 at = transform().position();
    if (inFrontOfPlayer(transform())) {
        CameraShake::Shake(0.3f, 0.2f);
        if (particleController* fx = particleController::pc) fx->spawnRockExplode(at);
        if (soundController* s = soundController::sc) {
            s->playAnimalSound("mol", at);
            s->playAnimalSound("worm_spawn", at);
        }
    }
    if (agent) agent->setStopped(true);
    alive = false;
    if (Animator* a = gameObject().getComponentInChildren<Animator>()) a->play("spawn", 0.0f);
}

void WanderingAI::hideMol() {
    if (!inFrontOfPlayer(transform())) return;
    const glm::vec3 at = transform().position();
    CameraShake::Shake(0.3f, 0.2f);
    if (particleController* fx = particleController::pc) fx->spawnRockExplode(at);
    if (soundController* s = soundController::sc) s->playAnimalSound("worm_suck", at);
}

void WanderingAI::ResumeWander() {
    const Transform* player = playerTransform();
    if (trail && player && glm::distance(player->position(), transform().position()) < 100.0f) trail->play();
    // Set before the agent check, so the cycle restarts even without an agent; the zeroed timer
    // prevents surfacing again at once.
    timer = 0.0f;
    alive = true;
    if (!agent) return;
    agent->setStopped(false);
    agent->setDestination(RandomNavSphere(transform().position(), wanderRadius, kAllAreas));
}

void WanderingAI::expose(FieldTable& t) {
    t.op("RandomNavSphere", [](glm::vec3 origin, float dist, int layermask) {
        return RandomNavSphere(origin, dist, layermask);
    });
}
