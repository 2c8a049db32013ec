#pragma once
// The feedback every hazard gives through the game's shared services: camera shake, sounds and
// particle bursts. Each call does nothing when its service is absent (a bare test scene).
// Main thread only.
#include <glm/vec3.hpp>

#include <string>

namespace hazards {

void shake(float magnitude, float seconds);
void animalSound(const std::string& name, glm::vec3 at);
void rockBurst(glm::vec3 at);
void smokePuff(glm::vec3 at);

} // namespace hazards
