#pragma once
// The device's local clock: what the game reads as "now" and "today" (the daily objectives, the
// top-ten claim). It follows the system clock until it is set to a moment (the --now flag, the
// console's `set device.now`, a test); from then on it runs on from that moment with unscaled
// game time, so a headless run with a fixed frame length sees the same dates on every machine.
// Moments are local date and time, written "YYYY-MM-DD HH:MM:SS". Main thread only.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tp {

class DeviceClock {
public:
    // Now, as seconds since the epoch.
    static std::time_t now();
    // From this call on, now() is `at` plus the unscaled time that has passed since.
    static void set(std::time_t at);
    // Back to the system clock.
    static void useSystemClock();
    static bool isSet();

    // "YYYY-MM-DD HH:MM:SS" as local time. False (and `out` untouched) for any other shape or an
    // impossible date ("2027-02-30 10:00:00", "2027-13-01 00:00:00", "24:00:00").
    static bool parse(std::string_view text, std::time_t& out);
    // The moment in local time as "YYYY-MM-DD HH:MM:SS".
    static std::string format(std::time_t at);

    // The console root "device": `device.now` reads and sets the clock in the form above.
    static void registerAutomationRoot();
};

} // namespace tp
