/*
 * Builds a small set of stock clips that animate the alpha and scale of the object they are bound
 * to, using an empty path for the object itself. Each clip is made once, on first request, and
 * every caller then shares the same const instance. Callers fetch one by name or have the whole
 * set added to an Animator as states.
 */
#include "platform/animation/UiClips.h"

#include "platform/animation/Animator.h"

#include <array>

namespace tp {
namespace {

using V = glm::vec3;
constexpr auto kSmooth = Interpolation::Smooth;

std::shared_ptr<AnimationClip> clip(const char* name) {
    return std::make_shared<AnimationClip>(name);
}

// Single keys at time 0 put alpha and scale back to 1, for example after hide has left them at 0
// and 0.6.
std::shared_ptr<const AnimationClip> makeDefault() {
    auto c = clip("default");
    c->floatProperty("", "alpha", {{0.0f, 1.0f}}).scale("", {{0.0f, V(1.0f)}});
    return c;
}

std::shared_ptr<const AnimationClip> makeShow() {
    auto c = clip("show");
    // Alpha is full at 0.15 s, while the scale overshoots to 1.08 at 0.2 s and settles at 1 by 0.3
    // s.
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.15f, 1.0f}, {0.3f, 1.0f}});
    c->scale("", {{0.0f, V(0.6f)}, {0.2f, V(1.08f)}, {0.3f, V(1.0f)}}, kSmooth);
    return c;
}

std::shared_ptr<const AnimationClip> makeShowQuick() {
    auto c = clip("showQuick");
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.12f, 1.0f}});
    c->scale("", {{0.0f, V(0.0f)}, {0.12f, V(1.0f)}}, kSmooth);
    return c;
}

std::shared_ptr<const AnimationClip> makeHide() {
    auto c = clip("hide");
    c->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.2f, 0.0f}});
    c->scale("", {{0.0f, V(1.0f)}, {0.2f, V(0.6f)}}, kSmooth);
    return c;
}

// Carries the same name as the plain hide clip, so adding both to one LegacyAnimation keeps only
// the later. It is not in the stock list, and get("hide") returns the plain one. The active flag
// turns false at 0.2 s, just as alpha reaches 0.
std::shared_ptr<const AnimationClip> makeHideSwitchingOff() {
    auto c = clip("hide");
    c->floatProperty("", "alpha", {{0.0f, 1.0f}, {0.2f, 0.0f}});
    c->scale("", {{0.0f, V(1.0f)}, {0.2f, V(0.6f)}}, kSmooth);
    c->active("", {{0.0f, true}, {0.2f, false}});
    return c;
}

std::shared_ptr<const AnimationClip> makePop() {
    auto c = clip("pop");
    // Holds alpha at 1 so that the pop is visible even if an earlier clip left the object faded
    // out.
    c->floatProperty("", "alpha", {{0.0f, 1.0f}});
    c->scale("", {{0.0f, V(1.0f)}, {0.08f, V(1.25f)}, {0.18f, V(0.95f)}, {0.25f, V(1.0f)}}, kSmooth);
    return c;
}

std::shared_ptr<const AnimationClip> makeShowOut() {
    auto c = clip("showOut");
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.2f, 1.0f}, {1.5f, 0.0f}});
    // Full size is held from 0.25 s to 1.2 s, then the object grows to 1.2 while alpha falls to 0.
    c->scale("", {{0.0f, V(0.5f)}, {0.18f, V(1.1f)}, {0.25f, V(1.0f)}, {1.2f, V(1.0f)}, {1.5f, V(1.2f)}},
             kSmooth);
    return c;
}

struct Stock {
    const char* name;
    std::shared_ptr<const AnimationClip> clip;
};

const std::array<Stock, 6>& stock() {
    static const std::array<Stock, 6> clips{{{"default", makeDefault()},
                                             {"show", makeShow()},
                                             {"showQuick", makeShowQuick()},
                                             {"hide", makeHide()},
                                             {"pop", makePop()},
                                             {"showOut", makeShowOut()}}};
    return clips;
}

} // namespace

std::shared_ptr<const AnimationClip> UiClips::get(std::string_view name) {
    for (const Stock& s : stock())
        if (name == s.name) return s.clip;
    return nullptr;
}

std::shared_ptr<const AnimationClip> UiClips::hideSwitchingOff() {
    static const std::shared_ptr<const AnimationClip> clip = makeHideSwitchingOff();
    return clip;
}

void UiClips::addStandardStates(Animator& animator) {
    // Speed and loop keep their defaults, so each state plays once at speed 1. No transitions are
    // added; moving between the states is up to the caller.
    for (const Stock& s : stock()) animator.addState({s.name, s.clip});
    animator.setDefaultState("default");
}

} // namespace tp
