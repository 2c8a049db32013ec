#pragma once
// One seedable generator for all game randomness (xoshiro128** with splitmix seeding), so the
// same seed and inputs give the same run on every machine.
#include <cstdint>
#include <glm/vec3.hpp>

namespace tp {

class Random {
public:
    static void seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    // Uniform point inside the unit sphere.
    static glm::vec3 insideUnitSphere();
    static uint32_t nextU32();

private:
    static inline uint32_t state_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
};

} // namespace tp
