#pragma once
// The game's own UI animation clips beyond the stock ones (UiClips): score pops, the sugar
// ring, the power-up button, the charge button, the escape countdown, the transition cover,
// and slides. Paths name children of the animated object ("" is the object itself).
#include "platform/animation/AnimationClip.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace tp {
class Animator;
}

class ScreenClips {
public:
    using Clip = std::shared_ptr<const tp::AnimationClip>;

    // Seconds the escape offer waits before it withdraws itself ("hideEscape").
    static constexpr float kEscapeSeconds = 5.0f;
    // Length of the power-up timer at "duration" 1; the game's durations (0.2 ... 1.2) slow it.
    static constexpr float kPowerupTimerSeconds = 2.0f;
    // The mission countdown: a mission not done in this much game time is failed.
    static constexpr float kMissionSeconds = 60.0f;
    // When the transition overlay has covered the screen ("showHome"), and when it is gone.
    static constexpr float kCoveredAt = 0.45f;
    static constexpr float kUncoveredAt = 1.0f;

    // "score_pop_1": a bounce up in size; "score_pop_2": a bounce with a tilt.
    static Clip scorePop(int variant);
    // "show" and "hide" that slide the element in along offset (canvas units) from its rest
    // position, fading with it.
    static Clip slideShow(glm::vec2 rest, glm::vec2 offset);
    // switchOff: the object goes off at the end of the slide.
    static Clip slideHide(glm::vec2 rest, glm::vec2 offset, bool switchOff = false);
    // The stock "show" held back by delay seconds (invisible meanwhile), for a title that must
    // not appear over what is still fading out under it.
    static Clip showAfter(float delay);
    // The stock "showOut" that ends with the element switched off: the big title's number,
    // which would otherwise stay on screen after its title has faded.
    static Clip showOutSwitchingOff();
    // A whole-screen group fading in and out without changing size.
    static Clip fadeShow();
    static Clip fadeHide();
    // The sugar ring: "increase" (swells) and "use" (squeezes).
    static Clip ringIncrease();
    static Clip ringUse();
    // The power-up button: "spawn", "activate" (event enablePowerup), "enable" (timer ring on
    // child "timer", event disablePowerup), "hide" (event hideObject).
    static void addPowerupStates(tp::Animator& a);
    // The charge button: "default" (resting, empty: grey and dim), "enable" (lights up in the
    // ready colour), "use" (a squash, still ready), "use_last" (a squash, then grey: empty).
    static void addChargeStates(tp::Animator& a, glm::vec4 ready, glm::vec4 empty);
    // An arrow button: "normal" and "pressed", following the bool "press_btn".
    static void addArrowStates(tp::Animator& a);
    // A settings choice: "enable" (highlighted) and "disable" (dimmed) on its face colour.
    static void addChoiceStates(tp::Animator& a, glm::vec4 on, glm::vec4 off);
    // The escape offer's countdown on child "timer": pops in, drains, then "hideEscape".
    static Clip showEscape();
    // The transition overlay's "show": child "iris" covers the screen, "showHome" fires when it
    // is covered, then it uncovers and "hideObject" fires at the end.
    static Clip transitionShow();
    // A wanted star: "default" (unlit) and "show" (lights up with a pop) on child "lit".
    static void addStarStates(tp::Animator& a);
    // The get-up bar: "show", "hide" and "tap" (a squash on every tap).
    static void addGetUpStates(tp::Animator& a);
    // The mission panel: "show" (drops in), "pop" (a bounce for a counted event) and
    // "pop_complete" (a green flash, then it rests dimmed until the next "show").
    static void addMissionPanelStates(tp::Animator& a);
    // The mission countdown ring: "default" (resting full, no time limit) and "startTimer"
    // (drains over kMissionSeconds, turning red, and calls "getNewMission" at its end).
    static void addMissionTimerStates(tp::Animator& a);
};
