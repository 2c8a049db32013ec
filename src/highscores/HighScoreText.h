#pragma once
// The text forms the high-score service and the high-score labels use: the table reply, the
// rank reply, ordinal suffixes, the run score as sent to the server. Pure functions, no state.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HighScoreText {
  public:
    struct Row {
        std::string name;
        std::string score; // as received
    };

    // What a reply may put in a row. Our server stores names of at most 32 characters and a score
    // fits a 32-bit integer; a reply from anywhere else (up to the client's 1 MB) must not turn
    // into megabytes of label text or a million rows.
    static constexpr size_t kMaxNameChars = 32;
    static constexpr size_t kMaxScoreChars = 20;
    static constexpr size_t kMaxEntries = 100;

    // "name:score;name:score;": every entry closed by ";" is a row; a trailing piece without its
    // ";" is not. The score is the text after the last ":" and must be a whole number of at most
    // kMaxScoreChars characters; entries that are not "name:whole number" are skipped, so a reply
    // of garbage gives no rows. A name is cut to kMaxNameChars characters; only the first
    // kMaxEntries entries are read.
    static std::vector<Row> parseTable(std::string_view body);
    // The entries of the reply split on ";" (the last, empty piece included), at most kMaxEntries
    // closed ones and each cut to the longest row it could give.
    static std::vector<std::string> splitEntries(std::string_view body);
    // A decimal integer, surrounding white space allowed; nullopt for anything else.
    static std::optional<long long> parseWholeNumber(std::string_view text);
    // 1 -> "st", 2 -> "nd", 3 -> "rd", 11..13 -> "th", 21 -> "st", 111 -> "th", ...
    static std::string ordinalSuffix(long long n);
    static std::string ordinal(long long n) { return std::to_string(n) + ordinalSuffix(n); }
    // Decimal text with fraction digits only when the value has a fraction; never an exponent.
    static std::string recentScore(float score);
    // Whole number with "," between groups of three digits: 1234567 -> "1,234,567".
    static std::string thousands(long long n);
    // The daily top-ten reward: 250 for rank 1, 25 less per place, 0 outside the top ten.
    static int claimAmount(long long rank);
};
