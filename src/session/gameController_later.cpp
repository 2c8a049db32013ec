// Operations whose full behaviour belongs to parts of the game that arrive later (wardrobe,
// high scores, analytics). Each keeps the run consistent now and is filled in where its part
// lands.
#include "session/gameController.h"

#include "highscores/highScoreController.h"
#include "progression/progressController.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

using namespace tp;
using namespace session;


void gameController::setScoreTitleY(float y) {
    if (auto* r = score_pos->getComponent<RectTransform>()) r->setLocalPosition({0.0f, y});
}

void gameController::setSprite(SceneObject* o, const Sprite* sprite) {
    if (!o || !sprite) return;
    if (auto* img = o->getComponent<Image>()) img->sprite = *sprite;
}

// The wardrobe's second cloth colour tints the helmets; without a wardrobe they keep their own.
std::optional<glm::vec4> gameController::helmetColor() const { return std::nullopt; }

void gameController::wardrobeCheckEquipped() {
    if (cc) cc->checkEquipeditems();
}
void gameController::wardrobeSetAspectRatio() {
    if (cc) cc->setAspectRatio();
}
void gameController::wardrobeResetContainers() {
    if (cc) cc->resetContainers();
}
void gameController::wardrobeHideColors() {
    if (cc) cc->hideColors();
}
void gameController::wardrobeCheckBadges() {
    if (cc) cc->checkBadges();
}
void gameController::wardrobeResetRotation() {
    if (cc) cc->startRoutine(cc->resetRotation());
}
void gameController::highScoresStartLoad() {
    if (hs) hs->StartScoreLoad();
}

void gameController::highScoresSubmit() {
    if (hs) hs->SubmitScore();
}
void gameController::progressLoadObjectives() {
    if (progressController* p = progressController::pgc) p->loadObjectives();
}
