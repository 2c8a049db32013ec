#pragma once
// Keys that press the button on the same object, for a desktop player's keyboard. Releasing one
// of them is a tap on the button's centre: it presses the button only when a tap there would,
// that is when the button is laid out on an active canvas, takes touches, and is the topmost
// element at its centre (not hidden, faded out or covered by a popup or a transition). Among
// buttons sharing a key the topmost one takes the press; one button is pressed a frame at most,
// so a button shown by that press does not take the same key in the same frame.
#include "platform/core/Component.h"
#include "platform/core/Input.h"

#include <vector>

namespace tp {

class KeyShortcut : public Component {
  public:
    std::vector<Key> keys;
};

} // namespace tp
