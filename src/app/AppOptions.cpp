/*
 * Turns the command line into an AppOptions and holds the help text that describes the same flags.
 * One left-to-right pass matches each argument against the known flags, and a flag with a value
 * also consumes the argument after it. Values are checked before they are stored, and the first
 * problem ends the pass with a one-line message for the caller to print. Nothing is printed or
 * started here: the returned ParseOutcome tells the caller what to do next.
 */
#include "app/AppOptions.h"

#include "platform/core/DeviceClock.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <string_view>

namespace tp {
namespace {

constexpr double kMinDt = 0.0001;

// Succeeds only when the whole text is one number: "12x" stops at the x and fails, as do a leading
// space or plus sign, a value too large for T, and a minus sign when T is unsigned.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

// The limits and defaults quoted here are plain text, so a change to kMinDt, to a check in
// parseOptions or to a default in AppOptions must be repeated by hand.
std::string usageText() {
    return "usage: thumpalong [flags]\n"
           "  --headless         run without a window or sound card\n"
           "  --seed N           fix the random seed (same seed and input, same run)\n"
           "  --dt S             fixed frame length in seconds, 0.0001 to 1 (default 1/60)\n"
           "  --prefs DIR        use DIR as the saved-data folder (created if missing); without it\n"
           "                     --autoplay plays in a temporary folder, removed at the end\n"
           "  --script FILE      run the automation commands of FILE, then exit\n"
           "  --console          read automation commands from standard input\n"
           "  --autoplay         let the bot play; a summary of its runs is printed at the end\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of game time (unscaled)\n"
           "  --ads RESULT       every rewarded video ends after its countdown as RESULT:\n"
           "                     finished, skipped or failed\n"
           "  --now \"YYYY-MM-DD HH:MM:SS\"\n"
           "                     start the device's local clock at that moment; it runs on\n"
           "                     with unscaled game time (what the daily goals read as today)\n"
           "  --verbose          print every log line on standard error (they all go to the log file)\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

// Fields are written as the flags are met, so out may be partly filled when the result is not Run.
// A repeated flag overwrites its earlier value. Help and Version return at once, leaving later
// arguments unchecked.
ParseOutcome parseOptions(int argc, char** argv, AppOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Advancing i here keeps the loop from reading the value as a flag. The next argument is
        // taken even if it starts with a dash, so "--frames -5" is reported as a bad value, not an
        // unknown flag.
        auto value = [&](std::string_view& v) -> bool {
            if (i + 1 >= argc) {
                error = "thumpalong: " + std::string(a) + " needs a value (see --help)";
                return false;
            }
            v = argv[++i];
            return true;
        };
        auto bad = [&](std::string_view v) {
            error = "thumpalong: bad value '" + std::string(v) + "' for " + std::string(a) + " (see --help)";
            return ParseOutcome::Error;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") return ParseOutcome::Help;
        if (a == "--version") return ParseOutcome::Version;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--console") {
            out.console = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--seed") {
            if (!value(v)) return ParseOutcome::Error;
            if (!parseNumber(v, out.seed)) return bad(v);
            // Zero is a valid seed, so a separate field records that one was given.
            out.seedGiven = true;
        } else if (a == "--dt") {
            if (!value(v)) return ParseOutcome::Error;
            double d = 0;
            // The negated comparison also refuses NaN, which from_chars can parse; infinity fails
            // the upper limit.
            if (!parseNumber(v, d) || !(d > 0.0) || d > 1.0) return bad(v);
            // A frame far shorter than any display's would take forever to reach a time limit.
            if (d < kMinDt) {
                error = "thumpalong: --dt " + std::string(v) + " is too short; the shortest frame is 0.0001 s";
                return ParseOutcome::Error;
            }
            out.dt = float(d);
            out.dtGiven = true;
        } else if (a == "--prefs") {
            if (!value(v)) return ParseOutcome::Error;
            // An empty string in AppOptions means the flag was not given.
            if (v.empty()) return bad(v);
            out.prefsDir = std::string(v);
        } else if (a == "--script") {
            if (!value(v)) return ParseOutcome::Error;
            if (v.empty()) return bad(v);
            std::error_code ec;
            // The error_code overload does not throw; a path that does not exist passes this
            // check.
            if (std::filesystem::is_directory(std::filesystem::path(v), ec)) {
                error = "thumpalong: --script " + std::string(v) + " is a folder; give a file of commands";
                return ParseOutcome::Error;
            }
            out.scriptFile = std::string(v);
        } else if (a == "--ads") {
            if (!value(v)) return ParseOutcome::Error;
            AdResult r{};
            if (!parseAdResult(std::string(v), r)) return bad(v);
            out.ads = r;
        } else if (a == "--now") {
            if (!value(v)) return ParseOutcome::Error;
            std::time_t at = 0;
            if (!DeviceClock::parse(v, at)) return bad(v);
            out.now = at;
        } else if (a == "--frames") {
            if (!value(v)) return ParseOutcome::Error;
            long n = 0;
            // Zero is accepted and differs from an unset limit.
            if (!parseNumber(v, n) || n < 0) return bad(v);
            out.maxFrames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return ParseOutcome::Error;
            double s = 0;
            if (!parseNumber(v, s) || !(s >= 0.0) || !std::isfinite(s)) return bad(v);
            out.maxSeconds = s;
        } else {
            error = "thumpalong: unknown flag " + std::string(a) + " (see --help)";
            return ParseOutcome::Error;
        }
    }
    // Checked after the loop so that the order of the two flags does not matter.
    if (out.console && !out.scriptFile.empty()) {
        error = "thumpalong: --console and --script cannot be combined";
        return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

} // namespace tp
