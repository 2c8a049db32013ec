/*
 * Lays out a label as textured quads, caches them and draws them. rebuild cuts the text into
 * styled runs, places glyphs in pixels on wrapped lines, aligns the lines and stores quads in
 * canvas units from the rectangle's top-left. draw compares the values of the last build with the
 * present ones, rebuilds on a difference and sends the quads through the element's matrix. The
 * label's own colour is applied at draw time, so a fade needs no new layout.
 */
#include "platform/ui/Text.h"

#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

#include <cmath>

namespace tp {
namespace {

// Next code point of UTF-8 text; malformed bytes come out as U+FFFD one at a time.
uint32_t nextCodepoint(const std::string& s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // The lead byte gives the length, and 0 marks a byte that cannot start a character. Example:
    // C3 A9 has length 2, keeps 3 from the first byte and 0x29 from the second, and gives (3 << 6)
    // | 0x29 = 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + size_t(len) > s.size()) return ++i, 0xFFFD;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        // Only one byte is skipped on an error, so a good character right after a broken one is
        // still read.
        if ((b(i + size_t(k)) & 0xC0) != 0x80) return ++i, 0xFFFD;
        cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
    }
    i += size_t(len);
    return cp;
}

// One character on its line before alignment: x counts from the start of the line, and run leads
// back to the colour in runs_.
struct Placed {
    uint32_t cp;
    float x; // pen x, pixels
    int pixelSize;
    size_t run;
    float advance;
};

} // namespace

void Text::setText(std::string_view text) {
    // Setting the same text again keeps the cached quads, so callers may do it each frame.
    if (text == text_) return;
    text_.assign(text.data(), text.size());
    dirty_ = true;
}

float* Text::animatedFloat(std::string_view property) {
    // Writes through this pointer do not set dirty_; draw notices them by comparing fontSize with
    // the size of the last build.
    if (property == "fontSize") return &fontSize;
    return Graphic::animatedFloat(property);
}

void Text::expose(FieldTable& t) {
    t.computed(
        "text", [this] { return Value(text_); },
        [this](const Value& v) -> std::string {
            if (auto s = v.asString()) return setText(*s), std::string();
            // A number is accepted too and shown in its written form. The returned string is an
            // error message, empty on success.
            if (v.isNumber()) return setText(v.format()), std::string();
            return "bad value for text";
        });
    t.field("fontSize", &fontSize);
}

// Builds at once, even if nothing changed. A later draw with the same scale, size and style uses
// the result.
void Text::layout(float canvasScale, glm::vec2 rectSize) {
    rebuild(canvasScale, rectSize);
}

