#include "Validation.h"

#include <cstdlib>

namespace tp::hs {
namespace {

bool uidChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Decodes one UTF-8 code point at `i`; returns 0 length for an invalid or overlong sequence.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool droppedCodePoint(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return true;
    if (cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF) return true;
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return true; // direction overrides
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
        const std::size_t len = decodeUtf8(raw, i, cp);
        if (len == 0) {
            ++i;
            continue;
        }
        const std::string_view bytes = raw.substr(i, len);
        i += len;
        if (spaceCodePoint(cp) || cp == '\n' || cp == '\r') {
            pendingSpace = !out.empty();
            continue;
        }
        if (droppedCodePoint(cp)) continue;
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
    return name.empty() ? std::string("Player") : name;
}

} // namespace tp::hs
