/*
 * Takes over the given samples; a rate of zero or less becomes 44100.
 */
#include "platform/audio/AudioClip.h"

namespace tp {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 44100), samples_(std::move(samples)) {
}

} // namespace tp
