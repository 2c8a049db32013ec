#pragma once
// Whether the app has the player: the window is focused (on a phone, the app is in the
// foreground). The window backend reports each change; the automation console can report one
// too (`set app.focused false`), so a headless run goes through the same path. Readers that
// must react to a loss keep the last lossCount() they saw, so a loss and return between two
// frames (no frames run while the window is away) is not missed. Main thread only.
#include <cstdint>

namespace tp {

class AppFocus {
  public:
    static bool focused();
    static void report(bool focused);
    // How often focus has been lost since the app started.
    static uint64_t lossCount();
    // Focused, no losses: for tests.
    static void reset();
    // Registers the console root "app" with the field "focused".
    static void registerAutomationRoot();
};

} // namespace tp
