#pragma once
// Every synthesised clip, made once at start-up and looked up by name. The game's sound service
// maps its own sound names onto these. Main thread only.
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tp {

class SoundBank {
  public:
    // Synthesises every clip of SoundSynth (a few tens of milliseconds).
    static SoundBank synthesise(int sampleRate = 44100);

    // The clip of that name; nullptr, reported once, for an unknown name.
    std::shared_ptr<const AudioClip> get(std::string_view name) const;
    const std::vector<std::shared_ptr<const AudioClip>>& clips() const { return clips_; }

  private:
    std::vector<std::shared_ptr<const AudioClip>> clips_;
};

} // namespace tp
