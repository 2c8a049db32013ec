// 5,000 live particles (ten effects of 500) simulated and gathered as billboards, one frame.
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystems.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tp;

void particles5000(benchmark::State& state) {
    Scene scene;
    ParticleSystems systems;
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = scene.createObject("fx" + std::to_string(i));
        o.transform().setPosition(glm::vec3(float(i) * 3.0f, 0, 0));
        auto& ps = o.addComponent<ParticleSystem>();
        ParticleSettings& s = ps.settings;
        s.looping = true;
        s.maxParticles = 500;
        // Lifetimes average one second, so this rate asks for about 1000 live particles per
        // effect, twice the limit of 500.
        s.rateOverTime = 1000.0f; // more than the pool holds: it stays full
        s.lifetimeMin = 0.8f;
        s.lifetimeMax = 1.2f;
        s.speedMin = 2.0f;
        s.speedMax = 6.0f;
        s.gravityModifier = 1.0f;
        s.drag = 0.5f;
        // Five effects of each shape, so both emission paths are in the measurement.
        s.shape = i % 2 ? EmitShape::Cone : EmitShape::Sphere;
        s.colorOverLife = {
            {0.0f, glm::vec4(1)}, {0.7f, glm::vec4(1, 0.8f, 0.2f, 1)}, {1.0f, glm::vec4(1, 1, 1, 0)}};
        s.sizeOverLife = {{0.0f, 0.2f}, {0.3f, 1.0f}, {1.0f, 0.0f}};
        ps.play();
    }
    // Two simulated seconds, longer than the 1.2 s maximum lifetime, so timing starts with full
    // pools and particles of mixed ages.
    for (int i = 0; i < 120; ++i) systems.animate(scene, 1.0f / 60.0f);
    for (auto _ : state) {
        systems.animate(scene, 1.0f / 60.0f);
        benchmark::DoNotOptimize(systems.billboards().data());
    }
    // Taken from the billboards of the last frame rather than from the settings, so a pool that is
    // not full shows up here.
    state.counters["particles"] = double(systems.billboards().size());
}
BENCHMARK(particles5000)->Unit(benchmark::kMicrosecond);

} // namespace
