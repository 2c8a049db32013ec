#include "highscores/HighScoreText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

std::string_view trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The first maxChars UTF-8 characters of s. A character is a lead byte and at most three
// continuation bytes; stray continuation bytes beyond those count as characters of their own, so
// a name of maxChars characters is never longer than 4 * maxChars bytes, whatever a reply holds.
std::string_view firstChars(std::string_view s, size_t maxChars) {
    size_t chars = 0, run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
        if (continuation && i > 0 && run < 4) {
            ++run;
            continue;
        }
        if (chars++ == maxChars) return s.substr(0, i);
        run = 1;
    }
    return s;
}

// Longest entry that can still give a row: a name of kMaxNameChars 4-byte characters, ":" and
// a score. Longer entries keep their start and end, which is what parseTable reads.
constexpr size_t kMaxEntryBytes = HighScoreText::kMaxNameChars * 4 + 1 + HighScoreText::kMaxScoreChars;

std::string boundedEntry(std::string_view e) {
    if (e.size() <= kMaxEntryBytes + 1) return std::string(e);
    // Keep enough of the end to tell a score of kMaxScoreChars from a longer one.
    std::string out(firstChars(e, HighScoreText::kMaxNameChars));
    const size_t colon = e.rfind(':');
    if (colon == std::string_view::npos) return out;
    const std::string_view score = e.substr(colon + 1);
    out += ':';
    out += score.size() > HighScoreText::kMaxScoreChars ? score.substr(0, HighScoreText::kMaxScoreChars + 1) : score;
    return out;
}

} // namespace

std::vector<std::string> HighScoreText::splitEntries(std::string_view body) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = body.find(';'); at != std::string_view::npos && out.size() < kMaxEntries;
         at = body.find(';', from)) {
        out.push_back(boundedEntry(body.substr(from, at - from)));
        from = at + 1;
    }
    out.push_back(out.size() < kMaxEntries ? boundedEntry(body.substr(from)) : std::string());
    return out;
}

std::vector<HighScoreText::Row> HighScoreText::parseTable(std::string_view body) {
    std::vector<Row> rows;
    std::vector<std::string> entries = splitEntries(body);
    entries.pop_back(); // the piece after the last ";" is not a closed entry
    for (const std::string& e : entries) {
        const size_t colon = e.rfind(':');
        if (colon == std::string::npos) continue;
        const std::string_view score = std::string_view(e).substr(colon + 1);
        if (score.size() > kMaxScoreChars || !parseWholeNumber(score) || trim(score).size() != score.size())
            continue;
        rows.push_back({std::string(firstChars(std::string_view(e).substr(0, colon), kMaxNameChars)),
                        std::string(score)});
    }
    return rows;
}

std::optional<long long> HighScoreText::parseWholeNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string HighScoreText::ordinalSuffix(long long n) {
    const long long a = n < 0 ? -n : n;
    if (a % 100 >= 11 && a % 100 <= 13) return "th";
    switch (a % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

std::string HighScoreText::recentScore(float score) {
    if (!std::isfinite(score)) return "0";
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, score, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

int HighScoreText::claimAmount(long long rank) {
    if (rank < 1 || rank > 10) return 0;
    return int(275 - 25 * rank);
}

std::string HighScoreText::thousands(long long n) {
    const std::string digits = std::to_string(n < 0 ? -(n + 1) + 1ull : static_cast<unsigned long long>(n));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}
