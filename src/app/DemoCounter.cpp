/*
 * Registers itself as "demo" in awake, then runs a coroutine from start; expose hands the field
 * table pointers to the live members, so console writes change them directly.
 */
#include "app/DemoCounter.h"

#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"

namespace tp {

void DemoCounter::awake() { Automation::registerComponent("demo", this); }

void DemoCounter::start() { startRoutine(tick()); }

Routine DemoCounter::tick() {
    for (;;) {
        // The wait precedes the count, so ticks stays 0 for the first second.
        co_await waitSeconds(1.0);
        ++ticks;
    }
}

void DemoCounter::expose(FieldTable& t) {
    t.field("frames", &frames).field("ticks", &ticks).field("speed", &speed).field("label", &label);
    t.op("add", [this](int n) { return frames += n; });
    t.op("reset", [this] { frames = 0; });
}

} // namespace tp
