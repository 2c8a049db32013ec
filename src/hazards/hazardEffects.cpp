/*
 * Forwards hazard feedback to the shared services; sound and particle calls test their static
 * instance each time because it may be null, while shake passes straight on.
 */
#include "hazards/hazardEffects.h"

#include "player/CameraShake.h"
#include "player/particleController.h"
#include "session/soundController.h"

namespace hazards {

void shake(float magnitude, float seconds) { CameraShake::Shake(magnitude, seconds); }

void animalSound(const std::string& name, glm::vec3 at) {
    if (soundController::sc) soundController::sc->playAnimalSound(name, at);
}

void rockBurst(glm::vec3 at) {
    if (particleController::pc) particleController::pc->spawnRockExplode(at);
}

void smokePuff(glm::vec3 at) {
    if (particleController::pc) particleController::pc->smokePuf(at);
}

} // namespace hazards
