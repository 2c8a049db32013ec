/*
 * Keeps the list of playing sources and drives their device voices. Starting a source lists it
 * and, where there is a device, asks for a voice; endFrame then pushes current settings, advances
 * the clock of sources without a voice, mixes on loopback, and drops the sources that poll reports
 * as ended. A source that got no voice is still listed and timed, so it ends much as if it were
 * heard.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace tp {
namespace {

constexpr int kChunkFrames = 2048;

SourceParams paramsFor(const AudioSource& s) {
    SourceParams p;
    p.gain = s.volume;
    p.pitch = s.pitch;
    p.loop = s.loop;
    p.referenceDistance = std::max(s.minDistance, 0.0f);
    // Kept at or above the reference distance: minDistance 10 with maxDistance 5 gives 10 and 10.
    p.maxDistance = std::max(s.maxDistance, p.referenceDistance);
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    // The position stays at the origin, where the listener is, so a flat sound has no direction or
    // distance. A source 20 straight ahead at blend 0.5 lands at (0, 0, -10).
    if (blend <= 0.0f) return p;
    glm::vec3 rel = s.transform().position();
    if (const AudioListener* l = AudioListener::active()) {
        const Transform& lt = l->transform();
        rel = glm::inverse(lt.rotation()) * (rel - lt.position());
    }
    // Our axes have +z ahead; OpenAL's listener looks down -z.
    p.position = glm::vec3(rel.x, rel.y, -rel.z) * blend;
    return p;
}

} // namespace

AudioSystem::AudioSystem(AudioSystemOptions options)
    : sampleRate_(options.sampleRate > 0 ? options.sampleRate : 44100) {
    if (current_) Log::once("Audio: a second audio system replaces the first");
    current_ = this;
    device_ = AudioDevice::open(options.output, sampleRate_);
    if (device_) sampleRate_ = device_->sampleRate();
    scratch_.resize(size_t(kChunkFrames) * 2);
}

AudioSystem::~AudioSystem() {
    // Sources may outlive the system; with these cleared, their later stop or destructor does
    // nothing.
    for (AudioSource* s : playing_) {
        s->playing_ = false;
        s->voice_ = 0;
    }
    playing_.clear();
    device_.reset();
    if (current_ == this) current_ = nullptr;
}

AudioSystem::Backend AudioSystem::backend() const {
    if (!device_) return Backend::Silent;
    return device_->isLoopback() ? Backend::Loopback : Backend::Device;
}

void AudioSystem::setMasterVolume(float volume) {
    if (device_) device_->setMasterGain(volume);
}

void AudioSystem::start(AudioSource& source) {
    if (!source.playing_) playing_.push_back(&source);
    source.playing_ = true;
    source.silentTime_ = 0.0f;
    if (!device_) return;
    // A replay keeps the voice it has instead of taking a second one.
    if (!source.voice_) source.voice_ = device_->acquireSource(*source.clip);
    if (!source.voice_) {
        Log::once("Audio: every voice is busy; some sounds are not heard");
        return;
    }
    device_->playClip(source.voice_, *source.clip, paramsFor(source));
}

void AudioSystem::stop(AudioSource& source) {
    if (device_ && source.voice_) device_->releaseSource(source.voice_);
    source.voice_ = 0;
    source.playing_ = false;
    auto it = std::find(playing_.begin(), playing_.end(), &source);
    if (it != playing_.end()) playing_.erase(it);
}

bool AudioSystem::poll(AudioSource& source) {
    if (!source.playing_) return false;
    if (source.voice_) return device_->isPlaying(source.voice_);
    // The silent clock already includes pitch, so a 2 second clip at pitch 2 ends after 1 second.
    return source.loop || (source.clip && source.silentTime_ < source.clip->length());
}

void AudioSystem::updateSources() {
    if (!device_) return;
    for (AudioSource* s : playing_)
        if (s->voice_) device_->update(s->voice_, paramsFor(*s));
}

void AudioSystem::render(float* out, int frames) {
    if (device_) device_->render(out, frames);
}

void AudioSystem::advanceSilent(float dt) {
    for (AudioSource* s : playing_)
        if (!s->voice_) s->silentTime_ += dt * std::max(s->pitch, 0.0f);
}

void AudioSystem::renderFrame(float dt) {
    updateSources();
    advanceSilent(dt);
    if (backend() != Backend::Loopback) return;
    // The fraction of a sample frame is carried over so that rounding does not add up: at 44100, a
    // dt of 0.016 is 705.6 frames, so 705 are mixed now and 706 next time.
    frameCarry_ += double(std::max(dt, 0.0f)) * sampleRate_;
    int frames = int(frameCarry_);
    frameCarry_ -= frames;
    while (frames > 0) {
        const int n = std::min(frames, kChunkFrames);
        device_->render(scratch_.data(), n);
        if (tap_) tap_(std::span<const float>(scratch_.data(), size_t(n) * 2));
        frames -= n;
    }
}

void AudioSystem::endFrame(Scene&) {
    renderFrame(Time::unscaledDeltaTime());
    for (size_t i = 0; i < playing_.size();) {
        AudioSource* s = playing_[i];
        if (poll(*s)) {
            ++i;
            continue;
        }
        // i stays put, since the next source moves into this slot.
        stop(*s); // removes it from playing_
    }
}

} // namespace tp
