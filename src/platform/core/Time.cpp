#include "platform/core/Time.h"

namespace tp {

void Time::beginFrame(float unscaledDt) {
    if (!(unscaledDt >= 0.0f)) unscaledDt = 0.0f; // NaN and negatives never move the clock back
    s.unscaledDelta = unscaledDt;
    s.delta = unscaledDt * s.timeScale;
    s.unscaledTime += unscaledDt;
    s.time += s.delta;
    ++s.frame;
}

void Time::reset() { s = State{}; }

} // namespace tp
