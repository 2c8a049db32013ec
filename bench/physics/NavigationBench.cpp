// Navigation in a 120 x 120 m park with 300 obstacles: baking the mesh, loading it from the
// cache, and one frame of 40 agents chasing a moving target.
#include "AllocCounter.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace tp::bench {
namespace {

// Reseeding inside makes every call return the same park, so baking, cache loading and the chase
// all work on identical input. The ground is 12 x 12 tiles from -60 to 60.
NavMeshSource parkSource() {
    NavMeshSource s;
    // The lawn in 10 m tiles, as a modelled ground would come.
    for (int x = -6; x < 6; ++x)
        for (int z = -6; z < 6; ++z)
            s.addQuad({x * 10.0f, 0, z * 10.0f}, {x * 10.0f + 10, 0, z * 10.0f + 10});
    Random::seed(11);
    for (int i = 0; i < 300; ++i) {
        NavObstacle o;
        // Half extents reach 1.5, so a box turned by 45 degrees sticks out about 2.1 m. From 57
        // that ends near 59.1, still on the lawn. Height 0.5 with half extent 0.5 puts the base at
        // ground level.
        o.center = {Random::range(-57.0f, 57.0f), 0.5f, Random::range(-57.0f, 57.0f)};
        o.halfExtents = {Random::range(0.3f, 1.5f), 0.5f, Random::range(0.3f, 1.5f)};
        o.rotation = glm::angleAxis(Random::range(0.0f, 6.28f), glm::vec3(0, 1, 0));
        s.obstacles.push_back(o);
    }
    return s;
}

// The process id keeps two benchmark runs at the same time from filling or deleting each other's
// cache.
std::string cacheDir() {
    return (std::filesystem::temp_directory_path() / ("tp_bench_nav_" + std::to_string(::getpid()))).string();
}

void BM_BakeParkNavMesh(benchmark::State& state) {
    Log::setQuiet(true);
    const NavMeshSource source = parkSource();
    int polys = 0;
    for (auto _ : state) {
        // A new mesh each pass and no cache directory, unlike the loading benchmark below.
        NavMesh mesh;
        benchmark::DoNotOptimize(mesh.build(source, NavMeshBuildSettings{}));
        polys = mesh.polygonCount();
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_BakeParkNavMesh)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadParkNavMeshFromCache(benchmark::State& state) {
    Log::setQuiet(true);
    const NavMeshSource source = parkSource();
    const std::string dir = cacheDir();
    {
        // This untimed build fills the cache directory, so the timed builds below find an entry to
        // load. It has to use the same source and settings as they do.
        NavMesh warm;
        warm.build(source, NavMeshBuildSettings{}, dir);
    }
    // Stays true only if every pass loaded from the cache. A single rebuild turns the counter to
    // 0, a sign that the time is not purely loading.
    bool cached = true;
    for (auto _ : state) {
        NavMesh mesh;
        benchmark::DoNotOptimize(mesh.build(source, NavMeshBuildSettings{}, dir));
        cached = cached && mesh.loadedFromCache();
    }
    state.counters["from_cache"] = cached ? 1 : 0;
    // The library may call this function several times while it settles the iteration count. Each
    // call fills the directory again and removes it here.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadParkNavMeshFromCache)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A park with 40 agents and a moving target, kept running between frames. nav is built from scene,
// so scene must stay declared before it. The agent and target pointers refer to objects created in
// the scene.
struct Chase {
    Scene scene;
    Navigation nav{scene};
    std::vector<NavMeshAgent*> agents;
    SceneObject* target = nullptr;
    float phase = 0.0f;

    Chase() {
        Log::setQuiet(true);
        scene.addSystem(&nav);
        nav.build(parkSource());
        target = &scene.createObject("Player");
        Random::seed(5);
        for (int i = 0; i < 40; ++i) {
            SceneObject& o = scene.createObject("Politie");
            glm::vec3 p;
            // Draws again until a point has mesh within 1 m, then starts the agent at the position
            // handed back in p. The mesh must already be built, as nav.build() above does.
            do {
                p = {Random::range(-50.0f, 50.0f), 0, Random::range(-50.0f, 50.0f)};
            } while (!nav.samplePosition(p, 1.0f, p));
            o.transform().setPosition(p);
            auto& a = o.addComponent<NavMeshAgent>();
            a.setSpeed(6.0f);
            a.setStoppingDistance(1.0f);
            agents.push_back(&a);
        }
        // Two simulated seconds before any timing, so the first path requests and the start from
        // standstill are not measured.
        for (int i = 0; i < 120; ++i) frame();
    }
    // The target runs a 25 m circle at about 7 m/s; every agent re-aims at it each frame.
    void frame() {
        // 0.28 rad/s on a radius of 25 m is 7 m/s, slightly above the agents' speed of 6. A lap
        // takes about 22 s.
        phase += 1.0f / 60.0f * 0.28f;
        const glm::vec3 p(25.0f * std::cos(phase), 0, 25.0f * std::sin(phase));
        target->transform().setPosition(p);
        for (NavMeshAgent* a : agents) a->setDestination(p);
        nav.animate(scene, 1.0f / 60.0f);
    }
};

void BM_FortyAgentsChasing(benchmark::State& state) {
    // Static, so repeated calls by the library continue the same chase instead of baking the mesh
    // again.
    static std::unique_ptr<Chase> chase = std::make_unique<Chase>();
    // Read after the park exists, so its set-up allocations stay out of the average.
    const uint64_t before = allocationCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        chase->frame();
        ++frames;
    }
    state.counters["allocs_per_update"] = double(allocationCount() - before) / double(frames);
    int onMesh = 0;
    // Counts the agents still on the mesh after the last frame. Anything below 40 means some were
    // lost and the timing covers less work.
    for (NavMeshAgent* a : chase->agents) onMesh += a->isOnNavMesh();
    state.counters["agents_on_mesh"] = onMesh;
}
BENCHMARK(BM_FortyAgentsChasing)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
} // namespace tp::bench

// Defines main(), so this file and PhysicsBench.cpp, which does the same, have to be linked into
// separate programs.
BENCHMARK_MAIN();
