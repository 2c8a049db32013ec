#pragma once
// Surface response of a collider. Two touching surfaces use the average of their values.
namespace tp {

struct PhysicsMaterial {
    float friction = 0.6f;   // 0 ice .. 1 rubber
    float bounciness = 0.0f; // 0 no bounce .. 1 keeps all speed
};

} // namespace tp
