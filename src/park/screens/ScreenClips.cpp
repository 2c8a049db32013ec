/*
 * Builds the keyframed clips and animator states that move the screens' widgets. Some methods
 * return a single clip for the caller to add to an animator; the add...States ones fill an
 * animator with a set of named states and choose its default. Clips reach the widget itself
 * through an empty path and its children through names such as "face", "timer" or "lit", so those
 * objects must exist under these names. Where the game has to act at a set moment, the clip
 * carries an event whose name must match what the receiver handles. Clips often restate values
 * they do not animate, so that a state looks right whichever one was cut short before it.
 */
#include "park/screens/ScreenClips.h"

#include "platform/animation/Animator.h"

using namespace tp;
using V = glm::vec3;

namespace {

// Given to tracks that move, scale or turn something over several keys. Alpha, colour and fill
// tracks leave the interpolation at its default.
constexpr auto kSmooth = Interpolation::Smooth;

// Makes a new clip on each call, so widgets never share one and a caller may add tracks to its
// own.
std::shared_ptr<AnimationClip> clip(const char* name) { return std::make_shared<AnimationClip>(name); }

} // namespace

ScreenClips::Clip ScreenClips::scorePop(int variant) {
    // Any variant other than 1 gets the second pop, which is lower but also tilts 7 degrees one
    // way and 3 back. Both end at scale 1, so pops in a row do not add up.
    if (variant == 1) {
        auto c = clip("score_pop_1");
        c->scale("", {{0.0f, V(1.0f)}, {0.07f, V(1.4f)}, {0.16f, V(0.92f)}, {0.24f, V(1.0f)}}, kSmooth);
        return c;
    }
    auto c = clip("score_pop_2");
    c->scale("", {{0.0f, V(1.0f)}, {0.08f, V(1.28f)}, {0.2f, V(0.96f)}, {0.26f, V(1.0f)}}, kSmooth);
    c->rotation("", {{0.0f, V(0.0f)}, {0.08f, V(0, 0, -7.0f)}, {0.18f, V(0, 0, 3.0f)}, {0.26f, V(0.0f)}}, kSmooth);
    return c;
}

ScreenClips::Clip ScreenClips::slideShow(glm::vec2 rest, glm::vec2 offset) {
    auto c = clip("show");
    // The widget starts at rest + offset and shoots 4% of the offset past its rest before
    // settling. With rest 0 and offset 500 it goes from 500 to -20 at 0.28 s and to 0 at 0.38.
    const glm::vec2 from = rest + offset, over = rest - offset * 0.04f;
    c->floatProperty("", "anchoredPosition.x", {{0.0f, from.x}, {0.28f, over.x}, {0.38f, rest.x}}, kSmooth);
    c->floatProperty("", "anchoredPosition.y", {{0.0f, from.y}, {0.28f, over.y}, {0.38f, rest.y}}, kSmooth);
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.15f, 1.0f}});
    // A single key that puts the size back to 1, in case another clip left it changed.
    c->scale("", {{0.0f, V(1.0f)}});
    return c;
}

ScreenClips::Clip ScreenClips::slideHide(glm::vec2 rest, glm::vec2 offset, bool switchOff) {
    auto c = clip("hide");
    const glm::vec2 to = rest + offset;
    c->floatProperty("", "anchoredPosition.x", {{0.0f, rest.x}, {0.25f, to.x}}, kSmooth);
    c->floatProperty("", "anchoredPosition.y", {{0.0f, rest.y}, {0.25f, to.y}}, kSmooth);
    c->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.25f, 0.0f}});
    // The switch comes at 0.25 s, when the slide and the fade are both done; any earlier would cut
    // them off. Without switchOff the widget stays active, though invisible.
    if (switchOff) c->active("", {{0.25f, false}});
    return c;
}

ScreenClips::Clip ScreenClips::showAfter(float delay) {
    auto c = clip("show");
    // Holds the widget invisible and small for the delay, then pops it in. With a delay of 0.5 it
    // is opaque at 0.65 s, largest at 0.7 and at rest at 0.8.
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {delay, 0.0f}, {delay + 0.15f, 1.0f}, {delay + 0.3f, 1.0f}});
    c->scale("", {{0.0f, V(0.6f)}, {delay, V(0.6f)}, {delay + 0.2f, V(1.08f)}, {delay + 0.3f, V(1.0f)}},
             kSmooth);
    return c;
}

