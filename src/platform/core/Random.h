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
    // Bumped by every seed(): a RandomStream re-seeds itself when it sees a new one.
    static uint64_t seedGeneration() { return generation_; }
    static uint64_t lastSeed() { return seed_; }

private:
    friend class RandomStream;
    static void seedState(uint32_t (&state)[4], uint64_t seed);
    static uint32_t next(uint32_t (&state)[4]);
    static inline uint32_t state_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
    static inline uint64_t seed_ = 0;
    static inline uint64_t generation_ = 0;
};

// A sequence of its own for one kind of draw, seeded from Random's seed and a salt, so that
// adding or removing draws of that kind does not shift the shared sequence every other system
// reads (a run with the same seed and inputs stays the same run). Main thread only.
class RandomStream {
public:
    explicit RandomStream(uint64_t salt) : salt_(salt) {}
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);

private:
    uint64_t salt_;
    uint64_t generation_ = ~0ull;
    uint32_t state_[4] = {};
};

} // namespace tp
