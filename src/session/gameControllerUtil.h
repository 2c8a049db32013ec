#pragma once
// Null-safe helpers for the session controller's many scene references: a reference the scene
// did not set is a set-up fault that must not stop the rest of an operation.
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <string>

namespace session {

// An index read from a field (which the console and saved data can set to anything) names an
// entry only when it is inside the list, on both sides.
template <class List> bool validIndex(int i, const List& list) { return i >= 0 && size_t(i) < list.size(); }

inline void setActive(tp::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
// Switches the object on. One switched on again while still playing its "hide" (which would
// end with it switched off) turns back to its entry state instead: a pause tapped right after
// resume, a popup opened while the last one closes.
inline void bringBack(tp::SceneObject* o) {
    if (!o) return;
    if (o->activeInHierarchy())
        if (auto* a = o->getComponent<tp::Animator>(); a && a->isPlaying("hide")) a->returnToEntry();
    o->setActive(true);
}
inline void play(tp::Animator* a, std::string_view state) {
    if (a) a->play(state);
}
// Plays a state on the object's own animation state machine.
inline void play(tp::SceneObject* o, std::string_view state) {
    if (o)
        if (auto* a = o->getComponent<tp::Animator>()) a->play(state);
}
inline void setText(tp::Text* t, std::string_view s) {
    if (t) t->setText(s);
}

// The score as the general text form of a 32-bit float: plain digits below ten million, then
// seven significant digits with an exponent ("1.234568E+07").
std::string formatScore(float score);

} // namespace session
