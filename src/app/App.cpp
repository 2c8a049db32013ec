#include "app/App.h"

#include "app/AutoplayBot.h"
#include "app/ParticleBridge.h"
#include "park/Game.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/AppFocus.h"
#include "platform/core/Automation.h"
#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/navigation/Navigation.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdvertisingStandIn.h"
#include "platform/storage/Device.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace tp {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
void requestStop(int) {
    g_stopRequested = 1;
}

// With no display at all the window cannot open, and trying only prints the display libraries'
// complaints; a driver named in SDL_VIDEODRIVER is still tried.
bool displayMayExist() {
#ifdef __linux__
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
#else
    return true;
#endif
}

} // namespace

App::App(AppOptions options) : opt_(std::move(options)) {}

App::~App() {
    tearDown();
}

void App::tearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    Advertising::install(nullptr);
    scene_.reset();
    navigation_.reset();
    physics_.reset();
    ui_.reset();
    render_.reset();
    Automation::clear();
    Prefs::instance().close();
    Log::openFile("");
    if (temporaryDataFolder_.empty()) return;
    Files::setDataFolderOverride("");
    std::error_code ec;
    std::filesystem::remove_all(temporaryDataFolder_, ec);
    if (ec)
        std::cerr << "thumpalong: cannot remove the temporary folder " << temporaryDataFolder_ << ": "
                  << ec.message() << "\n";
}

bool App::makeTemporaryDataFolder(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/thumpalong-demo-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        // Never fall back to the player's own folder.
        error = "cannot create a temporary saved-data folder (" + pattern + "); give one with --prefs DIR";
        return false;
    }
    temporaryDataFolder_ = pattern;
    opt_.prefsDir = pattern;
    return true;
}

