#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#if TP_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace tp {
namespace {

constexpr int kMaxSources = 128;
uint64_t g_deviceSerial = 0;

ALCdevice* dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

#if TP_HAVE_ALSA
// ALSA prints every failed probe of a missing card to standard error (eight lines without a
// sound card); they belong in the log file, and the outcome is reported below in one line.
void alsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::line(std::string("Audio: ALSA: ") + text);
}
#endif

// While the sound card is opened (on the main thread, so the log may be written), ALSA's
// reports go to the log file instead of the player's terminal.
struct AlsaReportsToLog {
#if TP_HAVE_ALSA
    AlsaReportsToLog() {
        snd_lib_error_set_handler(alsaToLog);
    }
    ~AlsaReportsToLog() {
        snd_lib_error_set_handler(nullptr);
    } // ALSA's own printer again
#endif
};

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(AudioOutput output, int sampleRate) {
    // OpenAL Soft prints its own errors unless told otherwise; it reads the level on its first
    // call, so before any. A level the user set is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    if (output != AudioOutput::Loopback) {
        [[maybe_unused]] AlsaReportsToLog quiet;
        if (d->init(false, sampleRate)) return d;
        if (output == AudioOutput::Device) {
            Log::noticeOnce("Audio: no sound device found; sounds are silent");
            return nullptr;
        }
        Log::noticeOnce("Audio: no sound device found; playing without sound");
    }
    if (d->init(true, sampleRate)) return d;
    Log::noticeOnce("Audio: OpenAL cannot mix sounds here; playing without sound");
    return nullptr;
}

bool AudioDevice::init(bool loopback, int sampleRate) {
    loopback_ = loopback;
    sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
    ALCdevice* device = nullptr;
    std::vector<ALCint> attrs;
    if (loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderFn_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
        if (!openLoopback || !renderFn_) return false;
        device = openLoopback(nullptr);
        attrs = {ALC_FORMAT_CHANNELS_SOFT,
                 ALC_STEREO_SOFT,
                 ALC_FORMAT_TYPE_SOFT,
                 ALC_FLOAT_SOFT,
                 ALC_FREQUENCY,
                 sampleRate_,
                 ALC_HRTF_SOFT,
                 ALC_FALSE};
    } else {
        device = alcOpenDevice(nullptr);
        attrs = {ALC_FREQUENCY, sampleRate_};
    }
    if (!device) return false;
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    serial_ = ++g_deviceSerial;
    // Sounds fall off linearly between a source's minimum and maximum distance and are silent
    // beyond it, so "audible up to N units" means what it says.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    for (int i = 0; i < kMaxSources; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        allSources_.push_back(s);
    }
    freeSources_.assign(allSources_.rbegin(), allSources_.rend());
    attached_.assign(allSources_.size(), 0);
    primeSources();
    return true;
}

// OpenAL hands each property change of a playing source to the mixer in a record it takes
// from a free list, and allocates one when the list is empty; the mixer returns them. Every
// source is played once here, silent, and changed twice, so that the list already holds
// enough records for all of them sounding at once.
void AudioDevice::primeSources() {
    if (allSources_.empty()) return;
    const float silence[16] = {};
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, silence, ALsizei(sizeof silence), sampleRate_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return;
    }
    for (uint32_t s : allSources_) {
        alSourcei(s, AL_BUFFER, ALint(buffer));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSourcef(s, AL_GAIN, 0.0f);
        alSourcePlay(s);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t s : allSources_) {
            alSourcef(s, AL_GAIN, 0.0f);
            alSourcef(s, AL_PITCH, 1.0f);
        }
        if (loopback_) {
            float out[2 * 64];
            render(out, 64);
        }
    }
    for (uint32_t s : allSources_) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        alSourcei(s, AL_LOOPING, AL_FALSE);
        alSourcef(s, AL_GAIN, 1.0f);
    }
    alDeleteBuffers(1, &buffer);
    alGetError();
}

uint32_t& AudioDevice::attachedBuffer(uint32_t source) {
    const auto it = std::find(allSources_.begin(), allSources_.end(), source);
    return attached_[size_t(it - allSources_.begin())];
}

AudioDevice::~AudioDevice() {
    if (!context_) return;
    alcMakeContextCurrent(ctx(context_));
    for (uint32_t s : allSources_) alSourceStop(s);
    if (!allSources_.empty()) alDeleteSources(ALsizei(allSources_.size()), allSources_.data());
    if (!buffers_.empty()) alDeleteBuffers(ALsizei(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx(context_));
    alcCloseDevice(dev(device_));
}

void AudioDevice::render(float* out, int frames) {
    if (!loopback_ || frames <= 0) return;
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(dev(device_), out, frames);
}

uint32_t AudioDevice::acquireSource(const AudioClip& clip) {
    if (freeSources_.empty()) return 0;
    auto pick = freeSources_.end() - 1;
    const uint32_t buffer = clip.bufferDevice_ == serial_ ? clip.buffer_ : 0;
    if (buffer)
        for (auto it = freeSources_.rbegin(); it != freeSources_.rend(); ++it)
            if (attachedBuffer(*it) == buffer) {
                pick = std::prev(it.base());
                break;
            }
    const uint32_t s = *pick;
    freeSources_.erase(pick);
    return s;
}

void AudioDevice::releaseSource(uint32_t source) {
    if (!source) return;
    alSourceStop(source);
    freeSources_.push_back(source);
}

uint32_t AudioDevice::bufferFor(const AudioClip& clip) {
    if (clip.bufferDevice_ == serial_ && clip.buffer_) return clip.buffer_;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO_FLOAT32, clip.samples_.data(),
                 ALsizei(clip.samples_.size() * sizeof(float)), clip.sampleRate_);
    if (alGetError() != AL_NO_ERROR) {
        Log::once("Audio: clip '" + clip.name() + "' could not be loaded");
        alDeleteBuffers(1, &b);
        return 0;
    }
    buffers_.push_back(b);
    clip.buffer_ = b;
    clip.bufferDevice_ = serial_;
    return b;
}

void AudioDevice::playClip(uint32_t source, const AudioClip& clip, const SourceParams& p) {
    const uint32_t buffer = clip.sampleCount() ? bufferFor(clip) : 0;
    alSourceStop(source);
    uint32_t& attached = attachedBuffer(source);
    if (attached != buffer) {
        alSourcei(source, AL_BUFFER, ALint(buffer));
        attached = buffer;
    } else {
        alSourceRewind(source);
    }
    update(source, p);
    if (buffer) alSourcePlay(source);
}

void AudioDevice::update(uint32_t source, const SourceParams& p) {
    alSourcef(source, AL_GAIN, std::max(p.gain, 0.0f));
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.05f, 4.0f));
    alSource3f(source, AL_POSITION, p.position.x, p.position.y, p.position.z);
    alSourcef(source, AL_REFERENCE_DISTANCE, std::max(p.referenceDistance, 0.0f));
    alSourcef(source, AL_MAX_DISTANCE, std::max(p.maxDistance, p.referenceDistance + 0.001f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

void AudioDevice::stop(uint32_t source) {
    alSourceStop(source);
}

bool AudioDevice::isPlaying(uint32_t source) const {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioDevice::playbackSeconds(uint32_t source) const {
    ALfloat s = 0.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &s);
    return s;
}

void AudioDevice::setMasterGain(float gain) {
    alListenerf(AL_GAIN, std::max(gain, 0.0f));
}

} // namespace tp
