#pragma once
// Command-line flags of the game executable.
#include "platform/services/Advertising.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace tp {

struct AppOptions {
    bool headless = false;
    uint64_t seed = 0;
    bool seedGiven = false;
    float dt = 1.0f / 60.0f;       // fixed frame length when headless (or forced with --dt)
    bool dtGiven = false;
    std::string prefsDir;          // saved-data folder override
    std::string scriptFile;
    bool console = false;
    bool autoplay = false;
    bool verbose = false;          // every log line on standard error, not only notices
    std::optional<long> maxFrames;
    std::optional<double> maxSeconds;
    // How every rewarded video of the advertising stand-in ends after its countdown; unset, the
    // player watches it out or skips it.
    std::optional<AdResult> ads;
    // The device clock's starting moment (local time); unset, it follows the system clock.
    std::optional<std::time_t> now;
};

enum class ParseOutcome { Run, Help, Version, Error };

// Parses argv; on Error, error holds one line to print.
ParseOutcome parseOptions(int argc, char** argv, AppOptions& out, std::string& error);
std::string usageText();

} // namespace tp
