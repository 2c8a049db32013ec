// Temporary: replaced by gameController_services.cpp once the sound and analytics services land.
#include "session/gameController.h"
void gameController::fadeMusic(MusicTrack, bool) {}
void gameController::onStartAnalytics() {}
void gameController::analyticsLevelStart() {}
void gameController::analyticsLevelComplete(const std::string&) {}
void gameController::analyticsLevelQuit() {}
