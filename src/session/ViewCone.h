#pragma once
// The view-cone test shared by the spawn points, the pedestrians and the police clean-up: true
// when the target lies within angle degrees (full cone) of the looker's forward direction,
// measured the game's way: (1 - forward . d) * 90 <= min(angle, 359.9999) / 2, d the unit
// direction to the target. A target at the looker's own position counts as seen.
#include <glm/vec3.hpp>

namespace tp {
class Transform;
}

bool IsLookingAtObject(const tp::Transform& looker, glm::vec3 targetPos, float angle);