ScreenClips::Clip ScreenClips::fadeShow() {
    auto c = clip("show");
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.25f, 1.0f}});
    c->scale("", {{0.0f, V(1.06f)}, {0.25f, V(1.0f)}}, kSmooth);
    return c;
}

ScreenClips::Clip ScreenClips::showOutSwitchingOff() {
    auto c = clip("showOut");
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.2f, 1.0f}, {1.5f, 0.0f}});
    c->scale("", {{0.0f, V(0.5f)}, {0.18f, V(1.1f)}, {0.25f, V(1.0f)}, {1.2f, V(1.0f)}, {1.5f, V(1.2f)}}, kSmooth);
    // Plays in, holds until 1.2 s, then grows and fades out. The widget goes off at 1.5, exactly
    // when its alpha reaches 0, so no separate hide is needed.
    c->active("", {{0.0f, true}, {1.5f, false}});
    return c;
}

ScreenClips::Clip ScreenClips::fadeHide() {
    auto c = clip("hide");
    c->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.2f, 0.0f}});
    // Undoes the enlargement if fadeShow was cut short. The clip has no active track, so the
    // widget stays switched on at alpha 0.
    c->scale("", {{0.0f, V(1.0f)}});
    return c;
}

ScreenClips::Clip ScreenClips::ringIncrease() {
    auto c = clip("increase");
    c->scale("", {{0.0f, V(1.0f)}, {0.08f, V(1.3f)}, {0.2f, V(0.95f)}, {0.3f, V(1.0f)}}, kSmooth);
    // The tint starts and ends at white, which shows the graphic in its own colours; pink appears
    // only around the peak of the swell.
    c->color("", "color", {{0.0f, {1, 1, 1, 1}}, {0.08f, {1.0f, 0.5f, 0.75f, 1}}, {0.3f, {1, 1, 1, 1}}});
    return c;
}

ScreenClips::Clip ScreenClips::ringUse() {
    auto c = clip("use");
    // The reverse of ringIncrease: the ring shrinks first and then swells a little, with a yellow
    // tint in place of the pink.
    c->scale("", {{0.0f, V(1.0f)}, {0.08f, V(0.8f)}, {0.2f, V(1.08f)}, {0.3f, V(1.0f)}}, kSmooth);
    c->color("", "color", {{0.0f, {1, 1, 1, 1}}, {0.08f, {1.0f, 0.85f, 0.3f, 1}}, {0.3f, {1, 1, 1, 1}}});
    return c;
}

void ScreenClips::addPowerupStates(Animator& a) {
    // A power-up's life runs spawn, activate, enable, hide. No transitions are added here: the
    // events at the ends of the clips tell the game when a stage is over, and the game plays the
    // next state.
    auto spawn = clip("spawn");
    spawn->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.1f, 1.0f}});
    spawn->scale("", {{0.0f, V(0.0f)}, {0.2f, V(1.2f)}, {0.3f, V(1.0f)}}, kSmooth);
    spawn->rotation("", {{0.0f, V(0, 0, -20)}, {0.2f, V(0, 0, 8)}, {0.3f, V(0.0f)}}, kSmooth);
    spawn->floatProperty("timer", "fillAmount", {{0.0f, 1.0f}});

    auto activate = clip("activate");
    activate->floatProperty("", "alpha", {{0.0f, 1.0f}});
    activate->scale("", {{0.0f, V(1.0f)}, {0.12f, V(1.35f)}, {0.3f, V(1.0f)}, {0.4f, V(1.0f)}}, kSmooth);
    // The timer stays full until "enable" starts to drain it, also when the widget is reused after
    // an earlier run emptied it.
    activate->floatProperty("timer", "fillAmount", {{0.0f, 1.0f}});
    activate->event(0.4f, "enablePowerup");

    auto enable = clip("enable");
    enable->floatProperty("", "alpha", {{0.0f, 1.0f}});
    enable->scale("", {{0.0f, V(1.0f)}});
    enable->floatProperty("timer", "fillAmount", {{0.0f, 1.0f}, {kPowerupTimerSeconds, 0.0f}});
    // The event sits on the key where the timer reaches 0. Both are in clip time, so they stay
    // together when "duration" changes the speed; at 0.2 the stage lasts five times as long.
    enable->event(kPowerupTimerSeconds, "disablePowerup");

    auto hide = clip("hide");
    hide->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.2f, 0.0f}});
    hide->scale("", {{0.0f, V(1.0f)}, {0.2f, V(0.3f)}}, kSmooth);
    hide->event(0.2f, "hideObject");

    a.addState({"spawn", spawn});
    a.addState({"activate", activate});
    // "duration" scales the timer: the game passes 0.2 for a long power-up, 1.0 for a short one.
    a.addState({"enable", enable, 1.0f, false, "duration"});
    a.addState({"hide", hide});
    a.setDefaultState("spawn");
    // Gives the speed a value before the game writes its own; at 0 the timer would never run down.
    a.setFloat("duration", 1.0f);
}

