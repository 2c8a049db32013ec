#pragma once
// The stock clips of the interface, built in code on the element's own "alpha" property and its
// scale, shared by every element that uses them:
//   "default"    at rest: alpha 1, scale 1
//   "show"       fades in from alpha 0 and scale 0.6, overshoots to 1.08, settles at 1 (0.3 s)
//   "showQuick"  alpha 0 -> 1 and scale 0 -> 1 (0.12 s)
//   "hide"       alpha 1 -> 0 and scale 1 -> 0.6 (0.2 s); ends invisible
//   "pop"        scale 1 -> 1.25 -> 0.95 -> 1 with alpha held at 1 (0.25 s)
//   "showOut"    shows (0.25 s), holds, then floats up in size and fades out (ends alpha 0, 1.5 s)
// and, for elements the game brings back by switching them on, a "hide" that ends with the
// element switched off (so that its animator starts afresh the next time).
// Main thread only.
#include "platform/animation/AnimationClip.h"

#include <memory>
#include <string_view>

namespace tp {

class Animator;

class UiClips {
  public:
    // The stock clip of that name, or nullptr for a name not in the list above.
    static std::shared_ptr<const AnimationClip> get(std::string_view name);
    // Adds the six stock states (non-looping) to the animator; "default" becomes its default.
    static void addStandardStates(Animator& animator);
    // "hide" as above, then the element's own active flag off at its end.
    static std::shared_ptr<const AnimationClip> hideSwitchingOff();
};

} // namespace tp
