/*
 * Forwards play and stop to the current AudioSystem, which writes voice_, playing_ and
 * silentTime_; the code here only reads them. playing_ stays set from the system's start until its
 * stop, which is called from here or by the system once the clip has ended.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace tp {

AudioSource::~AudioSource() {
    // The system's list holds a raw pointer to this source, which must be gone before the object
    // is.
    if (playing_ && AudioSystem::current()) AudioSystem::current()->stop(*this);
}

void AudioSource::play() {
    AudioSystem* system = AudioSystem::current();
    if (!system) {
        Log::once("Audio: no audio system; '" + gameObject().name() + "' is not heard");
        return;
    }
    if (!clip) {
        Log::once("Audio: '" + gameObject().name() + "' has no clip to play");
        return;
    }
    // An inactive object would never be told to stop, so it does not start.
    if (!isActiveAndEnabled()) return;
    system->start(*this);
}

void AudioSource::stop() {
    if (playing_ && AudioSystem::current()) AudioSystem::current()->stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    AudioSystem* system = AudioSystem::current();
    // The clip may have ended since the last endFrame, while playing_ is still set, so the system
    // is asked.
    return system && system->poll(const_cast<AudioSource&>(*this));
}

float AudioSource::time() const {
    if (!playing_) return 0.0f;
    AudioSystem* system = AudioSystem::current();
    if (voice_ && system && system->device_) return system->device_->playbackSeconds(voice_);
    // Without a voice (no device, or all its voices busy) the system's own clock counts instead.
    return silentTime_;
}

void AudioSource::start() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::expose(FieldTable& t) {
    t.field("volume", &volume)
        .field("pitch", &pitch)
        .field("spatialBlend", &spatialBlend)
        .field("loop", &loop);
    t.field("minDistance", &minDistance).field("maxDistance", &maxDistance);
    t.computed("isPlaying", [this] { return Value(isPlaying()); });
    t.op("play", [this]() { play(); });
    t.op("stop", [this]() { stop(); });
}

} // namespace tp
