#pragma once
// The game executable's frame loop and its modes: windowed play, headless runs with a fixed frame
// length, a script or console of automation commands, and a stop after --frames / --seconds.
// Windowed runs open an SDL window (falling back to headless when there is no display); headless
// runs render offscreen on demand (screenshots) or, without GL, not at all. An --autoplay run
// without --prefs plays in a temporary saved-data folder, removed at the end, so a bot never
// changes a player's own progress; it ends with a summary of the bot's runs on standard output.
#include "app/AppOptions.h"
#include "app/Console.h"

#include <memory>

namespace tp {

class Scene;
class AnimationSystem;
class AudioSystem;
class ParticleSystems;
class SoundBank;
class RenderSystem;
class UiSystem;
class ParticleBridge;
class AutoplayBot;
class PhysicsWorld;
class Navigation;

class App {
  public:
    explicit App(AppOptions options);
    ~App();
    // Runs until the mode's end; returns the process exit status.
    int run();

  private:
    bool setUp(std::string& error);
    bool makeTemporaryDataFolder(std::string& error);
    // Closes everything the run opened and removes a temporary saved-data folder; idempotent.
    void tearDown();
    bool scripted() const { return opt_.console || !opt_.scriptFile.empty(); }
    int runMode();
    void frame();
    void frame(float dt);
    // Windowed play: real frame time, paused while the window has no focus, until closed.
    void runWindowed();
    bool timeIsUp() const;
    ConsoleHost consoleHost();
    int runCommands(std::istream& in);

    AppOptions opt_;
    // Platform systems outlive the scene: declared before it, destroyed after it.
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<ParticleSystems> particles_;
    std::unique_ptr<SoundBank> sounds_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<ParticleBridge> particleBridge_;
    std::unique_ptr<Scene> scene_;
    // Built on the scene; destroyed after it (the scene's objects remove their bodies first).
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Navigation> navigation_;
    AutoplayBot* bot_ = nullptr;
    bool windowed_ = false;
    bool tornDown_ = false;
    std::string temporaryDataFolder_; // made by this run (mkdtemp), removed by tearDown
    long framesRun_ = 0;
    double secondsRun_ = 0.0;
};

} // namespace tp
