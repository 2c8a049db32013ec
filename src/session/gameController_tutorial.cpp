// The tutorial's flow between its steps.
#include "session/gameController.h"

#include "platform/core/Time.h"
#include "platform/storage/Prefs.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

using namespace tp;
using namespace session;

Routine gameController::completeTutorialStep() {
    ++tutorial_step;
    co_return;
}

void gameController::showMissionsTut() {
    Time::setTimeScale(0.0f);
    setActive(helpPanel(13), true);
    if (tutorial_completed) Prefs::instance().setInt(prefKeys::tutorial_missions, 1);
}
