// What the police drone adds to a frame: the empty park at wanted level 5 with the character
// running round in a circle, once without the drone and once with it out, hovering, turning
// and firing a ball every second (balls rolling about). Its balls are untagged here, so they
// bounce off the character instead of knocking him out (a knocked-out player is not shot at,
// which would measure a drone that holds fire), and its volley never ends.
#include "actors/AIController_drone.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "player/playerController.h"
#include "session/gameController.h"

#include "CountingAllocator.h"
#include "GameRig.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <cstdlib>

using namespace tp;
using bench::GameRig;

namespace {

void runFrames(benchmark::State& state, bool withDrone) {
    const std::string cache = bench::prepareSavedData();
    GameRig rig(cache, bench::parkWithout({"props", "people", "animals"}, "tp_bench_drone_park.json"));
    rig.frames(1);
    gameController* g = gameController::ggc;
    g->uiPlayGame();
    rig.frames(240);
    g->increaseScore(50000, glm::vec3(0.0f));
    g->police_active = 4; // the allowance full: no officer comes
    g->vogel_active = true;
    Input::instance().setJoystick(1.0f, 0.6f);
    AIController_drone* drone = g->Drone ? g->Drone->getComponent<AIController_drone>() : nullptr;
    if (!drone) return state.SkipWithError("no drone");
    if (withDrone) {
        for (SceneObject* ball : drone->Balls) ball->setTag("Untagged");
        Transform& at = rig.scene->createObject("BenchSpawnPoint").transform();
        at.setPosition(playerController::player->transform().position());
        for (int i = 0; i < 50 && !g->drone_active; ++i) g->spawnEnemy(&at);
        drone->max_bullets = INT_MAX;
    }
    rig.frames(60 * 20); // flown in, its balls out and rolling
    bench::g_trapAllocations = std::getenv("TP_TRAP_ALLOC") != nullptr;
    if (bench::g_trapAllocations) g->current_audio_setting = "off"; // no sound objects to make
    long n = 0, quiet = 0, quietAllocs = 0;
    const int firedBefore = drone->bullets_fired;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        const uint64_t created = rig.scene->objectsCreated();
        const size_t live = rig.scene->objectCount();
        rig.scene->runFrame(1.0f / 60.0f);
        // Each shot's sound is a temporary object, made and destroyed (both allocate).
        if (rig.scene->objectsCreated() == created && rig.scene->objectCount() == live) {
            ++quiet;
            quietAllocs += bench::allocationCount() - before;
        }
        ++n;
    }
    bench::g_trapAllocations = false;
    state.counters["allocs_per_frame_without_sound_objects"] = quiet ? double(quietAllocs) / double(quiet) : 0.0;
    state.counters["balls_fired"] = drone->bullets_fired - firedBefore;
    state.counters["drone_out"] = g->drone_active ? 1 : 0;
    if (!g->gameActive) state.SkipWithError(("the run ended: " + g->last_death).c_str());
    if (withDrone && !g->drone_active) state.SkipWithError("the drone left");
}

void BM_EmptyParkLevel5(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_EmptyParkLevel5)->Unit(benchmark::kMicrosecond)->Iterations(1800);

void BM_EmptyParkLevel5DroneFiring(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_EmptyParkLevel5DroneFiring)->Unit(benchmark::kMicrosecond)->Iterations(1800);

} // namespace

int main(int argc, char** argv) {
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
