#pragma once
// How one particle system emits and moves its particles. Set before play(); changing the pool
// size (maxParticles) takes effect on the next play(). Values are in seconds, world units and
// degrees.
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace tp {

struct ParticleBurst {
    float time = 0.0f; // seconds into the emission cycle
    int count = 10;
};

enum class EmitShape { Point, Sphere, Cone };

struct ColorKey {
    float t = 0.0f; // 0 at birth, 1 at death
    glm::vec4 color{1.0f};
};

struct SizeKey {
    float t = 0.0f;
    float scale = 1.0f;
};

struct ParticleSettings {
    float duration = 1.0f; // length of one emission cycle
    bool looping = false;
    bool playOnAwake = false;
    int maxParticles = 200;

    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
    float speedMin = 5.0f, speedMax = 5.0f;
    float sizeMin = 0.5f, sizeMax = 0.5f;
    glm::vec4 startColor{1.0f};
    glm::vec4 startColorAlt{1.0f}; // each particle picks a random blend of the two start colours
    float gravityModifier = 0.0f;  // times the standard gravity (0, -9.81, 0)
    float drag = 0.0f;             // fraction of velocity lost per second

    float rateOverTime = 0.0f; // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    EmitShape shape = EmitShape::Sphere;
    float radius = 0.5f;     // sphere radius, or the cone's base radius
    float coneAngle = 25.0f; // half-angle around the object's forward (+z)

    // Multiplies the start colour / size over each particle's life, keys in increasing t; empty
    // means constant.
    std::vector<ColorKey> colorOverLife;
    std::vector<SizeKey> sizeOverLife;

    // World space: particles stay where they were emitted when the object moves. Local space:
    // they move with it.
    bool worldSpace = true;
    uint32_t seed = 0; // 0: a seed of its own, fixed by creation order
};

} // namespace tp
