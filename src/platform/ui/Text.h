#pragma once
// A text label: rich-text markup (see RichText), in the UI font, wrapped to its rectangle and
// aligned in it, with an optional dark outline. Sizes are canvas units; glyphs are rasterised
// at the screen size they are drawn at, so text stays sharp at any resolution. The layout is
// cached and redone only when the text, its style or its rectangle change.
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

class Font;

class Text : public Graphic {
  public:
    enum class Align : uint8_t {
        TopLeft,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight
    };

    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    // Copies into the label's own buffer, which keeps its capacity: changing a label to a text
    // no longer than any it held before allocates nothing.
    void setText(std::string_view text);
    float fontSize = 36.0f;
    Align alignment = Align::Center;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;
    bool outline = false;
    glm::vec4 outlineColor{0.13f, 0.1f, 0.2f, 1.0f};
    float outlineWidth = 4.0f; // canvas units
    Font* font = nullptr;      // nullptr = the default UI font

    // Size of the laid-out text in canvas units (as of the last draw or measure).
    glm::vec2 textSize() const { return extent_; }
    // Lays out for the given canvas scale and rectangle size now (tests, measuring).
    void layout(float canvasScale, glm::vec2 rectSize);
    size_t glyphCount() const { return quads_.size(); }

    void draw(UiPainter& painter, const RectTransform& rect) override;
    float* animatedFloat(std::string_view property) override;
    void expose(FieldTable& t) override;

  private:
    struct Quad {
        glm::vec2 mn, mx; // local units, relative to the rectangle's top-left
        glm::vec2 uvMin, uvMax;
        glm::vec4 color;
        bool baseColor; // follows this label's colour (no <color> around it)
        bool outline;
    };
    void rebuild(float scale, glm::vec2 rectSize);

    std::string text_;
    bool dirty_ = true;
    float builtScale_ = 0.0f, builtFontSize_ = 0.0f, builtOutline_ = -1.0f;
    glm::vec2 builtRect_{-1.0f};
    Align builtAlign_ = Align::Center;
    bool builtWrap_ = true, builtRich_ = true;
    Font* builtFont_ = nullptr;
    uint32_t builtGeneration_ = 0;
    std::vector<Quad> quads_;
    std::vector<TextRun> runs_;
    glm::vec2 extent_{0.0f};
};

} // namespace tp
