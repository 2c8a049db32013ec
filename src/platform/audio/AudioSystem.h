#pragma once
// The scene's audio: opens the output, starts and stops the sources' voices and, at the end of
// every frame, moves them to where their objects and the listener are now. On the loopback
// output it also mixes the frame's length of audio (unscaled time, so a paused game keeps
// sounding), which makes headless runs advance playback exactly with the game clock.
// One audio system at a time, added to one scene; main thread only.
//
//   AudioSystem audio({AudioOutput::Auto});   // headless runs: AudioOutput::Loopback
//   scene.addSystem(&audio);
#include "platform/audio/AudioDevice.h"
#include "platform/core/SceneSystem.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tp {

class AudioSource;

struct AudioSystemOptions {
    AudioOutput output = AudioOutput::Auto;
    int sampleRate = 44100;
};

class AudioSystem : public SceneSystem {
  public:
    explicit AudioSystem(AudioSystemOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* current() { return current_; }

    void endFrame(Scene& scene) override;

    // Which output is in use: the sound card, the loopback mixer, or none (silent, playback
    // still timed so that isPlaying ends with the clip).
    enum class Backend { Device, Loopback, Silent };
    Backend backend() const;
    int sampleRate() const { return sampleRate_; }
    size_t playingCount() const { return playing_.size(); }
    void setMasterVolume(float volume);

    // Pushes every playing source's settings and position to the mixer now.
    void updateSources();
    // Loopback: mixes the next frames as interleaved stereo floats into out (2 x frames).
    void render(float* out, int frames);
    // Receives every frame's loopback mix (interleaved stereo) as it is rendered.
    using Tap = std::function<void(std::span<const float> stereo)>;
    void setTap(Tap tap) { tap_ = std::move(tap); }

  private:
    friend class AudioSource;
    void start(AudioSource& source);
    void stop(AudioSource& source);
    bool poll(AudioSource& source);
    void advanceSilent(float dt);
    void renderFrame(float dt);

    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> playing_;
    std::vector<float> scratch_;
    Tap tap_;
    int sampleRate_;
    double frameCarry_ = 0.0;
    static inline AudioSystem* current_ = nullptr;
};

} // namespace tp
