// Whole-game figures: cold start to the home screen (navigation mesh from the cache), one frame
// of a run with the player running in the empty park, and heap allocations per steady frame.
#include "park/Game.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "actors/AIController.h"
#include "actors/AIController_drone.h"
#include "actors/ragDollController.h"
#include "platform/physics/Rigidbody.h"
#include "player/playerController.h"
#include "props/bouncerController.h"
#include "session/gameController.h"
#include "session/prefKeys.h"
#include "app/AutoplayBot.h"

#include <atomic>
#include "CountingAllocator.h"
#include "GameRig.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>



using namespace tp;
using bench::GameRig;
using bench::parkWithout;
using bench::prepareSavedData;

namespace {

void BM_ColdStartToHome(benchmark::State& state) {
    const std::string cache = prepareSavedData();
    { GameRig warm(cache); } // bakes the navigation mesh into the cache once
    for (auto _ : state) {
        GameRig rig(cache);
        rig.frames(1); // start-up runs on the first frame: home screen
        if (gameController::ggc->current_menu != "home") state.SkipWithError("not on the home screen");
    }
}
BENCHMARK(BM_ColdStartToHome)->Unit(benchmark::kMillisecond)->Iterations(5);

// Without its props, people, animals and pickups.
std::string emptyParkFile() { return parkWithout({"props", "people", "animals"}, "tp_bench_empty_park.json"); }

void runFrames(benchmark::State& state, const std::string& parkFile,
               const std::function<void(Scene&, long frame)>& eachFrame = {}) {
    const std::string cache = prepareSavedData();
    GameRig rig(cache, parkFile);
    rig.frames(1);
    gameController::ggc->uiPlayGame();
    rig.frames(240);
    Input::instance().setJoystick(1.0f, 0.6f); // running round in a small circle
    rig.frames(120);
    const long before = bench::allocationCount();
    bench::g_trapAllocations = std::getenv("TP_TRAP_ALLOC") != nullptr;
    long n = 0;
    for (auto _ : state) {
        if (eachFrame) eachFrame(*rig.scene, n);
        rig.scene->runFrame(1.0f / 60.0f);
        ++n;
    }
    bench::g_trapAllocations = false;
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / double(n);
    if (!gameController::ggc->gameActive) state.SkipWithError("the run ended");
}

void BM_RunFrameEmptyPark(benchmark::State& state) { runFrames(state, emptyParkFile()); }
BENCHMARK(BM_RunFrameEmptyPark)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_RunFrameFullPark(benchmark::State& state) { runFrames(state, assetsFolder() + "/park.json"); }
BENCHMARK(BM_RunFrameFullPark)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The full park without its toys (balls, goals, baskets, the bowling lane): what they cost.
std::string parkWithoutToys() {
    std::ifstream in(assetsFolder() + "/park.json");
    nlohmann::json park = nlohmann::json::parse(in);
    park["balls"] = nlohmann::json::array();
    park["goals"] = nlohmann::json::array();
    nlohmann::json props = nlohmann::json::array();
    for (const auto& p : park["props"])
        if (p["kind"] != "goal" && p["kind"] != "bowling_lane") props.push_back(p);
    park["props"] = props;
    const std::string path = (std::filesystem::temp_directory_path() / "tp_bench_park_no_toys.json").string();
    std::ofstream(path) << park.dump(2);
    return path;
}

void BM_RunFrameFullParkWithoutToys(benchmark::State& state) { runFrames(state, parkWithoutToys()); }
BENCHMARK(BM_RunFrameFullParkWithoutToys)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The full park with every ball kicked again every 2 s, so all of them roll all the time.
void BM_RunFrameToysInPlay(benchmark::State& state) {
    std::vector<bouncerController*> balls;
    runFrames(state, assetsFolder() + "/park.json", [&](Scene& scene, long frame) {
        if (balls.empty())
            for (SceneObject* root : scene.roots()) root->getComponentsInChildren(balls);
        if (frame % 120 == 0)
            for (bouncerController* b : balls) b->startMoving();
    });
    state.counters["balls"] = double(balls.size());
}
BENCHMARK(BM_RunFrameToysInPlay)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The busiest run: wanted level 4 with four officers chasing the character, the park's people
// walking and standing, and six of them flying as ragdolls at any moment (one is knocked down
// every 20 s / 6 and stands up 20 s later). The character circles; officers cannot strike a
// smashing character, so the run lasts the whole measurement. The animals' placeholders are
// left out: a bear may end the run whatever the character does. The worms, worm arcs and bear
// traps of level 4 are out (a smashing character is safe from them).
struct BusyRun {
    int level = 4;
    // Sent out again whenever it is not out: the drone (the ladder sends none at levels 6 and
    // 7) and a bird (the spawners' roll).
    bool keepDroneOut = false;
    // False: the swine and bear pools (built even for a park without animal placements) stay
    // empty, so their waves let nothing out.
    bool animals = true;
};

// How many objects of the pool are out; a park without the pool's placements fills it with
// empty stand-ins, which are not counted.
int outOf(const std::vector<SceneObject*>& pool) {
    int n = 0;
    for (SceneObject* o : pool) n += o && o->activeInHierarchy() && !o->components().empty() ? 1 : 0;
    return n;
}

void runBusy(benchmark::State& state, const std::string& parkFile, const BusyRun& run) {
    const std::string cache = prepareSavedData();
    GameRig rig(cache, parkFile);
    rig.frames(1);
    gameController* g = gameController::ggc;
    g->uiPlayGame();
    rig.frames(240);
    playerController* p = playerController::player;
    p->smashing = true;
    const glm::vec3 lawn(-8.0f, 0.1f, -6.0f); // open lawn, far from the pond
    p->transform().setPosition(lawn);
    if (!run.animals) {
        g->zwijnen.clear();
        g->beren.clear();
    }
    // Level by level, the combo back to 1 before each step, so every level's wave comes out.
    const float thresholds[] = {250.0f, 5000.0f, gameController::kLevel3Score, 25000.0f, 50000.0f, 100000.0f, 200000.0f};
    for (int l = 0; l < run.level; ++l) {
        g->increaseScore(thresholds[l] - g->score, glm::vec3(0.0f));
        rig.frames(240);
    }
    // Officers trip over people lying about and are removed; as on the paths of a real run, a
    // spawner close by lets the next one out. Spawned near, so no clean-up takes them off.
    Transform& spawn = rig.scene->createObject("BenchSpawnPoint").transform();
    auto topUpPolice = [&] {
        for (int i = 0; i < 4 && g->police_active < 4; ++i) {
            spawn.setPosition(p->transform().position() + glm::vec3(-6.0f + 4.0f * float(i), 0.0f, 12.0f));
            g->enemySpawn_cooldown = false;
            g->spawnEnemy(&spawn);
        }
    };
    Transform& droneStart = rig.scene->createObject("BenchDroneStart").transform();
    auto sendDrone = [&] {
        if (!run.keepDroneOut || g->drone_active || !g->Drone) return;
        droneStart.setPosition(p->transform().position() + glm::vec3(20.0f, 0.0f, 0.0f));
        g->Drone->setActive(true);
        g->Drone->transform().setPosition(droneStart.position());
        if (auto* drone = g->Drone->getComponent<AIController_drone>()) drone->resetAI(&droneStart);
        g->drone_active = true;
    };
    std::vector<ragDollController*> people;
    for (SceneObject* root : rig.scene->roots()) root->getComponentsInChildren(people);
    size_t next = 0;
    int frame = 0;
    const int knockEvery = int(60.0f * ragDollController::kResetSeconds / 6.0f);
    auto advance = [&] {
        if (frame % 30 == 0) {
            topUpPolice();
            sendDrone();
        }
        // A power-up's own smash ends with smashing off: kept on. Knocked over by a drone ball
        // or a dropping, it taps itself up as a player does.
        p->smashing = true;
        if (p->isKnockedOut && frame % 6 == 0) p->ChargeGetUp();
        // Each knock-down shifts the circle the character runs; after enough of them it would
        // reach the pond and end the run. Brought back to the lawn before it strays that far.
        if (frame % 30 == 0 && glm::distance(p->transform().position(), lawn) > 14.0f) p->transform().setPosition(lawn);
        if (frame++ % knockEvery == 0 && !people.empty()) {
            ragDollController* r = people[next++ % people.size()];
            r->stopAnimation("default");
            for (Rigidbody* b : r->ragdolls) b->addForce(glm::vec3(0.0f, 400.0f, 300.0f));
        }
        rig.scene->runFrame(1.0f / 60.0f);
    };
    Input::instance().setJoystick(1.0f, 0.6f);
    for (int i = 0; i < 60 * 25; ++i) advance(); // six people down, officers out and running
    // Temporary sound objects are made on every sound and destroyed when it ends (both allocate):
    // frames that create or destroy a scene object are counted apart.
    long n = 0, quiet = 0, quietAllocs = 0, soundFrameAllocs = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        const uint64_t created = rig.scene->objectsCreated();
        const size_t live = rig.scene->objectCount();
        advance();
        const long allocs = bench::allocationCount() - before;
        if (rig.scene->objectsCreated() == created && rig.scene->objectCount() == live) {
            ++quiet;
            quietAllocs += allocs;
        } else {
            soundFrameAllocs += allocs;
        }
        ++n;
    }
    state.counters["allocs_per_frame_without_sound_objects"] = quiet ? double(quietAllocs) / double(quiet) : 0.0;
    state.counters["frames_making_or_ending_sound_objects"] = double(n - quiet);
    state.counters["allocs_in_those_frames"] = double(soundFrameAllocs);
    state.counters["police_out"] = g->police_active;
    state.counters["level"] = g->wanted_level;
    state.counters["people"] = double(people.size());
    int down = 0;
    for (ragDollController* r : people) down += r->alive ? 0 : 1;
    state.counters["people_down"] = down;
    state.counters["hazards_out"] = outOf(g->wormen) + outOf(g->wormen_boog) + outOf(g->meteorieten) +
                                    outOf(g->berenVallen);
    state.counters["animals_out"] = outOf(g->zwijnen) + outOf(g->beren);
    state.counters["drone_out"] = g->drone_active ? 1 : 0;
    if (!g->gameActive) state.SkipWithError(("the run ended: " + g->last_death).c_str());
    if (g->wanted_level != run.level) state.SkipWithError("not at the wanted level asked for");
}

