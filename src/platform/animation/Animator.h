#pragma once
// Animation state machine on a scene object: named states, each a clip with loop and speed;
// bool and float parameters that drive transitions; playing a state from its start; cross-fades.
// Disabling the component freezes it where it is; enabling it again goes on from there.
// Switching its object off (itself or an ancestor) sends it back: the properties its clips bind
// return to the values they had before it first wrote them, the parameters to their values at
// its first frame, and it plays its entry state from the start when the object is on again, so
// a screen shown a second time looks as it did the first time. keepStateOnDisable opts out.
// Lifetime: a component of its object. Main thread only.
//
//   auto& a = obj.addComponent<Animator>();
//   a.addState({"idle", idleClip, 1.0f, true});
//   a.addState({"charge", chargeClip});
//   a.addTransition({"idle", "charge", {{"Charge", AnimatorCondition::Mode::IsTrue}}, -1.0f, 0.1f});
//   a.setBool("Charge", true);       // next frame: 0.1 s cross-fade to "charge"
//   a.play("charge");                 // from its start, at once
#include "platform/animation/AnimationPlayer.h"
#include "platform/animation/BoundDefaults.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

struct AnimatorStateDef {
    AnimatorStateDef(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f,
                     bool loop = false, std::string speedParameter = {})
        : name(std::move(name)), clip(std::move(clip)), speed(speed), loop(loop),
          speedParameter(std::move(speedParameter)) {}
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    bool loop = false;
    // When set, the state's speed is multiplied by this float parameter.
    std::string speedParameter;
};

struct AnimatorCondition {
    enum class Mode { IsTrue, IsFalse, Greater, Less };
    std::string parameter;
    Mode mode = Mode::IsTrue;
    float threshold = 0.0f;
};

struct AnimatorTransitionDef {
    std::string from; // empty: from any state (never into the state already playing)
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // Normalized time of the source state after which the transition may go (< 0: any time).
    // A transition with neither conditions nor an exit time never fires.
    float exitTime = -1.0f;
    float duration = 0.0f; // cross-fade seconds
};

class Animator : public AnimationPlayer {
  public:
    Animator& addState(AnimatorStateDef def);
    Animator& addTransition(AnimatorTransitionDef def);
    // The state entered on the first frame; the first state added unless set.
    void setDefaultState(std::string_view name);
    bool hasState(std::string_view name) const { return findState(name) >= 0; }
    // States find their targets when first played; after adding or renaming children that a
    // state already played animates, rebind so they are found again.
    void rebind();

    // Starts the state from normalizedTime (0: its start) at once, ending any cross-fade. An
    // unknown state is reported once and changes nothing.
    void play(std::string_view state, float normalizedTime = 0.0f);
    // Fades from the current pose into the state (from its start) over seconds.
    void crossFade(std::string_view state, float seconds);

    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;

    // The state playing, or the one being faded from during a cross-fade; "" before any.
    const std::string& currentStateName() const;
    // The state being faded into; "" when not in a cross-fade.
    const std::string& nextStateName() const;
    bool isInTransition() const { return next_ >= 0; }
    // Time in the current state over its clip length; goes past 1 (loop count) as it plays on.
    float normalizedTime() const;
    bool isPlaying(std::string_view state) const { return currentStateName() == state; }

    // The entry state from its start, with the parameters and the bound properties at their
    // defaults: what switching the object off and on again gives (see above).
    void returnToEntry();

    // Playback speed of the whole machine.
    float speed = 1.0f;
    // For the few that must pick up where they left off when their object is switched on again.
    bool keepStateOnDisable = false;

    void warmUp() override;
    void start() override;
    void onDisable() override;
    void advance(float dt) override;
    void expose(FieldTable& t) override;

  private:
    struct State {
        AnimatorStateDef def;
        ClipBinding binding;
    };
    struct Parameter {
        std::string name;
        float value = 0.0f;
        float initial = 0.0f; // what returnToEntry puts back
    };
    int findState(std::string_view name) const;
    int resolveForPlay(std::string_view name);
    Parameter* findParameter(std::string_view name);
    const Parameter* findParameter(std::string_view name) const;
    void declareParameter(std::string_view name);
    void setParameter(std::string_view name, float value);
    State& prepared(int index);
    float stateSpeed(const State& s) const;
    bool stepState(int index, Playhead& head, float dt);
    void checkTransitions();
    bool conditionHolds(const AnimatorCondition& c) const;

    std::vector<State> states_;
    std::vector<AnimatorTransitionDef> transitions_;
    std::vector<Parameter> parameters_;
    BoundDefaults defaults_;
    bool begun_ = false;
    int default_ = -1;
    int current_ = -1;
    int next_ = -1;
    Playhead currentHead_;
    Playhead nextHead_;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
};

} // namespace tp
