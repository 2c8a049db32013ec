#include "session/gameController.h"

using namespace tp;

void gameController::showHome() {}
void gameController::uiPlayGame() {}
void gameController::startGame() {}
void gameController::resetGame() {}
void gameController::GameOver(const std::string& death) {}
void gameController::showEscapeBtn() {}
void gameController::escapePolice() {}
void gameController::hideEscapeBtn() {}
void gameController::tryAgain() {}
void gameController::quitGame() {}
void gameController::pauseGame() {}
void gameController::resumeGame() {}
void gameController::quitGame_pause() {}
void gameController::hideGetUp() {}
void gameController::showCustomize() {}
void gameController::hideCustomize() {}
void gameController::showHighScores() {}
void gameController::showSettings() {}
void gameController::showShop() {}
void gameController::showCredits() {}
void gameController::showObjectives() {}
void gameController::hidePopup() {}
void gameController::increaseScore(int amount, glm::vec3 score_pos) {}
void gameController::showScoreTitle(const std::string& sport, int points) {}
tp::Routine gameController::scaleObject(tp::Transform* obj) { co_return; }
void gameController::updateWantedLevel() {}
void gameController::resetEnemies() {}
void gameController::resetCharge() {}
void gameController::loadSettings() {}
void gameController::loadTutorial() {}
void gameController::useActivePowerup() {}
void gameController::hideHelpPopup(int index) {}
void gameController::awake() {}
void gameController::start() {}
void gameController::expose(tp::FieldTable& t) {}
tp::Routine gameController::gameOverCleanup() { co_return; }
tp::Routine gameController::menuRoutine() { co_return; }
tp::Routine gameController::customizeRoutine() { co_return; }
tp::Routine gameController::resetComboAfter(float seconds) { co_return; }
void gameController::showPopup(int entry, const std::string& name) {}
void gameController::setCameras(bool menu) {}
