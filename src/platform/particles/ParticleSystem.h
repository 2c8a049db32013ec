#pragma once
// A particle emitter on a scene object. play() starts an emission cycle (bursts and rate) from
// its start; stop() ends emission and lets the particles live out their lives; clear() removes
// them at once. Particles come from a pool sized when playing, so simulating allocates nothing.
// Advanced by the ParticleSystems scene system while active. Main thread only.
//
//   auto& fx = obj.addComponent<ParticleSystem>();
//   fx.settings.bursts = {{0.0f, 40}};
//   fx.settings.gravityModifier = 1.0f;
//   fx.transform().setPosition(hit); fx.clear(); fx.play();
#include "platform/core/Component.h"
#include "platform/particles/ParticleQuad.h"
#include "platform/particles/ParticleSettings.h"

#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace tp {

class ParticleSystem : public Component {
  public:
    ~ParticleSystem() override;
    ParticleSettings settings;
    bool useUnscaledTime = false;

    // Starts an emission cycle from its start; a looping system already emitting goes on as is.
    void play();
    void stop();
    void clear();
    // Emits count particles now (pool permitting).
    void emit(int count);

    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    float cycleTime() const { return cycleTime_; }

    void warmUp() override { ensurePool(); }
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void expose(FieldTable& t) override;

    // Called by ParticleSystems: one step of dt seconds, then this system's billboards appended.
    void simulate(float dt);
    void appendBillboards(std::vector<ParticleQuad>& out) const;

    // Systems active and enabled, in order of enabling; removed entries are null until compacted.
    static std::vector<ParticleSystem*>& registry();
    static void compactRegistry();

  private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec4 color;
        float age;
        float lifetime;
        float size;
    };
    void ensurePool();
    void seedOnce();
    void emitCycle(float from, float to, bool closed);
    void spawnOne(const glm::vec3& origin, const glm::quat& rotation);
    float random01();
    float randomRange(float a, float b) { return a + (b - a) * random01(); }
    glm::vec3 randomUnitVector();

    std::vector<Particle> particles_;
    uint32_t rng_ = 0;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
    bool emitting_ = false;
    bool registered_ = false;
    bool seeded_ = false;
};

} // namespace tp
