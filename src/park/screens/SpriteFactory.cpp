/*
 * Paints small pictures on the CPU and hands them out as sprites. Each public method sizes a
 * Paint, lays shapes or glyphs on it from back to front, and converts it to a texture at the end,
 * so later calls cover earlier ones. Text is measured first to find the canvas size or the
 * centring, then stamped from the atlas of a private font that is loaded on first use and shared
 * by later calls. Rows run bottom-up throughout, so a larger y is higher in the picture.
 */
#include "park/screens/SpriteFactory.h"

#include "park/screens/SpritePaint.h"

#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace tp;
using spritepaint::Paint;
using spritepaint::fillShape;

namespace {

struct TextMetrics {
    float width = 0.0f;
    float lineHeight = 0.0f;
    float descent = 0.0f;
};

// Widths come from the advances without an outline, so the caller must add room for the stroke.
// The descent is the distance from the bottom of the line up to the baseline: a line height of 60
// with an ascender of 45 gives 15.
TextMetrics measure(Font& f, std::string_view text, int pixelSize) {
    TextMetrics m;
    for (unsigned char ch : text) m.width += f.glyph(ch, pixelSize).advance;
    m.lineHeight = f.lineHeight(pixelSize);
    m.descent = m.lineHeight - f.ascender(pixelSize);
    return m;
}

// Copies one rasterised glyph out of the font atlas at once (a later glyph may clear the atlas).
void stamp(Paint& p, const Font& f, const Glyph& g, float penX, float baseline, glm::vec4 colour) {
    const Texture* atlas = f.atlas();
    // A glyph without width, such as a space, paints nothing; paintText still moves the pen past
    // it.
    if (!atlas || g.size.x <= 0.0f) return;
    const int as = atlas->width();
    // Turns the glyph's atlas coordinates back into whole texels: 0.25 in an atlas 512 wide is
    // column 128. Rounding guards against a float that lands just below the integer.
    const int ax = int(std::lround(g.uvMin.x * float(as))), ay = int(std::lround(g.uvMin.y * float(atlas->height())));
    const int gw = int(g.size.x), gh = int(g.size.y);
    const auto& src = atlas->pixels();
    const int x0 = int(std::lround(penX + g.bearing.x));
    // bearing.y is the glyph's top above the baseline, so taking off the height gives its bottom
    // row. With baseline 20, bearing 30 and height 40 it starts at row 10, ten rows below the
    // baseline.
    const int y0 = int(std::lround(baseline + g.bearing.y)) - gh;
    for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i) {
            // Four bytes per texel; the fourth, alpha, holds the glyph's coverage.
            const float cov = float(src[(size_t(ay + j) * size_t(as) + size_t(ax + i)) * 4 + 3]) / 255.0f;
            p.over(x0 + i, y0 + j, colour, cov);
        }
}

// Lays down the outlines of the whole line first and the fills second, so the stroke of one letter
// cannot cover the fill of its neighbour. Both passes move the pen by the plain advance, which
// keeps stroke and fill aligned.
void paintText(Paint& p, Font& f, std::string_view text, int pixelSize, glm::vec4 fill, glm::vec4 outline,
               int outlinePx, float left, float baseline) {
    for (int pass = 0; pass < 2; ++pass) {
        float pen = left;
        for (unsigned char ch : text) {
            const Glyph g = f.glyph(ch, pixelSize, pass == 0 ? outlinePx : 0);
            if (pass == 1 || outlinePx > 0) stamp(p, f, g, pen, baseline, pass == 0 ? outline : fill);
            pen += f.glyph(ch, pixelSize).advance;
        }
    }
}

bool insideStar(float u, float v, float outer, float inner) {
    // Even-odd test against the ten corners of a star centred at (0.5, 0.5), point up.
    float xs[10], ys[10];
    // Corners start straight up at 90 degrees and step by 36, alternating between the outer radius
    // (even i) and the inner one (odd i).
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707963f + float(i) * 3.14159265f / 5.0f;
        const float r = i % 2 ? inner : outer;
        xs[i] = 0.5f + std::cos(a) * r;
        ys[i] = 0.5f + std::sin(a) * r;
    }
    bool in = false;
    // Counts the edges crossed to the right of the point. The first test also keeps the division
    // valid, since an edge that passes it has two different heights.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((ys[i] > v) != (ys[j] > v) && u < (xs[j] - xs[i]) * (v - ys[i]) / (ys[j] - ys[i]) + xs[i]) in = !in;
    return in;
}

