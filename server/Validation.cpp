/*
 * Decides what a client may send: identifiers and numbers are refused outright when malformed,
 * while free text is repaired instead. cleanText() decodes one code point at a time and counts
 * code points rather than bytes, and cleanName() builds on it. Nothing here keeps state between
 * calls.
 */
#include "Validation.h"

#include "NameCharacters.h"

#include <cstdlib>

namespace tp::hs {
namespace {

bool uidChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

bool droppedCodePoint(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return true;
    if (cp == 0x2028 || cp == 0x2029 || names::invisibleCodePoint(cp)) return true;
    return cp == ':' || cp == ';' || cp == '<' || cp == '>';
}

bool spaceCodePoint(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x3000;
}

} // namespace

bool validUid(std::string_view uid) {
    if (uid.empty() || uid.size() > kMaxUidLength) return false;
    for (char c : uid) {
        if (!uidChar(c)) return false;
    }
    return true;
}

std::optional<std::int64_t> parseScore(std::string_view text, std::int64_t max) {
    // At most 18 digits stay below 10^18, so the sum can't overflow 64 bits before it is compared
    // with max.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

std::optional<double> parseRecentScore(std::string_view text) {
    if (text.empty() || text.size() > kMaxRecentScoreChars) return std::nullopt;
    std::string copy;
    // A separator counts only once and only after a digit: "12,5" becomes 12.5, while ",5" and
    // "1.2.3" are refused.
    bool digits = false, separator = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
            copy += c;
        } else if ((c == '.' || c == ',') && !separator && digits) {
            separator = true;
            copy += '.';
        } else {
            return std::nullopt;
        }
    }
    if (copy.back() == '.') return std::nullopt;
    return std::strtod(copy.c_str(), nullptr);
}

std::string cleanText(std::string_view raw, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < raw.size() && chars < maxChars;) {
        char32_t cp = 0;
        const std::size_t len = names::decodeUtf8(raw, i, cp);
        if (len == 0) {
            // An undecodable byte is skipped alone, and decoding resumes at the next one.
            ++i;
            continue;
        }
        const std::string_view bytes = raw.substr(i, len);
        i += len;
        // Must come before the drop test, which would swallow tabs and line breaks as control
        // characters. The space is only noted here, so leading and trailing ones never get
        // written, and "a < b" becomes "a b".
        if (spaceCodePoint(cp) || cp == '\n' || cp == '\r') {
            pendingSpace = !out.empty();
            continue;
        }
        if (droppedCodePoint(cp)) continue;
        // The space and the character after it must both fit within maxChars.
        if (pendingSpace && chars + 1 < maxChars) {
            out += ' ';
            ++chars;
        }
        pendingSpace = false;
        out += bytes;
        ++chars;
    }
    return out;
}

std::string cleanName(std::string_view raw) {
    std::string name = cleanText(raw, kMaxNameChars);
    return names::hasVisible(name) ? name : std::string("Player");
}

} // namespace tp::hs