void Text::rebuild(float scale, glm::vec2 rectSize) {
    // Recorded before the early return below, so a label without a font or a scale is not built
    // again at each draw.
    builtScale_ = scale, builtFontSize_ = fontSize, builtRect_ = rectSize, builtAlign_ = alignment;
    builtWrap_ = wrap, builtRich_ = richText, builtOutline_ = outline ? outlineWidth : 0.0f;
    dirty_ = false;
    quads_.clear();
    extent_ = glm::vec2(0.0f);
    Font* f = font ? font : Font::defaultFont();
    builtFont_ = f;
    // Read before any glyph is requested: if the generation moves while this build runs, the next
    // draw sees the difference and builds again.
    builtGeneration_ = f ? f->generation() : 0;
    if (!f || scale <= 0.0f) return;
    if (richText)
        RichText::parse(text_, fontSize, color, runs_);
    else
        runs_.assign(1, TextRun{text_, fontSize, color});
    const float maxWidth = rectSize.x * scale;
    // An outline that is switched on is at least one pixel wide: 4 units at scale 0.1 would round
    // to 0 and vanish.
    const int outlinePx = outline ? std::max(1, int(std::lround(outlineWidth * scale))) : 0;

    // Break into lines of placed glyphs, wrapping at spaces (or mid-word when a word is wider
    // than the line).
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> lineSizes(1, 0.0f);
    float pen = 0.0f;
    // Index of the latest space on the current line, SIZE_MAX for none. It must be reset with each
    // new line, since it indexes that line's glyphs.
    size_t lastSpace = SIZE_MAX;
    for (size_t r = 0; r < runs_.size(); ++r) {
        // Glyphs are requested at their real pixel size: 36 units at scale 1.5 become 54.
        const int px = std::max(1, int(std::lround(runs_[r].size * scale)));
        const std::string& s = runs_[r].text;
        for (size_t i = 0; i < s.size();) {
            const uint32_t cp = nextCodepoint(s, i);
            if (cp == '\n') {
                lines.emplace_back();
                lineSizes.push_back(0.0f);
                pen = 0.0f;
                lastSpace = SIZE_MAX;
                continue;
            }
            if (cp == '\r') continue;
            const Glyph& g = f->glyph(cp, px);
            auto& line = lines.back();
            // A space never starts a new line; it may hang over the edge instead. An empty line
            // takes its first glyph even if that is too wide, or the text could not advance.
            if (wrap && maxWidth > 0.0f && pen + g.advance > maxWidth && !line.empty() && cp != ' ') {
                std::vector<Placed> carry;
                // Moves the unfinished word down and drops the space before it. With glyphs 10
                // wide and a limit of 45, the d of "ab cd" would end at 50: c is carried to x 0,
                // the old line shrinks to ab, and d follows at 10. Without a space nothing is
                // carried and the word breaks here.
                if (lastSpace != SIZE_MAX && lastSpace < line.size()) {
                    carry.assign(line.begin() + long(lastSpace + 1), line.end());
                    line.resize(lastSpace);
                }
                lines.emplace_back();
                lineSizes.push_back(0.0f);
                pen = 0.0f;
                for (Placed& p : carry) {
                    p.x = pen;
                    pen += p.advance;
                    lines.back().push_back(p);
                    lineSizes.back() = std::max(lineSizes.back(), float(p.pixelSize));
                }
                lastSpace = SIZE_MAX;
            }
            if (cp == ' ') lastSpace = lines.back().size();
            lines.back().push_back({cp, pen, px, r, g.advance});
            lineSizes.back() = std::max(lineSizes.back(), float(px));
            pen += g.advance;
        }
    }

    // Line heights from the largest size on each line; empty lines use the base size.
    const float basePx = fontSize * scale;
    std::vector<float> heights(lines.size());
    float total = 0.0f, widest = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        const float sizePx = lineSizes[l] > 0.0f ? lineSizes[l] : basePx;
        heights[l] = f->lineHeight(std::max(1, int(std::lround(sizePx)))) * lineSpacing;
        total += heights[l];
        float w = 0.0f;
        // The width is where the last glyph that is not a space ends; walking back over trailing
        // spaces sets it to the x of the first of them.
        for (const Placed& p : lines[l]) w = std::max(w, p.x + p.advance);
        // Trailing spaces do not count for alignment.
        for (auto it = lines[l].rbegin(); it != lines[l].rend() && it->cp == ' '; ++it) w = it->x;
        widest = std::max(widest, w);
    }
    extent_ = glm::vec2(widest, total) / scale;

    // Align lists its nine values row by row, three to a row: Center is 4, so column 1 and row 1;
    // BottomLeft is 6, so column 0 and row 2.
    const int col = int(alignment) % 3, row = int(alignment) / 3;
    const float rectW = rectSize.x * scale, rectH = rectSize.y * scale;
    // Negative when centred text is taller than the rectangle, which then sticks out equally above
    // and below.
    float top = row == 0 ? 0.0f : row == 1 ? (rectH - total) * 0.5f : rectH - total;
    for (size_t l = 0; l < lines.size(); ++l) {
        float w = 0.0f;
        for (const Placed& p : lines[l]) w = std::max(w, p.x + p.advance);
        for (auto it = lines[l].rbegin(); it != lines[l].rend() && it->cp == ' '; ++it) w = it->x;
        const float left = col == 0 ? 0.0f : col == 1 ? (rectW - w) * 0.5f : rectW - w;
        const float sizePx = lineSizes[l] > 0.0f ? lineSizes[l] : basePx;
        const float baseline = top + f->ascender(std::max(1, int(std::lround(sizePx))));
        // Pass 0 lays the outlines of the line and pass 1 the letters, so no outline covers a
        // neighbouring letter on that line.
        for (int pass = outlinePx > 0 ? 0 : 1; pass < 2; ++pass) {
            for (const Placed& p : lines[l]) {
                if (p.cp == ' ') continue;
                const int stroke = pass == 0 ? outlinePx : 0;
                const Glyph& g = f->glyph(p.cp, p.pixelSize, stroke);
                if (g.size.x <= 0.0f) continue;
                // Pixel positions from the rectangle's top-left, y down; rounded to whole pixels.
                const float x0 = std::round(left + p.x + g.bearing.x),
                            y0 = std::round(baseline - g.bearing.y);
                Quad q;
                q.mn = glm::vec2(x0, y0) / scale;
                q.mx = glm::vec2(x0 + g.size.x, y0 + g.size.y) / scale;
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                q.color = pass == 0 ? outlineColor : runs_[p.run].color;
                // Such a quad takes the label's colour as it is when drawn, not the one stored
                // here.
                q.baseColor = pass == 1 && runs_[p.run].color == color;
                q.outline = pass == 0;
                quads_.push_back(q);
            }
        }
        top += heights[l];
    }
}

void Text::draw(UiPainter& painter, const RectTransform& rect) {
    const glm::vec2 size = rect.rectMax - rect.rectMin;
    const float scale = rect.canvasScale;
    Font* current = font ? font : Font::defaultFont();
    if (current != builtFont_ || (current && current->generation() != builtGeneration_) || dirty_ ||
        scale != builtScale_ || size != builtRect_ || fontSize != builtFontSize_ ||
        alignment != builtAlign_ || wrap != builtWrap_ || richText != builtRich_ ||
        (outline ? outlineWidth : 0.0f) != builtOutline_)
        rebuild(scale, size);
    if (!current || quads_.empty()) return;
    painter.list().useTexture(current->atlas());
    for (const Quad& q : quads_) {
        // Local y runs down from the top edge inside the quad data.
        const glm::vec2 mn(rect.rectMin.x + q.mn.x, rect.rectMax.y - q.mx.y);
        const glm::vec2 mx(rect.rectMin.x + q.mx.x, rect.rectMax.y - q.mn.y);
        glm::vec4 c = q.baseColor ? color : q.color;
        if (!q.baseColor) c.w *= color.w; // fading the label fades its coloured runs and outline too
        c *= painter.tint;
        const glm::mat3& m = rect.toScreen;
        const glm::vec2 p[4] = {glm::vec2(m * glm::vec3(mn, 1)), glm::vec2(m * glm::vec3(mx.x, mn.y, 1)),
                                glm::vec2(m * glm::vec3(mx, 1)), glm::vec2(m * glm::vec3(mn.x, mx.y, 1))};
        const glm::vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
        painter.list().addQuad(p, uv, DrawList2D::packColor(c));
    }
}

} // namespace tp
