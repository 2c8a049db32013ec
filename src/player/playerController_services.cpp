// The player's feedback through the camera shake, the sound service and the effects service.
#include "player/CameraShake.h"
#include "player/particleController.h"
#include "player/playerController.h"
#include "session/soundController.h"

void playerController::shake(float magnitude, float seconds) { CameraShake::Shake(magnitude, seconds); }

void playerController::playerSound(const std::string& name) {
    if (soundController::sc) soundController::sc->playSoundPlayer(name);
}

void playerController::splashAt(const glm::vec3& position) {
    if (particleController::pc) particleController::pc->spawnSplash(position);
}

void playerController::sound(const std::string& name, const glm::vec3& position) {
    if (soundController::sc) soundController::sc->playSound(name, position);
}
