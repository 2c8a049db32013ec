// The wanted level, the police and drone and birds the spawners let out, and the hazard waves.
// Police, drone, animals, birds and hazards are components of their own, reached here by their
// operation and field names ("resetAI", "resetBird", "resetObject", "countOff", "distance",
// "alive", "enemy_id", "anim"), so a pool works with whatever its objects carry; a pool object
// without the component is simply switched on and off.
#include "session/gameController.h"

#include "actors/npcController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "player/playerController.h"
#include "session/TransformArg.h"
#include "session/ViewCone.h"
#include "session/gameControllerUtil.h"
#include "session/soundController.h"

#include <algorithm>
#include <glm/geometric.hpp>

using namespace tp;
using namespace session;

namespace {

// Score thresholds of levels 1 to 7.
constexpr float kLevelScores[] = {250.0f,    5000.0f,  gameController::kLevel3Score, 25000.0f, 50000.0f,
                                  100000.0f, 200000.0f};
constexpr int kMaxPoliceOut = 4;

enum WaveSlot { kSwineWave, kMoleWave, kTrapWave, kBearWave };

// Calls the operation on every component of o that has it; true when one took the call.
// Inactive components take it too: a pool object is often switched on in the same breath.
bool callOn(SceneObject* o, std::string_view op, std::span<const Value> args = {}) {
    if (!o) return false;
    bool took = false;
    for (auto& c : o->components()) {
        if (!c->fields().hasOperation(op)) continue;
        took = c->fields().call(op, args).ok || took;
    }
    return took;
}

// An officer not knocked down (one without the field counts as upright).
bool upright(const SceneObject& cop) {
    const std::optional<Value> alive = cop.field("alive");
    const bool* up = alive ? alive->asBool() : nullptr;
    return !up || *up;
}

bool hasOperation(SceneObject* o, std::string_view op) {
    if (!o) return false;
    for (auto& c : o->components())
        if (c->fields().hasOperation(op)) return true;
    return false;
}

// Places o by its operation op at the transform: given as the transform itself, or, for an
// operation that takes a position, as the transform's position.
void placeAt(SceneObject* o, std::string_view op, Transform* at) {
    if (!at || !hasOperation(o, op)) return;
    const Value byTransform[] = {tp::ValueCodec<TransformArg>::to({at})};
    if (callOn(o, op, byTransform)) return;
    const Value byPosition[] = {Value(at->position())};
    if (callOn(o, op, byPosition)) return;
    Log::once("'" + o->name() + "': " + std::string(op) + " takes neither a transform nor a position");
}

// The drone's roll is one in the returned number; 0 means no drone (below level 3, and at 6
// and 7 as well).
int droneRoll(int level) {
    if (level == 3) return 8;
    if (level == 4) return 5;
    return level == 5 ? 2 : 0;
}

int birdRoll(int level) {
    if (level <= 0) return 0;
    if (level == 1) return 20;
    if (level == 2) return 10;
    if (level == 3) return 5;
    return 2;
}

// The drone switches itself off beyond 55 m of the player, so it starts from a spawn point
// within reach of him: one at random of those between kDroneNear (it flies in, it does not
// appear over his head) and kDroneReach (well inside 55, as he runs on); the nearest one when
// none lies there.
constexpr float kDroneNear = 15.0f;
constexpr float kDroneReach = 40.0f;

bool withinDroneReach(const Transform& p, glm::vec3 player) {
    const float d = glm::distance(p.position(), player);
    return d >= kDroneNear && d <= kDroneReach;
}

Transform* droneStart(const std::vector<Transform*>& points, glm::vec3 player) {
    int inReach = 0;
    Transform* nearest = nullptr;
    for (Transform* p : points) {
        if (!p) continue;
        if (withinDroneReach(*p, player)) ++inReach;
        if (!nearest || glm::distance(p->position(), player) < glm::distance(nearest->position(), player))
            nearest = p;
    }
    if (inReach == 0) return nearest;
    int pick = Random::range(0, inReach);
    for (Transform* p : points)
        if (p && withinDroneReach(*p, player) && pick-- == 0) return p;
    return nearest;
}

} // namespace

