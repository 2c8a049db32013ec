// The table reply, as any server (or anyone between) may send it, up to the client's 1 MB.
#include "FuzzCheck.h"
#include "highscores/HighScoreText.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto rows = HighScoreText::parseTable(body);
    FUZZ_CHECK(rows.size() <= HighScoreText::kMaxEntries);
    for (const auto& row : rows) {
        // At most 32 characters of up to 4 bytes each, and a score that reads as a number.
        FUZZ_CHECK(row.name.size() <= HighScoreText::kMaxNameChars * 4);
        FUZZ_CHECK(row.score.size() <= HighScoreText::kMaxScoreChars);
        FUZZ_CHECK(HighScoreText::parseWholeNumber(row.score).has_value());
    }
    FUZZ_CHECK(HighScoreText::splitEntries(body).size() <= HighScoreText::kMaxEntries + 1);
    return 0;
}
