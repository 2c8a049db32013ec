#pragma once
// The app's set-up without the executable around it, for benchmarks that run the whole game:
// the systems, the scene and the game built from the shipped data (or a park file of one's own).
#include "park/Game.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Scene.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "session/prefKeys.h"

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace bench {

using namespace tp;

// The app's set-up, without the executable around it.
struct GameRig {
    std::unique_ptr<AudioSystem> audio =
        std::make_unique<AudioSystem>(AudioSystemOptions{AudioOutput::Loopback});
    AnimationSystem animation;
    ParticleSystems particles;
    SoundBank sounds = SoundBank::synthesise();
    std::unique_ptr<RenderSystem> render = RenderSystem::createHeadless();
    std::unique_ptr<UiSystem> ui = std::make_unique<UiSystem>(render.get());
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<Navigation> navigation;

    explicit GameRig(const std::string& cache, const std::string& parkFile = assetsFolder() + "/park.json") {
        scene->addSystem(render.get());
        physics = std::make_unique<PhysicsWorld>(*scene);
        scene->addSystem(physics.get());
        navigation = std::make_unique<Navigation>(*scene);
        scene->addSystem(navigation.get());
        scene->addSystem(&animation);
        scene->addSystem(&particles);
        scene->addSystem(ui.get());
        scene->addSystem(audio.get());
        GameOptions o;
        o.parkFile = parkFile;
        o.navCacheDir = cache;
        o.sounds = &sounds;
        std::string error;
        if (!buildGame(*scene, o, error)) std::abort();
    }
    ~GameRig() {
        scene.reset();
        navigation.reset();
        physics.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene->runFrame(1.0f / 60.0f);
    }
};

// A saved-data folder of a returning player, made empty for every call in a folder of this
// process's own; returns the navigation cache folder in it. Saved data left by an earlier run
// (missions done, money, help panels seen) changes what a run does, and a help panel still to
// be seen stops time in the middle of a measurement: every one-time panel is marked seen.
inline std::string prepareSavedData(Prefs::Durability durability = Prefs::Durability::Process,
                                    const char* folder = "tp_bench_game") {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (std::string(folder) + "." + std::to_string(getpid()));
    static const bool cleanUpAtExit = [] {
        std::atexit([] { // the saved-data file may still be open: removing it is harmless here
            for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
                if (e.path().extension() == "." + std::to_string(getpid())) fs::remove_all(e.path());
        });
        return true;
    }();
    (void)cleanUpAtExit;
    Prefs::instance().close();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    Files::setDataFolderOverride(dir.string());
    Files::createFolder(dir.string());
    Prefs::instance().open(durability);
    for (std::string_view seen : {prefKeys::tutorial_completed, prefKeys::customize_tut, prefKeys::tutorial_hats,
                                  prefKeys::tutorial_capsule, prefKeys::tutorial_missions})
        Prefs::instance().setInt(seen, 1);
    return (dir / "navcache").string();
}

// The shipped park without the listed kinds of placement.
inline std::string parkWithout(std::initializer_list<const char*> lists, const char* name) {
    std::ifstream in(assetsFolder() + "/park.json");
    nlohmann::json park = nlohmann::json::parse(in);
    for (const char* list : lists)
        if (park.contains(list) && park[list].is_object())
            park.erase(list);
        else if (park.contains(list))
            park[list] = nlohmann::json::array();
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path) << park.dump(2);
    return path;
}

} // namespace bench
