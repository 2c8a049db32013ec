#pragma once
// The OpenAL side of audio: one output (the sound card, or the loopback mixer that renders into
// memory when there is none or when tests want repeatable samples), its sources and buffers.
// Only the audio module includes this; game code uses AudioSource. One device at a time;
// main thread only (OpenAL's own mixing thread touches no game state).
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace tp {

class AudioClip;

enum class AudioOutput {
    Auto,     // the sound card; the loopback mixer when there is none (logged once)
    Device,   // the sound card only
    Loopback, // the loopback mixer only: rendered on demand, same samples on every run
};

struct SourceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    glm::vec3 position{0.0f}; // listener space, OpenAL axes (x right, y up, -z ahead)
    float referenceDistance = 1.0f;
    float maxDistance = 500.0f;
    bool loop = false;
};

class AudioDevice {
  public:
    // Opens the requested output at the sample rate; nullptr when none can be opened (logged).
    static std::unique_ptr<AudioDevice> open(AudioOutput output, int sampleRate);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isLoopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }
    // Loopback only: mixes the next frames into out as interleaved stereo floats.
    void render(float* out, int frames);

    // A source from the pool (0 when all are in use) and its return. A returned source keeps
    // its clip: the next play of that clip takes it again (attaching a clip allocates inside
    // OpenAL).
    uint32_t acquireSource(const AudioClip& clip);
    void releaseSource(uint32_t source);
    void playClip(uint32_t source, const AudioClip& clip, const SourceParams& p);
    void update(uint32_t source, const SourceParams& p);
    void stop(uint32_t source);
    bool isPlaying(uint32_t source) const;
    float playbackSeconds(uint32_t source) const;
    void setMasterGain(float gain);

  private:
    AudioDevice() = default;
    bool init(bool loopback, int sampleRate);
    void primeSources();
    uint32_t bufferFor(const AudioClip& clip);
    uint32_t& attachedBuffer(uint32_t source);

    void* device_ = nullptr;  // ALCdevice
    void* context_ = nullptr; // ALCcontext
    void* renderFn_ = nullptr;
    bool loopback_ = false;
    int sampleRate_ = 44100;
    uint64_t serial_ = 0;
    std::vector<uint32_t> freeSources_;
    std::vector<uint32_t> allSources_;
    std::vector<uint32_t> attached_; // by index in allSources_: the buffer on that source, or 0
    std::vector<uint32_t> buffers_;
};

} // namespace tp
