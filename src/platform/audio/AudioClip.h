#pragma once
// A sound as mono float samples (-1..1) at a sample rate. Immutable once made; shared between
// any number of sources. The audio device uploads it on first play and keeps that copy until
// the device closes. Main thread only.
#include "platform/core/FieldTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tp {

class AudioClip {
  public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    size_t sampleCount() const { return samples_.size(); }
    // Length in seconds.
    float length() const { return sampleRate_ > 0 ? float(samples_.size()) / float(sampleRate_) : 0.0f; }

  private:
    friend class AudioDevice;
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
    // The device's copy: buffer id and the serial of the device that made it.
    mutable uint32_t buffer_ = 0;
    mutable uint64_t bufferDevice_ = 0;
};

// The console lists a clip (an entry of a clip array) by the clip's name, "" for none.
template <>
struct ValueCodec<std::shared_ptr<const AudioClip>> {
    static constexpr bool readOnly = true;
    static Value to(const std::shared_ptr<const AudioClip>& c) { return Value(c ? c->name() : std::string()); }
    static bool from(const Value&, std::shared_ptr<const AudioClip>&) { return false; }
};

} // namespace tp