void runWantedLevel4(benchmark::State& state, const std::string& parkFile) { runBusy(state, parkFile, {}); }

void BM_RunFrameWantedLevel4(benchmark::State& state) {
    runWantedLevel4(state, parkWithout({"animals"}, "tp_bench_park_no_animals.json"));
}
BENCHMARK(BM_RunFrameWantedLevel4)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The same run without the hazards, to tell what they cost.
void BM_RunFrameWantedLevel4WithoutHazards(benchmark::State& state) {
    runWantedLevel4(state, parkWithout({"animals", "hazards"}, "tp_bench_park_no_hazards.json"));
}
BENCHMARK(BM_RunFrameWantedLevel4WithoutHazards)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The same without the stunt props (seesaw and its child, jump pads, rings, stunt arches,
// capsules, marked places and their edge markers): the difference is what they cost a frame.
void BM_RunFrameWantedLevel4WithoutStuntProps(benchmark::State& state) {
    runWantedLevel4(state, parkWithout({"animals", "seesaws", "jumppads", "rings", "stunts", "capsules", "targets"},
                                       "tp_bench_park_no_stunts.json"));
}
BENCHMARK(BM_RunFrameWantedLevel4WithoutStuntProps)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The whole park at wanted level 7: every animal (geese, swine, bears), every hazard (worms,
// worm arcs, bear traps, meteor zones), a bird whenever the spawners roll one and the drone
// sent out again whenever it has gone, with the officers chasing the running character.
void BM_RunFrameWantedLevel7(benchmark::State& state) {
    runBusy(state, assetsFolder() + "/park.json", {7, true});
}
BENCHMARK(BM_RunFrameWantedLevel7)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The same without the animals, the hazards, the birds and the drone: the difference is what
// they cost a frame.
void BM_RunFrameWantedLevel7WithoutAnimalsAndHazards(benchmark::State& state) {
    runBusy(state, parkWithout({"animals", "hazards"}, "tp_bench_park_no_animals_hazards.json"), {7, false, false});
}
BENCHMARK(BM_RunFrameWantedLevel7WithoutAnimalsAndHazards)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// With the animals but without the hazards, the birds and the drone: the animals' share.
void BM_RunFrameWantedLevel7AnimalsOnly(benchmark::State& state) {
    runBusy(state, parkWithout({"hazards"}, "tp_bench_park_no_hazards_l7.json"), {7, false, true});
}
BENCHMARK(BM_RunFrameWantedLevel7AnimalsOnly)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The headless autoplay (the bot of --autoplay playing run after run from the home screen) after
// a minute of play: frames that make or end a sound object counted apart, as above.
void BM_AutoplayFrame(benchmark::State& state) {
    const std::string cache = prepareSavedData();
    GameRig rig(cache);
    rig.frames(1);
    rig.scene->createObject("AutoplayBot").addComponent<AutoplayBot>(rig.physics.get(), [](const std::string&) {});
    auto frame = [&] {
        rig.scene->runFrame(1.0f / 60.0f);
        Prefs::instance().flushPending(); // as the app does after each frame
    };
    for (int i = 0; i < 60 * 60; ++i) frame();
    long quiet = 0, quietAllocs = 0, n = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        const uint64_t created = rig.scene->objectsCreated();
        const size_t live = rig.scene->objectCount();
        frame();
        if (rig.scene->objectsCreated() == created && rig.scene->objectCount() == live) {
            ++quiet;
            quietAllocs += bench::allocationCount() - before;
        }
        ++n;
    }
    state.counters["allocs_per_frame_without_sound_objects"] = quiet ? double(quietAllocs) / double(quiet) : 0.0;
    state.counters["frames_making_or_ending_sound_objects"] = double(n - quiet);
}
BENCHMARK(BM_AutoplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600);

} // namespace

int main(int argc, char** argv) {
    Log::setQuiet(true);
    // TP_BENCH_LONG_FRAMES=N adds the level-7 run and the autoplay measured over N frames, to
    // tell first-time work (which thins out over a longer run) from work every frame repeats.
    if (const char* frames = std::getenv("TP_BENCH_LONG_FRAMES"); frames && std::atol(frames) > 0) {
        const auto n = benchmark::IterationCount(std::atol(frames));
        benchmark::RegisterBenchmark("BM_RunFrameWantedLevel7Long", BM_RunFrameWantedLevel7)
            ->Unit(benchmark::kMicrosecond)->Iterations(n);
        benchmark::RegisterBenchmark("BM_AutoplayFrameLong", BM_AutoplayFrame)
            ->Unit(benchmark::kMicrosecond)->Iterations(n);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
