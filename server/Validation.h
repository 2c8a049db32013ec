#pragma once
// Checks and cleaning of the fields a client sends. Everything that reaches a store has passed here,
// so a stored name can never break the table reply ("name:score;" entries) or carry markup.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tp::hs {

constexpr std::size_t kMaxUidLength = 128;
constexpr std::size_t kMaxNameChars = 32;
constexpr std::size_t kMaxInfoChars = 48;
constexpr std::size_t kMaxRecentScoreChars = 32;
constexpr std::int64_t kMaxScore = 2147483647; // the client keeps its best score in a 32-bit integer

// Device identifiers: 1 to 128 characters from [A-Za-z0-9._-].
bool validUid(std::string_view uid);

// A non-negative decimal integer (digits only, no sign or spaces) not above `max`.
std::optional<std::int64_t> parseScore(std::string_view text, std::int64_t max);

// The run's score as decimal text, with "." or "," before fraction digits. Returns the value, or
// nothing when the text is not such a number.
std::optional<double> parseRecentScore(std::string_view text);

// Cleans free text to at most `maxChars` code points of valid UTF-8: control characters, line
// separators, ":" ";" "<" ">" are dropped (the table separators and the labels' markup brackets),
// runs of white space become one space, the ends are trimmed.
std::string cleanText(std::string_view raw, std::size_t maxChars);

// A display name as stored: cleaned, and "Player" when nothing is left.
std::string cleanName(std::string_view raw);

} // namespace tp::hs
