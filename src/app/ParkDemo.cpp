/*
 * Sets up a data folder of its own and a fixed random seed, creates the platform systems,
 * registers them with a scene and lets buildGame fill it. Fixed steps of 1/60 s then carry the
 * scene to two moments, each saved as a picture. The result is 0 on success, 1 when a screenshot
 * fails and 2 when the game can't be built. The scene is given plain pointers to the systems, so
 * the order of teardown at the end matters.
 */
#include "app/ParkDemo.h"

#include "app/ParticleBridge.h"
#include "park/Game.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <filesystem>
#include <memory>
#include <vector>
#include <iostream>

namespace tp {
namespace {

int shoot(RenderSystem& render, Scene& scene, const std::string& file, bool stats) {
    // A frame drawn and one played first, as on screen: what moves then counts as moving.
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    render.capture(scene, rgba, size);
    scene.runFrame(1.0f / 60.0f);
    const std::string err = render.screenshot(scene, file);
    // The comma operator prints the message and then yields 1, which becomes the exit status.
    if (!err.empty()) return std::cerr << "thumpalong-demo: " << err << "\n", 1;
    std::cout << "wrote " << file << "\n";
    if (stats) {
        const RenderStats& s = render.lastStats();
        // The totals include the shadow and UI passes, so taking both away leaves the scene's own
        // share: 200 calls with 60 for shadows and 30 for UI leave 110.
        const uint32_t sceneCalls = s.drawCalls - s.shadowDrawCalls - s.uiDrawCalls;
        const uint64_t sceneTriangles = s.triangles - s.shadowTriangles - s.uiTriangles;
        std::cout << "  draw calls " << s.drawCalls << ": shadow " << s.shadowDrawCalls << ", scene " << sceneCalls
                  << ", ui " << s.uiDrawCalls << "\n"
                  << "  triangles " << s.triangles << ": shadow " << s.shadowTriangles << ", scene "
                  << sceneTriangles << ", ui " << s.uiTriangles << "\n"
                  << "  visible renderers " << s.visibleRenderers << ", billboards " << s.billboards << "\n";
    }
    return 0;
}

// Advances the scene n steps of 1/60 s: 120 steps are 2 seconds of game time.
void frames(Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.runFrame(1.0f / 60.0f);
}

} // namespace

int runParkDemo(RenderSystem& render, const std::string& layoutFile, const std::string& prefix, bool stats) {
    // A returning player's saved data of its own, so the demo neither reads nor changes the
    // player's and PLAY starts an ordinary run.
    const std::string folder = (std::filesystem::temp_directory_path() / "thumpalong-demo-park").string();
    // Has to come before the preferences are opened, or they would be looked up in the player's
    // own folder.
    Files::setDataFolderOverride(folder);
    Files::createFolder(folder);
    Prefs::instance().open(Prefs::Durability::Process);
    Prefs::instance().setInt(prefKeys::tutorial_completed, 1);
    Random::seed(1);

    AudioSystem audio(AudioSystemOptions{AudioOutput::Loopback});
    AnimationSystem animation;
    ParticleSystems particles;
    const SoundBank sounds = SoundBank::synthesise();
    UiSystem ui(&render);
    auto scene = std::make_unique<Scene>();
    scene->addSystem(&render);
    auto physics = std::make_unique<PhysicsWorld>(*scene);
    scene->addSystem(physics.get());
    auto navigation = std::make_unique<Navigation>(*scene);
    scene->addSystem(navigation.get());
    scene->addSystem(&animation);
    scene->addSystem(&particles);
    ParticleBridge bridge(particles, scene->createObject("ParticleBatch").addComponent<BillboardBatch>());
    scene->addSystem(&bridge);
    scene->addSystem(&ui);
    scene->addSystem(&audio);
    GameOptions options;
    options.parkFile = layoutFile;
    options.navCacheDir = folder + "/navcache";
    options.sounds = &sounds;
    std::string error;
    // Carries the outcome past the teardown instead of returning early, so the release order below
    // also holds when the build or a screenshot fails.
    int rc = 0;
    if (!buildGame(*scene, options, error)) {
        std::cerr << "thumpalong-demo: " << error << "\n";
        rc = 2;
    } else {
        frames(*scene, 120); // the home screen's animations settle
        rc = shoot(render, *scene, prefix + "_menu.png", stats);
        // The second picture is tried only after the first succeeded. Without a controller the
        // menu picture is the only one and the status stays 0.
        if (rc == 0 && gameController::ggc) {
            gameController::ggc->uiPlayGame();
            frames(*scene, 360); // through the transition: the character lands, people walk
            rc = shoot(render, *scene, prefix + "_game.png", stats);
        }
    }
    // The scene goes first: its components still reach the physics world and navigation.
    scene.reset();
    navigation.reset();
    physics.reset();
    Files::setDataFolderOverride("");
    return rc;
}

} // namespace tp
