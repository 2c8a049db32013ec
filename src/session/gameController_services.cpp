// The session controller's calls into the sound service and the analytics service.
#include "session/gameController.h"

#include "platform/services/Analytics.h"
#include "platform/audio/AudioSource.h"
#include "session/soundController.h"

using namespace tp;

// Hands music fades to the sound controller and run events to analytics. A fade whose controller
// or track is missing is dropped; any other runs as a routine of this object.
void gameController::fadeMusic(MusicTrack track, bool fadeIn) {
    soundController* sc = soundController::sc;
    if (!sc) return;
    AudioSource* source = track == MusicTrack::Intro ? sc->intro_muziek : sc->game_muziek;
    if (!source) return;
    startRoutine(fadeIn ? sc->fadeInMuziek(source) : sc->fadeOutMuziek(source));
}

void gameController::onStartAnalytics() { Analytics::initialise(); }
void gameController::analyticsLevelStart() { Analytics::levelStart("World 1"); }
void gameController::analyticsLevelComplete(const std::string& death) {
    // Sends score as it stands at the call, so this has to run before the score is reset.
    Analytics::levelComplete("World 1", score, death);
}
void gameController::analyticsLevelQuit() { Analytics::levelQuit("World 1"); }
