#pragma once
// Keyframed animation data: transform tracks on the animated object or a child found by a
// relative path ("" is the object itself, "a/b" a grandchild), float and colour tracks on
// component properties (bound through Component::animatedFloat / animatedColor), active-flag
// tracks and events that call a named operation on the animated object's components.
// Immutable once built; shared between any number of players. Main thread only.
#include "platform/core/Value.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <string>
#include <vector>

namespace tp {

template <class T> struct Keyframe {
    float time = 0.0f;
    T value{};
};

enum class Interpolation { Linear, Smooth, Step };
enum class TransformChannel { Position, Rotation, Scale };

// Rotation keys are Euler angles in degrees, interpolated per axis, so a key from 0 to 360
// spins a full turn.
struct TransformTrack {
    std::string path;
    TransformChannel channel = TransformChannel::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe<glm::vec3>> keys;
};

struct FloatTrack {
    std::string path;
    std::string property;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe<float>> keys;
};

struct ColorTrack {
    std::string path;
    std::string property;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe<glm::vec4>> keys;
};

// Switches the target object's own active flag at each key.
struct ActiveTrack {
    std::string path;
    std::vector<Keyframe<bool>> keys;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
    std::vector<Value> args;
};

class AnimationClip {
  public:
    explicit AnimationClip(std::string name) : name_(std::move(name)) {}

    AnimationClip& position(std::string path, std::initializer_list<Keyframe<glm::vec3>> keys,
                            Interpolation mode = Interpolation::Linear);
    AnimationClip& rotation(std::string path, std::initializer_list<Keyframe<glm::vec3>> eulerDegrees,
                            Interpolation mode = Interpolation::Linear);
    AnimationClip& scale(std::string path, std::initializer_list<Keyframe<glm::vec3>> keys,
                         Interpolation mode = Interpolation::Linear);
    AnimationClip& floatProperty(std::string path, std::string property,
                                 std::initializer_list<Keyframe<float>> keys,
                                 Interpolation mode = Interpolation::Linear);
    AnimationClip& color(std::string path, std::string property,
                         std::initializer_list<Keyframe<glm::vec4>> keys,
                         Interpolation mode = Interpolation::Linear);
    AnimationClip& active(std::string path, std::initializer_list<Keyframe<bool>> keys);
    AnimationClip& event(float time, std::string operation, std::vector<Value> args = {});
    // Overrides the length, which is otherwise the time of the last key or event.
    AnimationClip& setLength(float seconds);

    const std::string& name() const { return name_; }
    float length() const { return length_ >= 0.0f ? length_ : autoLength_; }
    bool hasKeys() const;

    const std::vector<TransformTrack>& transformTracks() const { return transforms_; }
    const std::vector<FloatTrack>& floatTracks() const { return floats_; }
    const std::vector<ColorTrack>& colorTracks() const { return colors_; }
    const std::vector<ActiveTrack>& activeTracks() const { return actives_; }
    // Sorted by time.
    const std::vector<AnimationEvent>& events() const { return events_; }

    static glm::vec3 sample(const std::vector<Keyframe<glm::vec3>>& keys, float t, Interpolation mode);
    static float sample(const std::vector<Keyframe<float>>& keys, float t, Interpolation mode);
    static glm::vec4 sample(const std::vector<Keyframe<glm::vec4>>& keys, float t, Interpolation mode);
    static bool sample(const std::vector<Keyframe<bool>>& keys, float t);

  private:
    AnimationClip& addTransform(std::string path, TransformChannel channel,
                                std::initializer_list<Keyframe<glm::vec3>> keys, Interpolation mode);
    void extend(float time);

    std::string name_;
    std::vector<TransformTrack> transforms_;
    std::vector<FloatTrack> floats_;
    std::vector<ColorTrack> colors_;
    std::vector<ActiveTrack> actives_;
    std::vector<AnimationEvent> events_;
    float length_ = -1.0f;
    float autoLength_ = 0.0f;
};

} // namespace tp
