// Temporary: replaced by playerController_services.cpp once the camera shake, sound and effect
// services land.
#include "player/playerController.h"
void playerController::shake(float, float) {}
void playerController::playerSound(const std::string&) {}
void playerController::splashAt(const glm::vec3&) {}
