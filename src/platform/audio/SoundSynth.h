#pragma once
// Makes the game's sounds in code: every clip is synthesised from oscillators, filtered noise
// and envelopes, the same samples on every run (each recipe has its own fixed noise seed; the
// game's random generator is not touched). Pure computation; any thread.
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tp {

class SoundSynth {
  public:
    // Names of every clip, grouped by kind: impact_1..4, crunch_1..3, whoosh_1..2, boing_1..2,
    // siren, cheer, pop_1..3, bling_1..2, splash, scream_1..4 (boy, girl, man, old woman),
    // grunt_1..3, explosion, music_menu, music_run (the two music loops, seamless).
    static const std::vector<std::string_view>& names();
    // One clip by name; nullptr for an unknown name.
    static std::shared_ptr<const AudioClip> make(std::string_view name, int sampleRate = 44100);
    static std::vector<std::shared_ptr<const AudioClip>> makeAll(int sampleRate = 44100);
};

} // namespace tp