void gameController::updateWantedLevel() {
    if (!tutorial_completed) return;
    int level = 0;
    for (float s : kLevelScores)
        if (score >= s) ++level;
    if (level == 0) {
        wanted_level = 0;
        return;
    }
    if (wanted_level == level - 1) enterWantedLevel(level);
    wanted_level = level;
    if (level <= 4) max_police = level;
}

void gameController::enterWantedLevel(int level) {
    if (level > 5) return;
    showWantedStar(level - 1);
    auto siren = [this] {
        if (soundController::sc) soundController::sc->playSound("sirene", playerPosition());
    };
    switch (level) {
    case 1:
        siren();
        break;
    case 2:
        startWave(kSwineWave, spawnZwijnen());
        siren();
        break;
    case 3:
        siren();
        startWave(kMoleWave, spawnMollen());
        spawnWormen();
        break;
    case 4:
        siren();
        spawnWormenBoog();
        startWave(kTrapWave, spawnBerenVallen());
        startWave(kBearWave, spawnBeren());
        break;
    case 5:
        siren();
        spawnMeteorieten();
        break;
    }
}

void gameController::showWantedStar(int index) {
    if (index < 0 || index >= int(wanted_stars.size()) || !wanted_stars[index]) return;
    wanted_stars[index]->gameObject().setActive(true);
    wanted_stars[index]->play("show");
}

void gameController::startWave(int slot, Routine wave) {
    stopRoutine(waves_[slot]);
    waves_[slot] = startRoutine(std::move(wave));
}

void gameController::spawnEnemy(Transform* pos) {
    if (!pos) return;
    if (guard_chance > 0.0f) {
        const int r = Random::range(0, 10);
        if (guard_chance >= float(r)) return;
    }
    if (wanted_level > 0 && tutorial_completed) {
        cleanUpPolice();
        if (police_active < std::min(wanted_level, kMaxPoliceOut)) spawnPolice(pos);
        pid = pid + 1 >= max_police ? 0 : pid + 1;
        rollDrone();
        rollBird();
        return;
    }
    // Only once the police step's panel has been closed: a spawner visited in the pause before
    // it would send an officer that the step's start takes back.
    if (tutorialPoliceStepOn()) {
        cleanUpPolice();
        spawnPolice(pos);
        pid = pid + 1 >= max_police ? 0 : pid + 1;
    }
}

void gameController::cleanUpPolice() {
    SceneObject* looker = policeLooker();
    if (!looker) return;
    for (size_t i = 0; i < politie.size() && i < politie_active.size(); ++i) {
        if (!politie_active[i] || !politie[i] || !policeLost(*politie[i], *looker)) continue;
        SceneObject* cop = politie[i];
        cop->setActive(false);
        politie_active[i] = false;
        countOffPolice(cop);
    }
}

SceneObject* gameController::policeLooker() const {
    return game_character ? game_character : char_obj ? &char_obj->gameObject() : nullptr;
}

// Far from the character and out of its view: what the clean-up takes off.
bool gameController::policeLost(SceneObject& cop, const SceneObject& looker) const {
    const glm::vec3 at = cop.transform().position();
    // The officer's own last measured distance; an officer without one is measured here.
    const std::optional<Value> measured = cop.field("distance");
    const std::optional<double> d = measured ? measured->asDouble() : std::nullopt;
    const float distance = d ? float(*d) : glm::length(at - looker.transform().position());
    return distance > kPoliceKeepDistance && !IsLookingAtObject(looker.transform(), at, kPoliceViewAngle);
}

