#pragma once
// The characters a display name may not hold because nobody can see them: default-ignorable and
// format characters (zero-width spaces and joiners, direction marks, word joiners, tag
// characters, Hangul fillers, variation selectors...). A name of those alone shows blank, and
// one with them mixed in can pass for another player's. The server cleans every stored name with
// these rules and the game cleans the name it sends the same way. Header only, no dependencies.
#include <cstddef>
#include <string>
#include <string_view>

namespace tp::names {

// Decodes one UTF-8 code point at `i`; returns 0 for an invalid, overlong or cut sequence.
inline std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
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

// Default-ignorable code points and format characters (general category Cf), Unicode 15.
inline bool invisibleCodePoint(char32_t cp) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const Range& r : kRanges)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

// Marks drawn on the character before them: on their own they show nothing.
inline bool combiningMark(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
           (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

inline bool blankCodePoint(char32_t cp) {
    return cp <= 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0xA0) || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
           cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || invisibleCodePoint(cp) ||
           combiningMark(cp);
}

// Calls f(code point, its bytes) for each valid UTF-8 sequence of text, skipping bytes that are
// not UTF-8; stops early when f returns false.
template <class F> void forEachCodePoint(std::string_view text, F f) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            ++i;
            continue;
        }
        if (!f(cp, text.substr(i, len))) return;
        i += len;
    }
}

// The text without invisible code points or bytes that are not UTF-8.
inline std::string withoutInvisible(std::string_view text) {
    std::string out;
    forEachCodePoint(text, [&](char32_t cp, std::string_view bytes) {
        if (!invisibleCodePoint(cp)) out += bytes;
        return true;
    });
    return out;
}

// True when some character of the (UTF-8) text shows: not white space, control, invisible or a
// lone combining mark.
inline bool hasVisible(std::string_view text) {
    bool visible = false;
    forEachCodePoint(text, [&](char32_t cp, std::string_view) { return !(visible = !blankCodePoint(cp)); });
    return visible;
}

} // namespace tp::names
