#pragma once
// Facts about the device and the install: a stable per-install id, the system language, the
// platform's name, the app's version and the local date and time. Main thread only.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tp {

class Device {
public:
    // 32 lowercase hex digits (128 random bits) made on the first call of the first start and kept
    // in the file "device-id" in the saved-data folder; every later call and start returns the
    // same. A missing or malformed file gets a new id. A file that exists but cannot be read is
    // left alone and a temporary id is used. Whatever happens, the id stays the same for the rest
    // of this run. Kept apart from the preference store, so clearing the preferences keeps the
    // identity on the high-score server.
    static std::string uniqueId();

    // The system language by its English name ("English", "Dutch", "German", ...), taken from
    // LANGUAGE (its first entry), then LC_ALL, LC_MESSAGES, LANG; the first set one decides.
    // "English" when none is set, for the C/POSIX locale and for a language not in the table.
    static std::string languageName();
    // The same for one locale text such as "nl_NL.UTF-8", "pt-BR" or "de"; for tests and callers
    // that already hold a locale.
    static std::string languageNameOf(std::string_view locale);

    // The platform's name as the game reports it: "Linux", "Android", "iOS", "macOS", "Windows".
    static std::string platformName();

    // The app's version string; the app sets it once at start ("unknown" until then).
    static void setAppVersion(std::string version);
    static const std::string& appVersion();

    // Local date and time now, formatted by the pattern. Tokens: yyyy (four-digit year), yy (two
    // digits), y; MM (two-digit month), M; dd (two-digit day of the month), d; HH (two-digit
    // hour 0-23), H; hh (hour 1-12), h; mm (minutes), m; ss (seconds), s; MMM / MMMM (English
    // month name, short / full). Text in single quotes is copied as it is ('' gives one quote);
    // every other character is copied too, so "dd/MM/yyyy" gives "05/03/2027".
    static std::string formatNow(std::string_view pattern);
    static std::string format(const std::tm& local, std::string_view pattern);
    // Now as seconds since the epoch, from the device clock (DeviceClock: the system clock, or
    // the moment it was set to, running on with unscaled time).
    static std::time_t now();
    // Sets the device clock to that moment (tests); std::nullopt returns to the system clock.
    static void setNowForTests(std::optional<std::time_t> fixed);
};

} // namespace tp
