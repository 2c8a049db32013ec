#pragma once
// Common base of the components the animation system advances (state machines and legacy clip
// players): registration while active and enabled, the play clock of one clip and the firing of
// its events. Subclasses that override onEnable / onDisable call the base. Main thread only.
#include "platform/animation/ClipBinding.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <vector>

namespace tp {

// Time since a clip started playing, in clip seconds (grows past the length; loops wrap it).
struct Playhead {
    float time = 0.0f;
    bool finished = false; // a non-looping clip reached its end and fired its last events
};

class AnimationPlayer : public Component {
  public:
    ~AnimationPlayer() override;
    void onEnable() override;
    void onDisable() override;

    // Advances by one frame of dt seconds (already scaled or unscaled as the player asks).
    virtual void advance(float dt) = 0;

    // Advance on the unscaled clock, so the element animates while the game is paused.
    bool useUnscaledTime = false;

    // Every player currently active and enabled, in order of enabling; removed entries are null
    // until the animation system compacts the list.
    static std::vector<AnimationPlayer*>& registry();
    static void compactRegistry();

  protected:
    struct Span {
        float from = 0.0f;
        float to = 0.0f;
        bool wasFinished = false;
    };
    // Moves the playhead on by delta clip seconds (negative deltas count as 0).
    static Span move(Playhead& head, float length, float delta, bool loop);
    // Fires each event the span passed over exactly once per pass, also when it jumps over
    // several. Returns false when an event changed what this player plays or switched it off;
    // the caller then stops working on the old state.
    bool fireSpan(const ClipBinding& binding, const Span& span, bool loop);
    // Clip time at which to sample the pose.
    static float poseTime(const Playhead& head, float length, bool loop);
    // Bumped by every play / cross-fade / stop so that events can tell they were overtaken.
    uint64_t playSerial_ = 0;

  private:
    bool fire(const ClipBinding& binding, float from, float to, bool closed);
    bool registered_ = false;
};

} // namespace tp
