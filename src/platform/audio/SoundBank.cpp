/*
 * Holds the clips SoundSynth makes in one pass and finds them by exact name in a linear scan,
 * sharing ownership with the caller.
 */
#include "platform/audio/SoundBank.h"

#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"

namespace tp {

SoundBank SoundBank::synthesise(int sampleRate) {
    SoundBank bank;
    bank.clips_ = SoundSynth::makeAll(sampleRate);
    return bank;
}

std::shared_ptr<const AudioClip> SoundBank::get(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c;
    Log::once("Audio: no synthesised sound '" + std::string(name) + "'");
    return nullptr;
}

} // namespace tp