// A knocked-down officer was counted off when he fell: each one comes off the count once. An
// officer who keeps that count himself ("countOff") decides; otherwise one who is down
// ("alive" false) has already been counted off.
void gameController::countOffPolice(SceneObject* cop) {
    if (hasOperation(cop, "countOff")) {
        callOn(cop, "countOff");
        return;
    }
    if (upright(*cop)) police_active = std::max(0, police_active - 1);
}

void gameController::spawnPolice(Transform* pos) {
    if (pid < 0 || pid >= int(politie.size()) || pid >= int(politie_active.size())) return;
    SceneObject* cop = politie[pid];
    if (!cop || politie_active[pid] || enemySpawn_cooldown) return;
    enemySpawn_cooldown = true;
    startRoutine(policeCooldown());
    cop->setActive(true);
    placeAt(cop, "resetAI", pos);
    politie_active[pid] = true;
    ++police_active;
}

Routine gameController::policeCooldown() {
    co_await waitRealSeconds(kPoliceCooldownSeconds);
    enemySpawn_cooldown = false;
}

// The step's start: the spawner's triggers ready (a visit in the pause before the panel has
// them resting) and the watch for a character nobody chases.
void gameController::armTutorialPolice() {
    callOn(tut_police_spawner, "showSpawners");
    stopRoutine(tutorialPoliceWatch_);
    tutorialPoliceWatch_ = startRoutine(tutorialPoliceWatch());
}

bool gameController::tutorialPoliceStepOn() const {
    return !tutorial_completed && tutorial_step >= 3 && wanted_level > 0 && gameActive;
}

// The police step ends only when the character is caught. Officers come from the set's spawner
// when the character runs at it; one who has nobody chasing him (he never went there, or knocked
// his officer down, or left him far behind out of sight) for kTutorialPoliceWait seconds gets
// one sent from the spawner, as a visit would (a lost officer is taken off first).
Routine gameController::tutorialPoliceWatch() {
    float idle = 0.0f;
    while (!tutorial_completed && tutorial_step == 3) {
        co_await waitSeconds(kTutorialPoliceTick);
        if (!tutorialPoliceStepOn()) continue;
        bool chased = false;
        if (SceneObject* looker = policeLooker())
            for (size_t i = 0; i < politie.size() && i < politie_active.size() && !chased; ++i)
                chased = politie_active[i] && politie[i] && politie[i]->activeSelf() && upright(*politie[i]) &&
                         !policeLost(*politie[i], *looker);
        idle = chased ? 0.0f : idle + kTutorialPoliceTick;
        if (idle < kTutorialPoliceWait) continue;
        idle = 0.0f;
        if (!callOn(tut_police_spawner, "spawnEnemy")) co_return; // a set without its spawner
    }
}

void gameController::rollDrone() {
    const int roll = droneRoll(wanted_level);
    if (roll == 0 || drone_active || !Drone || enemySpawnPoints.empty()) return;
    if (Random::range(0, roll) != 1) return;
    Transform* point = droneStart(enemySpawnPoints, playerPosition());
    if (!point) return;
    Drone->setActive(true);
    Drone->transform().setPosition(point->position());
    placeAt(Drone, "resetAI", point);
    drone_active = true;
}

void gameController::rollBird() {
    const int roll = birdRoll(wanted_level);
    if (roll == 0 || vogel_active || vogels.empty() || vogel_spawns.empty()) return;
    if (Random::range(0, roll) != 0) return;
    Transform* point = vogel_spawns[Random::range(0, int(vogel_spawns.size()))];
    if (vid < 0 || vid >= int(vogels.size())) vid = 0;
    SceneObject* bird = vogels[vid];
    vid = vid + 1 >= int(vogels.size()) ? 0 : vid + 1;
    if (!bird || !point) return;
    vogel_active = true;
    bird->setActive(true);
    bird->transform().setPositionAndRotation(point->position(), point->rotation());
    callOn(bird, "resetBird");
}

void gameController::disableDrone() {
    setActive(Drone, false);
    drone_active = false;
}

