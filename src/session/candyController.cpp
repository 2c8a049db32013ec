/*
 * Takes one piece of candy through pickup, hiding and return. kindOf is the table that gives each
 * kind its sugar, model and sound; start applies it, and pickupCandy uses the sugar for score and
 * progress. A pickup turns the collider off and starts resetCandy, which hides the mesh and later
 * calls showAgain; resetCandyTut takes the same way back without the wait. reset_ holds the return
 * that a pickup started.
 */
#include "session/candyController.h"

#include "platform/animation/Animator.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/soundController.h"

using namespace tp;

candyController::Kind candyController::kindOf(candy_Type type) {
    switch (type) {
    case candy_Type::lolly:
        return {10.0f, 0, "hap"};
    case candy_Type::chocolate:
        return {20.0f, 1, "mm"};
    case candy_Type::energy_drink:
        return {20.0f, 2, "slurp"};
    case candy_Type::candy_cane:
        return {10.0f, 3, "hap"};
    case candy_Type::donut:
        return {20.0f, 4, "mm"};
    case candy_Type::ijsje:
        // Models 6 and 5 are swapped against the enum order here, so meshes must be filled by this
        // table's index and not by candy_Type.
        return {20.0f, 6, "slurp"};
    case candy_Type::gummibeer:
        return {10.0f, 5, "hap"};
    // The cake has its own clip; a name the sound service does not know would play the charge
    // sound instead.
    case candy_Type::taart:
        return {40.0f, 7, "mm_taart"};
    }
    return {10.0f, 0, "hap"};
}

candy_Type candyController::kindFromName(std::string_view name, bool& ok) {
    static constexpr std::string_view names[kKinds] = {"lolly", "chocolate", "energy_drink", "candy_cane",
                                                       "donut", "ijsje",     "gummibeer",    "taart"};
    ok = true;
    // The index becomes the enum value, so names must keep the order of candy_Type.
    for (int i = 0; i < kKinds; ++i)
        if (names[i] == name) return candy_Type(i);
    ok = false;
    return candy_Type::lolly;
}

Animator* candyController::anim() const {
    return gameObject().getComponent<Animator>();
}

void candyController::awake() {
    startPos = transform().position();
    if (!col) col = gameObject().getComponent<Collider>();
    if (Animator* a = anim()) a->play("spawn");
    if (pc) pc->play();
}

void candyController::onEnable() {
    if (pc) pc->play();
}

void candyController::start() {
    if (pc) pc->play();
    applyKind();
}

void candyController::applyKind() {
    const Kind k = kindOf(candy);
    sugar_amount = k.sugar;
    if (candy_mesh && meshes[size_t(k.mesh)]) candy_mesh->setMesh(meshes[size_t(k.mesh)]);
}

bool candyController::available() const {
    return col && col->enabled() && candy_mesh && candy_mesh->gameObject().activeSelf();
}

void candyController::pickupCandy() {
    // This makes available() false at once, although the mesh stays shown for another half second.
    if (col) col->setEnabled(false);
    if (pc) pc->stop();
    gameController* g = gameController::ggc;
    int extra = 0;
    if (g && g->candy_chance > 0.0f) {
        const int r = Random::range(0, 10);
        // A chance of 3 wins on draws 0 to 3. Draw 0 would also satisfy a chance of 0, which is
        // why the outer test excludes it.
        if (g->candy_chance >= float(r)) {
            Log::line("EXTRA CHARGE!");
            extra = 10;
        }
    }
    // The extra 10 goes into the score only: a candy with 20 sugar passes 30 here and sugar_amount
    // stays 20.
    if (g) g->increaseScore(extra + int(sugar_amount), transform().position());
    if (Animator* a = anim()) a->play("pickup");
    if (progressController* p = progressController::pgc) {
        p->checkMission("candy");
        // Counts in units of 10 sugar: a donut adds 2, the cake 4.
        p->candy_collected += int(sugar_amount / 10.0f);
    }
    if (soundController::sc) soundController::sc->playSoundPlayer(std::string(kindOf(candy).sound));
    stopRoutine(reset_);
    reset_ = startRoutine(resetCandy());
}

Routine candyController::resetCandy() {
    co_await waitSeconds(0.5);
    if (candy_mesh) candy_mesh->gameObject().setActive(false);
    co_await waitSeconds(kRespawnSeconds);
    showAgain();
}

void candyController::resetCandyTut() {
    // Without this, a routine still in its first half second would hide the candy just shown.
    stopRoutine(reset_);
    showAgain();
}

void candyController::showAgain() {
    if (candy_mesh) {
        candy_mesh->gameObject().setActive(true);
        candy_mesh->transform().setLocalScale(glm::vec3(1.0f));
    }
    transform().setPosition(startPos);
    transform().setLocalScale(glm::vec3(1.0f));
    if (Animator* a = anim()) a->play("spawn");
    if (col) col->setEnabled(true);
    if (pc) pc->play();
}

void candyController::expose(FieldTable& t) {
    t.computed("available", [this] { return Value(available()); });
}
