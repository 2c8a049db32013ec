#pragma once
// Plays one clip at a time by name, without a state machine: play("hide") starts that clip from
// its start and stops whatever played before. A looping clip plays until stopped; any other
// holds its last pose and stops. Lifetime: a component of its object. Main thread only.
#include "platform/animation/AnimationPlayer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

class LegacyAnimation : public AnimationPlayer {
  public:
    // Adds (or replaces) the clip under its own name.
    LegacyAnimation& addClip(std::shared_ptr<const AnimationClip> clip, bool loop = false);
    bool hasClip(std::string_view name) const { return find(name) >= 0; }

    // Starts the clip from its start; an unknown name is reported once and changes nothing.
    bool play(std::string_view name);
    void stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool isPlaying(std::string_view name) const;
    // Name of the clip playing, "" when none.
    const std::string& clipName() const;

    // Clip played from its start when the component first starts ("" for none).
    std::string playAutomatically;
    float speed = 1.0f;

    void start() override;
    void advance(float dt) override;
    void expose(FieldTable& t) override;

  private:
    struct Entry {
        ClipBinding binding;
        std::shared_ptr<const AnimationClip> clip;
        bool loop = false;
    };
    int find(std::string_view name) const;

    std::vector<Entry> clips_;
    int playing_ = -1;
    Playhead head_;
};

} // namespace tp