void gameController::resetEnemies() {
    for (RoutineHandle& w : waves_) stopRoutine(w);
    politie_active.assign(politie.size(), false);
    for (size_t i = 0; i < politie.size(); ++i) {
        if (!politie[i]) continue;
        politie[i]->setActive(false);
        politie[i]->setField("enemy_id", Value(int(i)));
    }
    police_active = 0;
    pid = 0;
    for (auto* pool : {&vogels, &wormen, &wormen_boog, &mollen})
        for (SceneObject* o : *pool) setActive(o, false);
    vogel_active = false;
    for (SceneObject* mat : spijkerMatten) callOn(mat, "resetObject");
    for (auto* pool : {&berenVallen, &meteorieten, &zwijnen, &beren})
        for (SceneObject* o : *pool) setActive(o, false);
    if (npcs) npcs->callOperation("resetNPC", {});
}

// --- waves ---

Routine gameController::animalWave(std::vector<SceneObject*> gameController::*pool, bool idle) {
    for (size_t i = 0; i < (this->*pool).size(); ++i) {
        SceneObject* animal = (this->*pool)[i];
        if (!animal) continue;
        animal->setActive(true);
        callOn(animal, "resetAI");
        if (idle) {
            // The animal's own animation when it shows one, else the first one on its body.
            const std::optional<Value> anim = animal->field("anim");
            Node* node = anim ? anim->asNode() : nullptr;
            const Value state[] = {Value("idle")};
            if (!node || !node->call("playState", state).ok)
                if (auto* a = animal->getComponentInChildren<Animator>(true); a && a->hasState("idle"))
                    a->play("idle");
        }
        co_await waitSeconds(0.2);
    }
}

Routine gameController::popInWave(std::vector<SceneObject*> gameController::*pool) {
    for (size_t i = 0; i < (this->*pool).size(); ++i) {
        SceneObject* o = (this->*pool)[i];
        if (!o) continue;
        o->setActive(true);
        startRoutine(scaleObject(&o->transform()));
        co_await waitSeconds(0.2);
    }
}

Routine gameController::spawnZwijnen() {
    return animalWave(&gameController::zwijnen, true);
}
Routine gameController::spawnBeren() {
    return animalWave(&gameController::beren, false);
}
Routine gameController::spawnMollen() {
    return popInWave(&gameController::mollen);
}
Routine gameController::spawnBerenVallen() {
    return popInWave(&gameController::berenVallen);
}

void gameController::spawnWormen() {
    for (SceneObject* o : wormen) setActive(o, true);
}

void gameController::spawnWormenBoog() {
    for (SceneObject* o : wormen_boog) setActive(o, true);
}

void gameController::spawnMeteorieten() {
    for (SceneObject* o : meteorieten) setActive(o, true);
}

// --- console ---

// The console names a spawn position; the spawn goes through one spawn point of the session's
// own, moved there.
Transform* gameController::consoleSpawnPoint(glm::vec3 at) {
    if (!consoleSpawnPoint_) consoleSpawnPoint_ = &scene().createObject("ConsoleSpawnPoint", &gameObject());
    consoleSpawnPoint_->transform().setPosition(at);
    return &consoleSpawnPoint_->transform();
}

void gameController::exposeWaves(FieldTable& t) {
    // The console names a place; the spawn goes through a spawn point there, as a spawner's would.
    t.op("spawnEnemy", [this](glm::vec3 at) { spawnEnemy(consoleSpawnPoint(at)); });
    // Waves keep their handles so the next run's reset can stop them.
    t.op("spawnZwijnen", [this] { startWave(kSwineWave, spawnZwijnen()); });
    t.op("spawnMollen", [this] { startWave(kMoleWave, spawnMollen()); });
    t.op("spawnBerenVallen", [this] { startWave(kTrapWave, spawnBerenVallen()); });
    t.op("spawnBeren", [this] { startWave(kBearWave, spawnBeren()); });
}
