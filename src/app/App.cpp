#include "app/App.h"

#include "app/DemoCounter.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

#include <chrono>
#include <fstream>
#include <iostream>

namespace tp {

App::App(AppOptions options) : opt_(std::move(options)) {}

App::~App() {
    scene_.reset();
    Automation::clear();
}

bool App::setUp(std::string& error) {
    Random::seed(opt_.seedGiven ? opt_.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    scene_ = std::make_unique<Scene>();
    Automation::registerTimeRoot();
    SceneObject& demo = scene_->createObject("demo");
    demo.addComponent<DemoCounter>();
    return true;
}

void App::frame() {
    scene_->runFrame(opt_.dt);
    ++framesRun_;
    secondsRun_ += opt_.dt;
}

bool App::timeIsUp() const {
    if (opt_.maxFrames && framesRun_ >= *opt_.maxFrames) return true;
    if (opt_.maxSeconds && secondsRun_ >= *opt_.maxSeconds - 1e-9) return true;
    return false;
}

ConsoleHost App::consoleHost() {
    ConsoleHost h;
    h.runFrame = [this] { frame(); };
    h.frameLength = [this] { return opt_.dt; };
    h.scene = [this] { return scene_.get(); };
    return h;
}

int App::runCommands(std::istream& in) {
    Console console(consoleHost());
    console.run(in, std::cout);
    return console.failed() ? 1 : 0;
}

int App::run() {
    std::string error;
    if (!setUp(error)) {
        std::cerr << "thumpalong: " << error << "\n";
        return 2;
    }
    // The game starts as it does for a player before any command runs.
    frame();
    if (!opt_.scriptFile.empty()) {
        std::ifstream script(opt_.scriptFile);
        if (!script) {
            std::cerr << "thumpalong: cannot open script " << opt_.scriptFile << "\n";
            return 2;
        }
        return runCommands(script);
    }
    if (opt_.console) return runCommands(std::cin);
    if (!opt_.headless) Log::line("no window backend available: running headless");
    while (!timeIsUp()) frame();
    return 0;
}

} // namespace tp
