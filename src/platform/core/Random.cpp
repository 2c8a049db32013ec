/*
 * Draws repeatable random numbers from a 128-bit state filled from one 64-bit seed. Random's draws
 * advance a single shared state, so each draw shifts the ones after it. A RandomStream advances
 * its own state and takes only the seed and generation from Random.
 */
#include "platform/core/Random.h"

namespace tp {
namespace {
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::seedState(uint32_t (&state)[4], uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = splitmix(x), b = splitmix(x);
    state[0] = uint32_t(a);
    state[1] = uint32_t(a >> 32);
    state[2] = uint32_t(b);
    state[3] = uint32_t(b >> 32);
    // next() can never leave an all-zero state: it would return 0 forever.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

void Random::seed(uint64_t seed) {
    seedState(state_, seed);
    seed_ = seed;
    ++generation_;
}

uint32_t Random::nextU32() { return next(state_); }

uint32_t Random::next(uint32_t (&state)[4]) {
    uint32_t* s = state;
    const uint32_t result = rotl(s[1] * 5, 7) * 9;
    // Taken before s[1] changes below; s[2] needs the old value.
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

namespace {
// Multiply-shift keeps the bias far below anything a game can see.
int scaled(uint32_t bits, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span of two ints can exceed an int. For 5 to 8 with bits
    // 0x80000000, span is 3, r is 1 and the result 6.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    const uint64_t r = (uint64_t(bits) * span) >> 32;
    return int(int64_t(minInclusive) + int64_t(r));
}
} // namespace

int Random::range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the shared sequence does not move.
    if (maxExclusive <= minInclusive) return minInclusive;
    return scaled(nextU32(), minInclusive, maxExclusive);
}

int RandomStream::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // generation_ starts at a value different from Random's initial 0, so the first draw seeds as
    // well. Streams with equal salts give equal sequences.
    if (generation_ != Random::generation_) {
        Random::seedState(state_, Random::seed_ ^ (salt_ * 0x9E3779B97F4A7C15ull));
        generation_ = Random::generation_;
    }
    return scaled(Random::next(state_), minInclusive, maxExclusive);
}

// 24 bits fit a float exactly, and dividing by 2^24 - 1 lets the largest draw reach 1.0.
float Random::value() { return float(nextU32() >> 8) / float((1u << 24) - 1); }

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

glm::vec3 Random::insideUnitSphere() {
    // Points in the cube's corners are rejected to keep the density even, so the number of draws
    // varies from call to call.
    for (;;) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

} // namespace tp