bool App::setUp(std::string& error) {
    Device::setAppVersion(TP_VERSION);
    Log::setEcho(opt_.verbose);
    if (opt_.autoplay && opt_.prefsDir.empty() && !makeTemporaryDataFolder(error)) return false;
    if (!opt_.prefsDir.empty()) Files::setDataFolderOverride(opt_.prefsDir);
    const std::string folder = Files::dataFolder();
    if (!Files::createFolder(folder)) {
        error = "cannot create the saved-data folder " + folder;
        return false;
    }
    const std::string logFile = Files::inDataFolder("thumpalong.log");
    if (!Log::openFile(logFile))
        Log::notice("cannot write the log file " + logFile + "; logging here instead");
    const bool windowWanted = !opt_.headless;
    if (windowWanted && !displayMayExist()) {
        Log::notice("no display found: running headless");
        opt_.headless = true;
    }
    if (opt_.now) DeviceClock::set(*opt_.now);
    Prefs::instance().open(); // falls back to memory (and says so) when the store cannot be used
    Random::seed(opt_.seedGiven ? opt_.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    audio_ = std::make_unique<AudioSystem>(
        AudioSystemOptions{opt_.headless ? AudioOutput::Loopback : AudioOutput::Auto});
    animation_ = std::make_unique<AnimationSystem>();
    particles_ = std::make_unique<ParticleSystems>();
    sounds_ = std::make_unique<SoundBank>(SoundBank::synthesise());
    if (opt_.headless) {
        render_ = RenderSystem::createHeadless();
    } else {
        render_ = RenderSystem::create(RenderSystem::Mode::Windowed);
        // Without a display the render system has already said so and fallen back to the
        // offscreen (or null) renderer: the run goes on exactly as --headless would.
        windowed_ = render_->mode() == RenderSystem::Mode::Windowed;
    }
    // A player who only wanted the window would otherwise wait on a process that shows nothing.
    if (windowWanted && !windowed_ && !opt_.autoplay && !scripted() && !opt_.maxFrames && !opt_.maxSeconds)
        Log::notice("nothing is shown without a window: Ctrl-C stops; --autoplay lets the bot play a demo");
    ui_ = std::make_unique<UiSystem>(render_.get());
    scene_ = std::make_unique<Scene>();
    // Order within each phase: window input first (render system's beginFrame), then animation
    // and particles in animate, UI after them, drawing last, audio mixes at the end of the frame.
    scene_->addSystem(render_.get());
    physics_ = std::make_unique<PhysicsWorld>(*scene_);
    scene_->addSystem(physics_.get());
    navigation_ = std::make_unique<Navigation>(*scene_);
    scene_->addSystem(navigation_.get());
    scene_->addSystem(animation_.get());
    scene_->addSystem(particles_.get());
    SceneObject& particleBatch = scene_->createObject("ParticleBatch");
    particleBridge_ = std::make_unique<ParticleBridge>(*particles_, particleBatch.addComponent<BillboardBatch>());
    scene_->addSystem(particleBridge_.get());
    scene_->addSystem(ui_.get());
    scene_->addSystem(audio_.get());
    Automation::registerTimeRoot();
    DeviceClock::registerAutomationRoot();
    Automation::registerScreenRoot();
    AppFocus::registerAutomationRoot();
    RenderSystem::registerAutomationRoot();
    AdvertisingStandInDef ads;
    ads.fixedResult = opt_.ads;
    Advertising::install(&AdvertisingStandIn::create(*scene_, ads));
    GameOptions game;
    game.parkFile = assetsFolder() + "/park.json";
    game.wardrobeFile = assetsFolder() + "/wardrobe.json";
    game.navCacheDir = Files::inDataFolder("navcache");
    game.sounds = sounds_.get();
    if (!buildGame(*scene_, game, error)) return false;
    if (opt_.autoplay) {
        SceneObject& botObject = scene_->createObject("AutoplayBot");
        bot_ = &botObject.addComponent<AutoplayBot>(physics_.get(), [](const std::string& line) {
            std::cout << line << std::endl;
        });
    }
    return true;
}

void App::frame() { frame(opt_.dt); }

void App::frame(float dt) {
    scene_->runFrame(dt);
    Prefs::instance().flushPending(); // what a locked store refused, once it is free
    ++framesRun_;
    secondsRun_ += dt;
}

void App::runWindowed() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool hadFocus = true;
    while (!timeIsUp() && !render_->quitRequested()) {
        if (!render_->focused()) {
            // Away: one more frame lets the game put up its pause panel (what shows when the
            // player comes back); then keep reading events (focus, quit) but run no game frames.
            if (hadFocus) frame(1e-4f);
            hadFocus = false;
            render_->window()->pollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            continue;
        }
        hadFocus = true;
        const auto now = Clock::now();
        // Real frame time, capped so a stall (a dragged window) is not one giant step.
        const float real = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        frame(opt_.dtGiven ? opt_.dt : std::max(real, 1e-4f));
    }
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
    h.screenshot = [this](const std::string& file) { return render_->screenshot(*scene_, file); };
    h.buttonCentre = [this](std::string_view path, float& x, float& y) {
        return ui_->buttonCentre(*scene_, path, x, y);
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
        tearDown();
        std::cerr << "thumpalong: " << error << "\n";
        return 2;
    }
    // The game starts as it does for a player before any command runs.
    frame();
    const int status = runMode();
    std::string summary;
    if (bot_) {
        bot_->finish(); // the run in progress gets its summary line too
        // A script's or console's output is one answer per command: no summary there.
        if (!scripted()) summary = bot_->summary().text();
    }
    const bool temporary = !temporaryDataFolder_.empty();
    tearDown();
    std::cout << summary;
    if (!summary.empty() && temporary)
        std::cout
            << "  (saved data and log were in a temporary folder, now removed; --prefs DIR keeps them)\n";
    return status;
}

int App::runMode() {
    if (!opt_.scriptFile.empty()) {
        std::ifstream script(opt_.scriptFile);
        if (!script) {
            std::cerr << "thumpalong: cannot open script " << opt_.scriptFile << "\n";
            return 2;
        }
        return runCommands(script);
    }
    if (opt_.console) return runCommands(std::cin);
    if (windowed_) {
        runWindowed();
        return 0;
    }
    // Ctrl-C ends a headless run as its time limit would: summary printed, temporary folder removed.
    g_stopRequested = 0;
    const auto oldInt = std::signal(SIGINT, requestStop);
    const auto oldTerm = std::signal(SIGTERM, requestStop);
    while (!timeIsUp() && !g_stopRequested) frame();
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    return 0;
}

} // namespace tp