void ScreenClips::addChargeStates(Animator& a, glm::vec4 ready, glm::vec4 empty) {
    // The face and its darker lip (the button's own graphic) change colour together.
    auto lip = [](glm::vec4 c) { return glm::vec4(c.x * 0.62f, c.y * 0.62f, c.z * 0.62f, c.w); };
    auto rest = clip("default");
    rest->floatProperty("", "alpha", {{0.0f, 0.7f}});
    rest->scale("", {{0.0f, V(1.0f)}});
    rest->color("face", "color", {{0.0f, empty}});
    rest->color("", "color", {{0.0f, lip(empty)}});
    // Starts from the exact look of "default", alpha 0.7 and the empty colour, so the change shows
    // no jump.
    auto enable = clip("enable");
    enable->floatProperty("", "alpha", {{0.0f, 0.7f}, {0.1f, 1.0f}});
    enable->scale("", {{0.0f, V(1.0f)}, {0.1f, V(1.2f)}, {0.25f, V(1.0f)}}, kSmooth);
    enable->color("face", "color", {{0.0f, empty}, {0.1f, ready}});
    enable->color("", "color", {{0.0f, lip(empty)}, {0.1f, lip(ready)}});
    auto use = clip("use");
    use->floatProperty("", "alpha", {{0.0f, 1.0f}});
    use->scale("", {{0.0f, V(1.0f)}, {0.06f, V(0.85f)}, {0.18f, V(1.08f)}, {0.25f, V(1.0f)}}, kSmooth);
    // A use that leaves charges keeps the ready colour. Stating it again covers a tap that comes
    // before "enable" has finished its fade.
    use->color("face", "color", {{0.0f, ready}});
    use->color("", "color", {{0.0f, lip(ready)}});
    // The last charge the sugar paid for: the button squashes and goes grey, empty.
    auto last = clip("use_last");
    last->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.25f, 0.7f}});
    last->scale("", {{0.0f, V(1.0f)}, {0.06f, V(0.85f)}, {0.25f, V(1.0f)}}, kSmooth);
    // Ends at the colours and alpha of "default", so going back to that state afterwards changes
    // nothing on screen.
    last->color("face", "color", {{0.0f, ready}, {0.25f, empty}});
    last->color("", "color", {{0.0f, lip(ready)}, {0.25f, lip(empty)}});
    a.addState({"default", rest});
    a.addState({"enable", enable});
    a.addState({"use", use});
    a.addState({"use_last", last});
    a.setDefaultState("default");
}

