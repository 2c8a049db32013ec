#include "app/App.h"

#include "app/DemoCounter.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Automation.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/storage/Device.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"

#include <chrono>
#include <climits>
#include <fstream>
#include <iostream>

namespace tp {

App::App(AppOptions options) : opt_(std::move(options)) {}

App::~App() {
    scene_.reset();
    Automation::clear();
    Prefs::instance().close();
    Log::openFile("");
}

bool App::setUp(std::string& error) {
    Device::setAppVersion(TP_VERSION);
    if (!opt_.prefsDir.empty()) Files::setDataFolderOverride(opt_.prefsDir);
    const std::string folder = Files::dataFolder();
    if (!Files::createFolder(folder)) {
        error = "cannot create the saved-data folder " + folder;
        return false;
    }
    Log::openFile(Files::inDataFolder("thumpalong.log"));
    Prefs::instance().open(); // falls back to memory (and says so) when the store cannot be used
    Random::seed(opt_.seedGiven ? opt_.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    audio_ = std::make_unique<AudioSystem>(
        AudioSystemOptions{opt_.headless ? AudioOutput::Loopback : AudioOutput::Auto});
    animation_ = std::make_unique<AnimationSystem>();
    particles_ = std::make_unique<ParticleSystems>();
    sounds_ = std::make_unique<SoundBank>(SoundBank::synthesise());
    scene_ = std::make_unique<Scene>();
    scene_->addSystem(animation_.get());
    scene_->addSystem(particles_.get());
    scene_->addSystem(audio_.get());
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
    h.prefsGet = [](std::string_view kind, const std::string& key) -> std::optional<Value> {
        if (kind == "int") return Value(int64_t(Prefs::instance().getInt(key)));
        if (kind == "string") return Value(Prefs::instance().getString(key));
        return std::nullopt;
    };
    h.prefsSet = [](std::string_view kind, const std::string& key, const Value& v) -> std::string {
        bool written = false;
        if (kind == "int") {
            auto i = v.asInt();
            if (!i || *i < INT32_MIN || *i > INT32_MAX) return "prefs.int takes a 32-bit integer";
            written = Prefs::instance().setInt(key, int32_t(*i));
        } else if (kind == "string") {
            if (!v.asString()) return "prefs.string takes a quoted string";
            written = Prefs::instance().setString(key, *v.asString());
        } else {
            return "no preference kind " + std::string(kind);
        }
        return written ? "" : "preference not saved";
    };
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
