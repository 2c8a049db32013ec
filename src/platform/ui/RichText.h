#pragma once
// The markup used inside UI strings: <size=N> / <SIZE=N> (canvas units, or N% of the base),
// <color=#RRGGBB>, #RRGGBBAA, #RGB, a quoted value (<color="#A4A4A4">) or a colour name, the
// matching closing tags, <b> and <i> (accepted; the font is bold already), <br> and "\n" line
// breaks. Tag names are case-insensitive. Anything that is not a well-formed known tag, and a
// closing tag with nothing open, is kept as visible text and reported once in the log.
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

struct TextRun {
    std::string text; // UTF-8; "\n" breaks lines
    float size;
    glm::vec4 color;
    bool operator==(const TextRun&) const = default;
};

class RichText {
  public:
    // Appends the runs of markup to out (cleared first). Adjacent text in the same style is one
    // run. Returns false when some markup was malformed (and shown as text).
    static bool parse(std::string_view markup, float baseSize, glm::vec4 baseColor,
                      std::vector<TextRun>& out);
    // "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name.
    static bool parseColor(std::string_view text, glm::vec4& out);
    // The text without any well-formed markup.
    static std::string plain(std::string_view markup);
};

} // namespace tp