void ScreenClips::addArrowStates(Animator& a) {
    // Both states set scale and alpha, so each fully undoes the other.
    auto normal = clip("normal");
    normal->scale("", {{0.0f, V(1.0f)}});
    normal->floatProperty("", "alpha", {{0.0f, 0.85f}});
    auto pressed = clip("pressed");
    pressed->scale("", {{0.0f, V(0.88f)}});
    pressed->floatProperty("", "alpha", {{0.0f, 1.0f}});
    a.addState({"normal", normal});
    a.addState({"pressed", pressed});
    a.setDefaultState("normal");
    // Neither transition names a state to come from. The game only has to set "press_btn", and the
    // arrow follows it both ways.
    a.addTransition({"", "pressed", {{"press_btn", AnimatorCondition::Mode::IsTrue}}, -1.0f, 0.05f});
    a.addTransition({"", "normal", {{"press_btn", AnimatorCondition::Mode::IsFalse}}, -1.0f, 0.08f});
}

void ScreenClips::addChoiceStates(Animator& a, glm::vec4 on, glm::vec4 off) {
    auto enable = clip("enable");
    // Only the face is recoloured; the button's own graphic keeps its colour in both states.
    enable->color("face", "color", {{0.0f, on}});
    enable->scale("", {{0.0f, V(1.0f)}, {0.08f, V(1.12f)}, {0.18f, V(1.0f)}}, kSmooth);
    auto disable = clip("disable");
    disable->color("face", "color", {{0.0f, off}});
    // Switching a choice off has no motion of its own, but the key brings the size back to 1 if
    // the pop was cut short.
    disable->scale("", {{0.0f, V(1.0f)}});
    a.addState({"disable", disable});
    a.addState({"enable", enable});
    a.setDefaultState("disable");
}

ScreenClips::Clip ScreenClips::showEscape() {
    auto c = clip("showEscape");
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.15f, 1.0f}});
    c->scale("", {{0.0f, V(0.5f)}, {0.2f, V(1.12f)}, {0.3f, V(1.0f)}}, kSmooth);
    c->floatProperty("timer", "fillAmount", {{0.0f, 1.0f}, {kEscapeSeconds, 0.0f}});
    // The event falls on the moment the timer runs empty. Both use the same constant, so the time
    // to decide can be changed in one place.
    c->event(kEscapeSeconds, "hideEscape");
    return c;
}

ScreenClips::Clip ScreenClips::transitionShow() {
    auto c = clip("show");
    c->floatProperty("", "alpha", {{0.0f, 1.0f}});
    // The iris is fully open over the screen from kCoveredAt to 0.6 s and gone at kUncoveredAt.
    // Key times must keep rising, so with the logo's keys below kCoveredAt has to lie between 0.3
    // and 0.55, and kUncoveredAt after 0.6.
    c->scale("iris", {{0.0f, V(0.0f)}, {kCoveredAt, V(1.0f)}, {0.6f, V(1.0f)}, {kUncoveredAt, V(0.0f)}}, kSmooth);
    c->floatProperty("logo", "alpha", {{0.0f, 0.0f}, {0.3f, 0.0f}, {kCoveredAt, 1.0f}, {0.6f, 1.0f}, {0.75f, 0.0f}});
    c->scale("logo", {{0.3f, V(0.6f)}, {kCoveredAt, V(1.08f)}, {0.55f, V(1.0f)}}, kSmooth);
    // The home screen is asked for once the iris has reached full size, so the change happens
    // behind it. It has until 0.6 s to be ready.
    c->event(kCoveredAt, "showHome");
    c->event(kUncoveredAt, "hideObject");
    return c;
}

void ScreenClips::addStarStates(Animator& a) {
    // Only the "lit" child is animated; whatever else the star shows stays as it is. By default
    // the lit part is present but transparent.
    auto off = clip("default");
    off->floatProperty("lit", "alpha", {{0.0f, 0.0f}});
    off->scale("lit", {{0.0f, V(1.0f)}});
    auto on = clip("show");
    on->floatProperty("lit", "alpha", {{0.0f, 0.0f}, {0.1f, 1.0f}});
    on->scale("lit", {{0.0f, V(0.2f)}, {0.18f, V(1.5f)}, {0.32f, V(0.9f)}, {0.4f, V(1.0f)}}, kSmooth);
    // A quarter turn that ends at 0.32 s, while the size is still settling from 0.9 to 1.
    on->rotation("lit", {{0.0f, V(0, 0, -90)}, {0.32f, V(0, 0, 0)}}, kSmooth);
    a.addState({"default", off});
    a.addState({"show", on});
    a.setDefaultState("default");
}

