// Frame dispatch costs of the platform core: component updates, routine resumption, and heap
// allocations per frame in an idle steady state (counted by replacing global operator new).
#include "platform/core/Scene.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include "CountingAllocator.h"

#include <benchmark/benchmark.h>

using namespace tp;

namespace {

class Ticker : public Component {
public:
    int n = 0;
    void update() override { ++n; }
};

class Sleeper : public Component {
public:
    Routine loop(double s) {
        for (;;) co_await waitSeconds(s);
    }
    Routine everyFrame() {
        for (;;) co_await nextFrame();
    }
};

void BM_ComponentUpdateDispatch(benchmark::State& state) {
    Scene scene;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) scene.createObject("t").addComponent<Ticker>();
    scene.runFrame(0.0f);
    Time::setTimeScale(0.0f); // no fixed steps: measure update and late update passes only
    for (auto _ : state) scene.runFrame(1.0f / 60.0f);
    state.counters["ns_per_component"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
    Scene scene;
    const int count = int(state.range(0));
    auto& s = scene.createObject("s").addComponent<Sleeper>();
    for (int i = 0; i < count; ++i) s.startRoutine(s.everyFrame());
    Time::setTimeScale(0.0f);
    for (auto _ : state) scene.runFrame(1.0f / 60.0f);
    state.counters["ns_per_routine"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An idle scene: 1,000 updating components and 1,000 routines waiting on timers, some of which
// come due every frame. Reports heap allocations per frame once warmed up.
void BM_IdleFrameAllocations(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 1000; ++i) scene.createObject("t").addComponent<Ticker>();
    auto& s = scene.createObject("s").addComponent<Sleeper>();
    for (int i = 0; i < 1000; ++i) s.startRoutine(s.loop(0.05 + 0.001 * (i % 50)));
    for (int i = 0; i < 120; ++i) scene.runFrame(1.0f / 60.0f); // warm-up: vectors reach capacity
    long before = bench::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        scene.runFrame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / double(frames);
}
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
