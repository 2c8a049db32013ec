#pragma once
// Plays a clip from a scene object. Flat (spatialBlend 0) sounds the same wherever it is; fully
// spatial (1) falls off linearly from minDistance to silence at maxDistance and pans by its side
// of the listener; values between move it part of the way. Fields may change at any time; the
// audio system applies them every frame. Deactivating the object stops it. Needs an
// AudioSystem in the scene. Main thread only.
//
//   auto& src = obj.addComponent<AudioSource>();
//   src.clip = bank.get("boing_1"); src.spatialBlend = 1; src.minDistance = 10; src.maxDistance = 40;
//   src.play();
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <memory>

namespace tp {

class AudioSystem;

class AudioSource : public Component {
  public:
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool loop = false;
    bool playOnAwake = false;

    // Starts the clip from its start (again, if it was playing). Does nothing while the object
    // is inactive or the component disabled.
    void play();
    void stop();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    void start() override;
    void onDisable() override;
    void expose(FieldTable& t) override;

  private:
    friend class AudioSystem;
    uint32_t voice_ = 0;      // device source while playing, 0 otherwise
    float silentTime_ = 0.0f; // playback clock when there is no device
    bool playing_ = false;
};

} // namespace tp