// A face of the UI font of its own: sprites are rasterised once and must not fill (and clear)
// the glyph atlas that the live labels of every frame draw from.
Font* spriteFont() {
    // Runs once and keeps its result, a failure included: if none of the paths loads, the pointer
    // stays null and callers must cope without a font.
    static std::unique_ptr<Font> font = [] {
        for (const char* path : {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                                 "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
            std::string error;
            if (auto f = Font::load(path, error)) return f;
        }
        return std::unique_ptr<Font>();
    }();
    return font.get();
}

} // namespace

Sprite SpriteFactory::text(std::string_view text, int pixelSize, glm::vec4 fill, glm::vec4 outline, int outlinePx) {
    Font* f = spriteFont();
    const int pad = outlinePx + 3;
    if (!f) {
        // Without a font the width is guessed as half the pixel size per character: four
        // characters at 100 give 200. The minimum of 8 keeps an empty text from making a picture
        // of zero width.
        Paint p(std::max(8, int(text.size()) * pixelSize / 2), pixelSize + 2 * pad);
        fillShape(p, fill, [](float u, float v) { return v > 0.3f && v < 0.7f; });
        return p.sprite();
    }
    const TextMetrics m = measure(*f, text, pixelSize);
    Paint p(int(std::ceil(m.width)) + 2 * pad, int(std::ceil(m.lineHeight)) + 2 * pad);
    // The baseline sits one padding plus the descent above the bottom row, so letters with tails
    // stay inside the picture.
    paintText(p, *f, text, pixelSize, fill, outline, outlinePx, float(pad), float(pad) + m.descent);
    return p.sprite();
}

Sprite SpriteFactory::star(int pixels, glm::vec4 fill, glm::vec4 rim) {
    Paint p(pixels, pixels);
    // The rim is what the smaller star on top leaves uncovered: at the tips 0.49 - 0.40, or 9
    // pixels in a picture of 100.
    fillShape(p, rim, [](float u, float v) { return insideStar(u, v, 0.49f, 0.22f); });
    fillShape(p, fill, [](float u, float v) { return insideStar(u, v, 0.40f, 0.18f); });
    // A glint on the upper left arm.
    fillShape(p, {1, 1, 1, 0.45f}, [](float u, float v) {
        const float du = u - 0.40f, dv = v - 0.62f;
        return du * du + dv * dv < 0.004f;
    });
    return p.sprite();
}

Sprite SpriteFactory::badge(std::string_view text, int pixels, glm::vec4 fill, glm::vec4 rim) {
    Paint p(pixels, pixels);
    auto disc = [](float r) {
        return [r](float u, float v) { return (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) < r * r; };
    };
    fillShape(p, rim, disc(0.49f));
    fillShape(p, fill, disc(0.43f));
    fillShape(p, {1, 1, 1, 0.25f}, [](float u, float v) {
        const float du = u - 0.5f, dv = (v - 0.66f) * 1.8f;
        return du * du + dv * dv < 0.07f;
    });
    if (Font* f = spriteFont()) {
        // Starts at three eighths of the badge and shrinks a pixel at a time until the text fits
        // in 74% of the width, stopping at size 8 even if it is still too wide. A badge of 100
        // starts at 37 and allows 74 pixels.
        int size = pixels * 3 / 8;
        TextMetrics m = measure(*f, text, size);
        while (m.width > float(pixels) * 0.74f && size > 8) m = measure(*f, text, --size);
        const float left = (float(pixels) - m.width) * 0.5f;
        const float baseline = float(pixels) * 0.5f - float(size) * 0.36f; // centres the capitals
        paintText(p, *f, text, size, glm::vec4(1.0f), rim, std::max(2, size / 10), left, baseline);
    }
    return p.sprite();
}
