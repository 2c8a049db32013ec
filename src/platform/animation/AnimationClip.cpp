/*
 * Builds keyframed clips through chained calls and samples their tracks. Each track builder sorts
 * its keys, stretches the automatic length to the last of them and then stores the track, while
 * events are inserted straight into a time-ordered list. The static sample() overloads work only
 * on the keys they are given and hold the first value before the first key and the last value
 * after the last. Both sampling and event firing search by bisection, so they rely on the order
 * set up here.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

namespace tp {
namespace {

// The sort is stable, so keys with equal times stay in written order and can form a jump: with two
// keys at 1.0, a time of 0.9 heads for the first and 1.0 itself already reads the second.
template <class T> std::vector<Keyframe<T>> sortedKeys(std::initializer_list<Keyframe<T>> keys) {
    std::vector<Keyframe<T>> out(keys);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return out;
}

template <class T> float lastTime(const std::vector<Keyframe<T>>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

// Finds the pair of keys around t and the blend factor between them, shaped by the mode.
template <class T> T sampleKeys(const std::vector<Keyframe<T>>& keys, float t, Interpolation mode) {
    if (keys.empty()) return T{};
    // Written so that a time that is not a number lands on the first key, not before it.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The two checks above leave t strictly between the first and last key, so hi is neither begin
    // nor end and hi - 1 is a valid key at or before t.
    auto hi =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const auto& k) { return v < k.time; });
    auto lo = hi - 1;
    if (mode == Interpolation::Step) return lo->value;
    const float span = hi->time - lo->time;
    float f = span > 0.0f ? (t - lo->time) / span : 1.0f;
    // Eases in and out with zero slope at both keys: a quarter of the way, f = 0.25 becomes 0.0625
    // * 2.5 = 0.156.
    if (mode == Interpolation::Smooth) f = f * f * (3.0f - 2.0f * f);
    return lo->value + (hi->value - lo->value) * f;
}

} // namespace

AnimationClip& AnimationClip::addTransform(std::string path, TransformChannel channel,
                                           std::initializer_list<Keyframe<glm::vec3>> keys,
                                           Interpolation mode) {
    TransformTrack track{std::move(path), channel, mode, sortedKeys(keys)};
    // Has to run before the move below, which takes the keys out of the track.
    extend(lastTime(track.keys));
    transforms_.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::position(std::string path, std::initializer_list<Keyframe<glm::vec3>> keys,
                                       Interpolation mode) {
    return addTransform(std::move(path), TransformChannel::Position, keys, mode);
}

AnimationClip& AnimationClip::rotation(std::string path,
                                       std::initializer_list<Keyframe<glm::vec3>> eulerDegrees,
                                       Interpolation mode) {
    return addTransform(std::move(path), TransformChannel::Rotation, eulerDegrees, mode);
}

AnimationClip& AnimationClip::scale(std::string path, std::initializer_list<Keyframe<glm::vec3>> keys,
                                    Interpolation mode) {
    return addTransform(std::move(path), TransformChannel::Scale, keys, mode);
}

AnimationClip& AnimationClip::floatProperty(std::string path, std::string property,
                                            std::initializer_list<Keyframe<float>> keys, Interpolation mode) {
    FloatTrack track{std::move(path), std::move(property), mode, sortedKeys(keys)};
    extend(lastTime(track.keys));
    floats_.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::color(std::string path, std::string property,
                                    std::initializer_list<Keyframe<glm::vec4>> keys, Interpolation mode) {
    ColorTrack track{std::move(path), std::move(property), mode, sortedKeys(keys)};
    extend(lastTime(track.keys));
    colors_.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::active(std::string path, std::initializer_list<Keyframe<bool>> keys) {
    ActiveTrack track{std::move(path), sortedKeys(keys)};
    extend(lastTime(track.keys));
    actives_.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string operation, std::vector<Value> args) {
    time = std::max(time, 0.0f);
    AnimationEvent e{time, std::move(operation), std::move(args)};
    // Searching for the first later event puts a new one behind those with the same time, so
    // simultaneous events fire in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events_.insert(at, std::move(e));
    extend(time);
    return *this;
}

// A negative length_ means "automatic", so negative input is clamped: setLength(-2) gives a clip
// of length 0, not the automatic length.
AnimationClip& AnimationClip::setLength(float seconds) {
    length_ = std::max(seconds, 0.0f);
    return *this;
}

bool AnimationClip::hasKeys() const {
    auto anyKeys = [](const auto& tracks) {
        return std::any_of(tracks.begin(), tracks.end(), [](const auto& t) { return !t.keys.empty(); });
    };
    return anyKeys(transforms_) || anyKeys(floats_) || anyKeys(colors_) || anyKeys(actives_) ||
           !events_.empty();
}

// Only ever grows from 0, so builders may be called in any order and keys at negative times leave
// the length alone.
void AnimationClip::extend(float time) {
    autoLength_ = std::max(autoLength_, time);
}

glm::vec3 AnimationClip::sample(const std::vector<Keyframe<glm::vec3>>& keys, float t, Interpolation mode) {
    return sampleKeys(keys, t, mode);
}

float AnimationClip::sample(const std::vector<Keyframe<float>>& keys, float t, Interpolation mode) {
    return sampleKeys(keys, t, mode);
}

glm::vec4 AnimationClip::sample(const std::vector<Keyframe<glm::vec4>>& keys, float t, Interpolation mode) {
    return sampleKeys(keys, t, mode);
}

// Flags cannot be blended, so the last key at or before t holds: with true at 0 and false at 2,
// time 1.9 gives true and 2 gives false. Past the last key hi is end(), and hi - 1 is still the
// last key.
bool AnimationClip::sample(const std::vector<Keyframe<bool>>& keys, float t) {
    if (keys.empty()) return false;
    if (!(t > keys.front().time)) return keys.front().value;
    auto hi =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const auto& k) { return v < k.time; });
    return (hi - 1)->value;
}

} // namespace tp
