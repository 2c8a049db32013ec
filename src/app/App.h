#pragma once
// The game executable's frame loop and its modes: windowed play, headless runs with a fixed frame
// length, a script or console of automation commands, and a stop after --frames / --seconds.
#include "app/AppOptions.h"
#include "app/Console.h"

#include <memory>

namespace tp {

class Scene;
class AnimationSystem;
class AudioSystem;
class ParticleSystems;
class SoundBank;

class App {
public:
    explicit App(AppOptions options);
    ~App();
    // Runs until the mode's end; returns the process exit status.
    int run();

private:
    bool setUp(std::string& error);
    void frame();
    bool timeIsUp() const;
    ConsoleHost consoleHost();
    int runCommands(std::istream& in);

    AppOptions opt_;
    // Platform systems outlive the scene: declared before it, destroyed after it.
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<ParticleSystems> particles_;
    std::unique_ptr<SoundBank> sounds_;
    std::unique_ptr<Scene> scene_;
    long framesRun_ = 0;
    double secondsRun_ = 0.0;
};

} // namespace tp
