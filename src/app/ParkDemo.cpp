#include "app/ParkDemo.h"

#include "park/world/World.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Scene.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "session/gameController.h"

#include <filesystem>
#include <iostream>

namespace tp {
namespace {

void show(gameController& ggc, bool menu) {
    ggc.menu_wereld->setActive(menu);
    ggc.game_wereld->setActive(!menu);
    ggc.ui_character->setActive(menu);
    ggc.game_character->setActive(!menu);
    ggc.cams[0]->setEnabled(menu);
    ggc.cams[1]->setEnabled(!menu);
}

int shoot(RenderSystem& render, Scene& scene, const std::string& file, bool stats) {
    const std::string err = render.screenshot(scene, file);
    if (!err.empty()) return std::cerr << "thumpalong-demo: " << err << "\n", 1;
    std::cout << "wrote " << file << "\n";
    if (stats) {
        const RenderStats& s = render.lastStats();
        std::cout << "  draw calls " << s.drawCalls << " (shadow " << s.shadowDrawCalls << "), triangles "
                  << s.triangles << ", visible renderers " << s.visibleRenderers << "\n";
    }
    return 0;
}

} // namespace

int runParkDemo(RenderSystem& render, const std::string& layoutFile, const std::string& prefix, bool stats) {
    ParkLayout park;
    std::string error;
    if (!loadParkLayout(layoutFile, park, error)) return std::cerr << "thumpalong-demo: " << error << "\n", 2;
    Scene scene;
    PhysicsWorld physics(scene);
    Navigation navigation(scene);
    AnimationSystem animation;
    ParticleSystems particles;
    scene.addSystem(&render);
    scene.addSystem(&physics);
    scene.addSystem(&navigation);
    scene.addSystem(&animation);
    scene.addSystem(&particles);
    auto& ggc = scene.createObject("GameController").addComponent<gameController>();
    WorldOptions options;
    options.navigationCache = (std::filesystem::temp_directory_path() / "thumpalong-demo-navcache").string();
    World world = buildWorld(scene, ggc, park, options);
    if (!world.error.empty()) std::cerr << "thumpalong-demo: " << world.error << "\n";
    std::cout << "park: " << ggc.spawnpoints.size() << " start points, " << world.batchedRenderers
              << " renderers batched, navigation " << (world.navigationFromCache ? "from cache" : "baked") << "\n";

    show(ggc, false);
    for (int i = 0; i < 60; ++i) scene.runFrame(1.0f / 60.0f); // the character lands, clips run
    if (int rc = shoot(render, scene, prefix + "_game.png", stats)) return rc;
    show(ggc, true);
    for (int i = 0; i < 30; ++i) scene.runFrame(1.0f / 60.0f);
    return shoot(render, scene, prefix + "_menu.png", stats);
}

} // namespace tp
