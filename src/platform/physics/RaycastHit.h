#pragma once
#include <glm/vec3.hpp>

namespace tp {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider belongs to, if any
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Whether queries report trigger volumes.
enum class QueryTriggers { Ignore, Collide };

constexpr unsigned kAllLayers = 0xffffffffu;

} // namespace tp
