/*
 * Emits, moves and lists the particles of one effect, drawing its random numbers from a private
 * seeded stream. play() opens an emission cycle; each simulate() call spawns what falls due in its
 * time step, then ages and moves the whole pool, and appendBillboards() turns the pool into quads.
 * stop() ends only the emission, so live particles finish their lives. Enabled systems sit in a
 * shared registry, where a disabled one leaves a null until compactRegistry() runs.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace tp {
namespace {

constexpr float kGravity = -9.81f;
constexpr float kPi = 3.14159265358979f;
uint32_t g_seedCounter = 0x1234567u;
bool g_dirty = false;

// Holds the end keys' values outside their range and blends linearly between neighbours: with
// scale 1 at 0.2 and 3 at 0.6, t = 0.3 is a quarter of the way and gives 1.5.
template <class Key, class T, class Get>
T sampleOverLife(const std::vector<Key>& keys, float t, T fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().t) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].t) continue;
        const float span = keys[i].t - keys[i - 1].t;
        const float f = span > 0.0f ? (t - keys[i - 1].t) / span : 1.0f;
        return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
    }
    return get(keys.back());
}

} // namespace

std::vector<ParticleSystem*>& ParticleSystem::registry() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}

void ParticleSystem::compactRegistry() {
    if (!g_dirty) return;
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), nullptr), r.end());
    g_dirty = false;
}

ParticleSystem::~ParticleSystem() {
    if (registered_) onDisable();
}

// Seeded on first use rather than in awake, so a seed set after adding the component counts.
void ParticleSystem::seedOnce() {
    if (seeded_) return;
    seeded_ = true;
    // Systems without a seed step a shared counter, so their streams depend on the order in which
    // they first play or emit.
    rng_ = settings.seed ? settings.seed : (g_seedCounter = g_seedCounter * 1664525u + 1013904223u);
    // Xorshift never leaves zero, so a zero state would make random01() return 0 forever.
    if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::awake() {
    ensurePool();
    if (settings.playOnAwake) play();
}

void ParticleSystem::onEnable() {
    if (registered_) return;
    registry().push_back(this);
    registered_ = true;
}

void ParticleSystem::onDisable() {
    if (!registered_) return;
    auto& r = registry();
    auto it = std::find(r.begin(), r.end(), this);
    // Blanked, not erased, so the other entries keep their places for a loop over the registry;
    // such a loop must skip nulls.
    if (it != r.end()) *it = nullptr;
    g_dirty = true;
    registered_ = false;
}

void ParticleSystem::ensurePool() {
    const size_t want = size_t(std::max(settings.maxParticles, 0));
    if (particles_.capacity() < want) particles_.reserve(want);
}

void ParticleSystem::play() {
    // A running loop is left alone, while a one-shot restarts its cycle; particles already alive
    // stay in both cases.
    if (settings.looping && emitting_) return;
    seedOnce();
    ensurePool();
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    emitting_ = true;
}

void ParticleSystem::stop() {
    emitting_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

float ParticleSystem::random01() {
    // xorshift32: each system draws from its own stream so effects never shift game randomness.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is in [0, 1) and never rounds up to 1.
    return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

glm::vec3 ParticleSystem::randomUnitVector() {
    const float z = randomRange(-1.0f, 1.0f);
    const float a = randomRange(0.0f, 2.0f * kPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleSystem::spawnOne(const glm::vec3& origin, const glm::quat& rotation) {
    if (particles_.size() >= size_t(std::max(settings.maxParticles, 0))) return;
    glm::vec3 offset(0.0f), dir(0.0f, 0.0f, 1.0f);
    switch (settings.shape) {
    case EmitShape::Point:
        dir = randomUnitVector();
        break;
    case EmitShape::Sphere:
        dir = randomUnitVector();
        // The cube root fills the volume evenly; without it particles would crowd at the centre. A
        // draw of 0.125 lands at half the radius.
        offset = dir * settings.radius * std::cbrt(random01());
        break;
    case EmitShape::Cone: {
        const float spread = std::tan(glm::radians(std::clamp(settings.coneAngle, 0.0f, 89.0f)));
        const float a = randomRange(0.0f, 2.0f * kPi);
        const float r = std::sqrt(random01());
        const glm::vec2 disc(std::cos(a) * r, std::sin(a) * r);
        offset = glm::vec3(disc * settings.radius, 0.0f);
        // Uses the same disc point as the offset, so particles fan out: the centre goes straight
        // along +z and the rim leans by the full cone angle.
        dir = glm::normalize(glm::vec3(disc * spread, 1.0f));
        break;
    }
    }
    Particle p;
    const glm::vec3 localPos = offset;
    const glm::vec3 localVel = dir * randomRange(settings.speedMin, settings.speedMax);
    p.position = settings.worldSpace ? origin + rotation * localPos : localPos;
    p.velocity = settings.worldSpace ? rotation * localVel : localVel;
    p.color = glm::mix(settings.startColor, settings.startColorAlt, random01());
    p.age = 0.0f;
    // Kept above zero because appendBillboards() divides by it.
    p.lifetime = std::max(randomRange(settings.lifetimeMin, settings.lifetimeMax), 1e-3f);
    p.size = randomRange(settings.sizeMin, settings.sizeMax);
    particles_.push_back(p);
}

void ParticleSystem::emit(int count) {
    seedOnce();
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    const glm::quat rotation = t.rotation();
    for (int i = 0; i < count; ++i) spawnOne(origin, rotation);
}

// The range leaves out its end, so a burst on the border between two steps fires once; closed
// takes the end in, for a burst at the very end of a one-shot.
void ParticleSystem::emitCycle(float from, float to, bool closed) {
    int n = 0;
    for (const ParticleBurst& b : settings.bursts)
        if (b.time >= from && (b.time < to || (closed && b.time <= to))) n += b.count;
    rateCarry_ += settings.rateOverTime * (to - from);
    const int fromRate = int(rateCarry_);
    // The fraction is carried over: 10 per second at 0.016 s adds 0.16 a step, so the seventh step
    // reaches 1.12, emits one and keeps 0.12.
    rateCarry_ -= float(fromRate);
    if (n + fromRate > 0) emit(n + fromRate);
}

void ParticleSystem::simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    if (emitting_) {
        const float duration = std::max(settings.duration, 1e-3f);
        const float from = cycleTime_;
        const float to = from + dt;
        if (to < duration) {
            emitCycle(from, to, false);
            cycleTime_ = to;
        } else if (!settings.looping) {
            emitCycle(from, duration, true);
            cycleTime_ = duration;
            emitting_ = false;
        } else {
            emitCycle(from, duration, false);
            cycleTime_ = std::fmod(to - duration, duration);
            emitCycle(0.0f, cycleTime_, false);
        }
    }
    const glm::vec3 gravity(0.0f, kGravity * settings.gravityModifier * dt, 0.0f);
    // Clamped so that strong drag or a long step halts a particle instead of reversing it: drag 2
    // over 0.6 s would give -0.2.
    const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays, so that one is updated next; the pool's
            // order is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
}

// Adds to out without clearing it, so several systems can share one list.
void ParticleSystem::appendBillboards(std::vector<ParticleQuad>& out) const {
    const bool local = !settings.worldSpace;
    const glm::mat4 toWorld = local ? transform().worldMatrix() : glm::mat4(1.0f);
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        const glm::vec4 tint = sampleOverLife(settings.colorOverLife, t, glm::vec4(1.0f),
                                              [](const ColorKey& k) { return k.color; });
        const float scale =
            sampleOverLife(settings.sizeOverLife, t, 1.0f, [](const SizeKey& k) { return k.scale; });
        const glm::vec3 pos = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
        out.push_back(ParticleQuad{pos, p.size * scale, p.color * tint});
    }
}

void ParticleSystem::expose(FieldTable& t) {
    t.op("play", [this]() { play(); });
    t.op("stop", [this]() { stop(); });
    t.op("clear", [this]() { clear(); });
    t.computed("particleCount", [this] { return Value(int64_t(particles_.size())); });
    t.computed("isPlaying", [this] { return Value(isPlaying()); });
}

} // namespace tp
