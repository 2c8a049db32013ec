// thumpalong-demo: the render and UI showcase. Windowed by default; --headless renders
// offscreen. Flags: --headless, --screenshot FILE (after the frames), --size WxH (headless
// screen, default 1080x1920), --quality low|medium|high, --frames N, --stats.
// --screens shows the game's screens instead; headless with --screenshot PREFIX it writes one
// picture per pose (PREFIX_home.png, PREFIX_run.png, ...), --frames frames after each pose.
// --park PREFIX builds the park world (layout from --layout FILE, default assets/park.json) and
// writes PREFIX_game.png and PREFIX_menu.png instead of the showcase.
// --wardrobe PREFIX writes line-ups of the character in every wardrobe item (catalogue from
// --catalogue FILE, default assets/wardrobe.json), one picture per page.
#include "app/ParkDemo.h"
#include "app/RenderDemo.h"
#include "app/ScreensDemo.h"
#include "app/WardrobeDemo.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderPipelineAsset.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

// Reads the flags first, then runs one of four shows: wardrobe wins over park, park over screens,
// and the render showcase is what remains. Returns 2 for a bad command line, 1 when a screenshot
// fails here, and the demo's own result for wardrobe and park.
int main(int argc, char** argv) {
    using namespace tp;
    bool headless = false, stats = false, screens = false;
    std::string shot, parkPrefix, layout = "assets/park.json";
    std::string wardrobePrefix, catalogue = "assets/wardrobe.json";
    glm::ivec2 size{1080, 1920};
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument as the flag's value and moves i past it, so the loop does
        // not read it as a flag. At the end of the line it gives an empty string.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--headless")
            headless = true;
        else if (a == "--stats")
            stats = true;
        else if (a == "--screens")
            screens = true;
        else if (a == "--screenshot")
            shot = next();
        else if (a == "--park")
            parkPrefix = next();
        else if (a == "--wardrobe")
            wardrobePrefix = next();
        else if (a == "--catalogue")
            catalogue = next();
        else if (a == "--layout")
            layout = next();
        else if (a == "--frames")
            frames = std::atol(next().c_str());
        else if (a == "--size") {
            const std::string v = next();
            // Both numbers must be read: "800x" converts only one and is refused. Each side may be
            // 1 to 8192.
            if (std::sscanf(v.c_str(), "%dx%d", &size.x, &size.y) != 2 || size.x <= 0 || size.y <= 0 ||
                size.x > 8192 || size.y > 8192) {
                std::cerr << "thumpalong-demo: bad --size " << v << "\n";
                return 2;
            }
        } else if (a == "--quality") {
            // The asset is made current during parsing, hence before the render system is created
            // below.
            const std::string q = next();
            if (q == "low")
                RenderPipelineAsset::setCurrent(RenderPipelineAsset::low());
            else if (q == "medium")
                RenderPipelineAsset::setCurrent(RenderPipelineAsset::medium());
            else if (q == "high")
                RenderPipelineAsset::setCurrent(RenderPipelineAsset::high());
            else
                return std::cerr << "thumpalong-demo: quality is low, medium or high\n", 2;
        } else if (a == "--version") {
            std::cout << "thumpalong-demo " << TP_VERSION << "\n";
            return 0;
        } else {
            std::cerr << "usage: thumpalong-demo [--headless] [--screenshot FILE] [--size WxH] "
                         "[--quality low|medium|high] [--frames N] [--stats] [--screens]\n";
            return a == "--help" ? 0 : 2;
        }
    }
    auto render = headless ? RenderSystem::create(RenderSystem::Mode::Offscreen)
                           : RenderSystem::create(RenderSystem::Mode::Windowed);
    // Asked of the renderer, not taken from the flag, so that the timing and size choices below
    // follow the mode really in use.
    const bool windowed = render->mode() == RenderSystem::Mode::Windowed;
    // A negative count means no limit, which suits a window that can be closed; an offscreen run
    // needs an end of its own and gets 3 frames.
    if (frames < 0) frames = windowed ? -1 : 3;
    if (!wardrobePrefix.empty()) {
        return runWardrobeDemo(*render, catalogue, wardrobePrefix, size);
    }
    if (!parkPrefix.empty()) {
        // Set here because this branch returns before the scene setup below, where the size is
        // otherwise set.
        Input::instance().setScreenSize(size);
        return runParkDemo(*render, layout, parkPrefix, stats);
    }
    UiSystem ui(render.get());
    Scene scene; // resets the input state, screen size included
    // Must stay after the Scene is made, or its reset would wipe the size again.
    if (!windowed) Input::instance().setScreenSize(size);
    AnimationSystem animation;
    scene.addSystem(render.get());
    scene.addSystem(&animation);
    scene.addSystem(&ui);
    if (screens) {
        ScreensDemo demo(scene);
        if (windowed) {
            demo.pose(ScreensDemo::Pose::Home);
            auto last = std::chrono::steady_clock::now();
            for (long f = 0; (frames < 0 || f < frames) && !render->quitRequested(); ++f) {
                const auto now = std::chrono::steady_clock::now();
                // The step is held between 0.0001 and 0.1 s: after a stall of 2 s the scene moves
                // on by 0.1 s instead of leaping, and the first frame, with almost no time passed,
                // still gets a step above zero.
                scene.runFrame(std::clamp(std::chrono::duration<float>(now - last).count(), 1e-4f, 0.1f));
                last = now;
            }
            return 0;
        }
        // This also raises an explicit --frames of 3 or less. 40 frames at 1/60 s give each pose
        // about 0.67 s.
        if (frames <= 3) frames = 40; // let the "show" animations settle
        std::string prefix = shot;
        // Lets a file name serve as prefix: out.png becomes out, and the pictures out_home.png and
        // so on.
        if (prefix.size() > 4 && prefix.substr(prefix.size() - 4) == ".png") prefix.resize(prefix.size() - 4);
        for (const auto& [pose, name] : ScreensDemo::poses()) {
            demo.pose(pose);
            for (long f = 0; f < frames; ++f) scene.runFrame(1.0f / 60.0f);
            // Without a prefix the poses are still run, but no picture is written.
            if (prefix.empty()) continue;
            const std::string file = prefix + "_" + name + ".png";
            const std::string err = render->screenshot(scene, file);
            // The first failed picture ends the program, so the remaining poses are not run.
            if (!err.empty()) return std::cerr << "thumpalong-demo: " << err << "\n", 1;
            std::cout << "wrote " << file << "\n";
        }
        return 0;
    }
    buildRenderDemo(scene);
    auto last = std::chrono::steady_clock::now();
    for (long f = 0; frames < 0 || f < frames; ++f) {
        // Checked before each frame, so a quit request stops the loop without one more frame.
        if (render->quitRequested()) break;
        const auto now = std::chrono::steady_clock::now();
        // Offscreen the step is fixed, so the pictures do not depend on the machine's speed: the
        // default 3 frames are 0.05 s of scene time.
        const float dt = windowed ? std::clamp(std::chrono::duration<float>(now - last).count(), 1e-4f, 0.1f)
                                  : 1.0f / 60.0f;
        last = now;
        scene.runFrame(dt);
    }
    // Taken once the loop has ended, so it shows the state after the last frame; in a window
    // without --frames that means after quitting.
    if (!shot.empty()) {
        const std::string err = render->screenshot(scene, shot);
        if (!err.empty()) return std::cerr << "thumpalong-demo: " << err << "\n", 1;
        std::cout << "wrote " << shot << "\n";
    }
    // Comes last, so a failed screenshot, which returns 1 above, prints no figures.
    if (stats) {
        const RenderStats& s = render->lastStats();
        std::cout << "draw calls " << s.drawCalls << " (shadow " << s.shadowDrawCalls << ", ui "
                  << s.uiDrawCalls << "), triangles " << s.triangles << ", visible renderers "
                  << s.visibleRenderers << ", billboards " << s.billboards << "\n";
    }
    return 0;
}
