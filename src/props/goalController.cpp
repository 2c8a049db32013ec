/*
 * Rewards a thrown body whose main bone enters the goal's trigger. onTriggerEnter filters by bone
 * name and by whether the owner is still up, then looks for a person, an animal or a policeman
 * behind the bone. An owner that has not scored yet gets the football or basket reward and is then
 * told through scorePlayer. A basket also switches its collider off, and a timed routine held in
 * rest_ switches it on again.
 */
#include "props/goalController.h"

#include "actors/AIController.h"
#include "actors/ragDollController.h"
#include "actors/ragDollParent.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/CameraShake.h"
#include "player/particleController.h"
#include "progression/progressController.h"
#include "session/gameController.h"

using namespace tp;

namespace {

constexpr int kBear = 1;

// Other parts of the same body fail this test, so their touching the volume does nothing.
bool isMainBone(const std::string& name) {
    return name == "mixamorig_Hips" || name == "Joint_2_2" || name == "Joint_2";
}

// The animal owner is reached by its exposed fields and operations. A bear never counts in a
// football goal.
bool animalCounts(Component* animal, bool basket) {
    if (!animal) return false;
    const std::optional<Value> scored = animal->fields().get("goal_scored");
    // A missing or non-boolean goal_scored gives a null pointer here and counts as not scored yet.
    const bool* s = scored ? scored->asBool() : nullptr;
    if (s && *s) return false;
    const std::optional<Value> kind = animal->fields().get("animal");
    const std::optional<int64_t> k = kind ? kind->asInt() : std::nullopt;
    // A basket takes any kind; a football goal turns down kind 1 only, so an animal whose kind
    // cannot be read still counts.
    return basket || !(k && *k == kBear);
}

// The attribute switches off the sanitizer's dynamic type check inside this function; policeScored
// does the same for its call.
[[gnu::no_sanitize("vptr")]] bool policeCounts(const AIController* p) {
    return p && !p->goal_scored;
}
[[gnu::no_sanitize("vptr")]] void policeScored(AIController* p) {
    p->scorePlayer();
}

// Confetti goes up at the goal while the score banner shows at the body. Each controller is
// optional: without a game controller the mission and effects still happen, but no points are
// given.
void celebrate(glm::vec3 confettiAt, glm::vec3 bannerAt, int points, const char* title, const char* mission) {
    if (progressController* p = progressController::pgc) p->checkMission(mission);
    CameraShake::Shake(0.3f, 0.2f);
    if (particleController* fx = particleController::pc) fx->spawnConfetti(confettiAt);
    if (gameController* g = gameController::ggc) {
        g->increaseScore(points, bannerAt);
        g->showScoreTitle(title, points);
    }
}

} // namespace

void goalController::start() {
    if (!col) col = gameObject().getComponent<Collider>();
}

// The rest routine died with the object: without this a basket could stay switched off.
void goalController::onEnable() {
    readyForRun();
}

void goalController::readyForRun() {
    stopRoutine(rest_);
    // onEnable can run before start, so the collider is looked up here as well.
    if (!col) col = gameObject().getComponent<Collider>();
    if (col) col->setEnabled(true);
}

void goalController::scoreGoal(glm::vec3 pos) {
    const gameController* g = gameController::ggc;
    const int points = g && g->pp_football_head ? 1000 : 500;
    celebrate(transform().position(), pos, points, "football", "goal");
}

void goalController::scoreBasket(glm::vec3 pos) {
    celebrate(transform().position(), pos, 500, "basketball", "score");
    if (col) col->setEnabled(false);
    // An earlier wait left running would switch the volume on before this basket's full 2 s are
    // over.
    stopRoutine(rest_);
    rest_ = startRoutine(resetCollider());
}

Routine goalController::resetCollider() {
    co_await waitSeconds(kBasketRestSeconds);
    if (col) col->setEnabled(true);
}

void goalController::onTriggerEnter(Collider& other) {
    SceneObject& o = other.gameObject();
    if (!isMainBone(o.name())) return;
    ragDollParent* bone = o.getComponent<ragDollParent>();
    // Someone walking upright through the net has not been thrown there.
    if (!bone || bone->ownerAlive()) return;
    const glm::vec3 pos = o.transform().position();
    if (ragDollController* p = bone->parent; p && !p->goal_scored) {
        isBasket() ? scoreBasket(pos) : scoreGoal(pos);
        p->scorePlayer();
    }
    if (Component* a = bone->parent_animal; animalCounts(a, isBasket())) {
        isBasket() ? scoreBasket(pos) : scoreGoal(pos);
        a->callOperation("scorePlayer", {});
    }
    if (AIController* p = bone->parent_police; policeCounts(p)) {
        isBasket() ? scoreBasket(pos) : scoreGoal(pos);
        policeScored(p);
    }
}

void goalController::expose(FieldTable& t) {
    t.op("scoreGoal", [this](glm::vec3 pos) { scoreGoal(pos); });
    // Called as an operation, this starts a fresh wait: the collider comes on 2 s later, not at
    // once.
    t.op("resetCollider", [this]() {
        stopRoutine(rest_);
        rest_ = startRoutine(resetCollider());
    });
}
