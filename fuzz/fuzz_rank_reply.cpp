// The rank and player-count replies: a number, or anything at all.
#include "FuzzCheck.h"
#include "highscores/HighScoreText.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto n = HighScoreText::parseWholeNumber(body);
    // A body that does not parse as a number is a normal outcome and ends the run, so the checks
    // below apply just to values that the parser let through.
    if (!n) return 0;
    const int claim = HighScoreText::claimAmount(*n);
    FUZZ_CHECK(claim >= 0 && claim <= 250);
    FUZZ_CHECK(!HighScoreText::ordinal(*n).empty());
    FUZZ_CHECK(!HighScoreText::thousands(*n).empty());
    return 0;
}