void ScreenClips::addGetUpStates(Animator& a) {
    auto show = clip("show");
    show->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.15f, 1.0f}});
    show->scale("", {{0.0f, V(0.4f)}, {0.2f, V(1.1f)}, {0.3f, V(1.0f)}}, kSmooth);
    auto hide = clip("hide");
    hide->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.2f, 0.0f}});
    hide->scale("", {{0.0f, V(1.0f)}, {0.2f, V(1.2f)}}, kSmooth);
    auto tap = clip("tap");
    // Makes the widget fully visible at once, so a tap during the fade of "show" does not leave it
    // half transparent.
    tap->floatProperty("", "alpha", {{0.0f, 1.0f}});
    // Wider and flatter for a moment, 1.12 by 0.9, and back at 0.15 s, short enough to answer
    // quick taps.
    tap->scale("", {{0.0f, V(1.0f)}, {0.05f, V(1.12f, 0.9f, 1.0f)}, {0.15f, V(1.0f)}}, kSmooth);
    a.addState({"show", show});
    a.addState({"hide", hide});
    a.addState({"tap", tap});
    a.setDefaultState("show");
}

void ScreenClips::addMissionPanelStates(Animator& a) {
    const glm::vec4 plate{0.16f, 0.11f, 0.27f, 0.6f}, done{0.22f, 0.62f, 0.27f, 0.85f};
    auto show = clip("show");
    show->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.15f, 1.0f}});
    show->scale("", {{0.0f, V(0.6f)}, {0.22f, V(1.08f)}, {0.32f, V(1.0f)}}, kSmooth);
    // Puts the plain plate back, as "pop_complete" may have been stopped while the panel was
    // green.
    show->color("", "color", {{0.0f, plate}});
    auto pop = clip("pop");
    pop->floatProperty("", "alpha", {{0.0f, 1.0f}});
    pop->scale("", {{0.0f, V(1.0f)}, {0.07f, V(1.12f)}, {0.18f, V(0.97f)}, {0.25f, V(1.0f)}}, kSmooth);
    pop->color("", "color", {{0.0f, plate}});
    auto complete = clip("pop_complete");
    // A finished mission ends dimmed at 0.55. "pop" sets the alpha to 1 again at once and "show"
    // fades up to it from 0.
    complete->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.5f, 1.0f}, {0.8f, 0.55f}});
    complete->scale("", {{0.0f, V(1.0f)}, {0.1f, V(1.22f)}, {0.26f, V(0.94f)}, {0.36f, V(1.0f)}}, kSmooth);
    // Green from 0.08 to 0.6 s, then back to the plate's colour while the panel dims.
    complete->color("", "color", {{0.0f, plate}, {0.08f, done}, {0.6f, done}, {0.8f, plate}});
    a.addState({"show", show});
    a.addState({"pop", pop});
    a.addState({"pop_complete", complete});
    a.setDefaultState("show");
}

void ScreenClips::addMissionTimerStates(Animator& a) {
    auto rest = clip("default");
    // The timer is the widget's own graphic, hence the empty path. At rest it is full and half
    // transparent white.
    rest->floatProperty("", "fillAmount", {{0.0f, 1.0f}});
    rest->color("", "color", {{0.0f, {1.0f, 1.0f, 1.0f, 0.5f}}});
    auto run = clip("startTimer");
    run->floatProperty("", "fillAmount", {{0.0f, 1.0f}, {kMissionSeconds, 0.0f}});
    run->color("", "color",
               {{0.0f, {0.99f, 0.86f, 0.25f, 1.0f}},
                {kMissionSeconds * 0.75f, {0.99f, 0.86f, 0.25f, 1.0f}},
                {kMissionSeconds, {0.95f, 0.29f, 0.29f, 1.0f}}});
    // Sent as the timer runs empty, so the bar and the request for a new mission cannot drift
    // apart.
    run->event(kMissionSeconds, "getNewMission");
    a.addState({"default", rest});
    a.addState({"startTimer", run});
    a.setDefaultState("default");
}
