/*
 * Opens font faces with FreeType and turns characters into glyph rectangles within one texture per
 * font. A request to glyph is answered from a cache keyed by character, size and outline; on a
 * miss, rasterise draws the bitmap at the pen position and advances the pen. When no room is left,
 * clearAtlas empties cache and texture together and raises the generation, after which uv
 * rectangles given out earlier no longer match the pixels. Measuring and rasterising share the
 * face's one current size, tracked in sizeSet_. The default font is searched for once and kept
 * until the candidate list is replaced.
 */
#include "platform/ui/Font.h"

#include "platform/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tp {
namespace {

constexpr int kAtlasSize = 1024;

// The order is the order of preference; setDefaultCandidates replaces the whole list.
std::vector<std::string>& candidates() {
    static std::vector<std::string> c = {
        "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    return c;
}

// primary keeps a plain pointer to fallback, so the two are held and dropped together. tried also
// remembers a failed search.
struct DefaultFonts {
    std::unique_ptr<Font> primary;
    std::unique_ptr<Font> fallback;
    bool tried = false;
};

DefaultFonts& defaults() {
    static DefaultFonts d;
    return d;
}

std::string hex(uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", cp);
    return buf;
}

} // namespace

// The stroker and the face were created from the library, so they go before it.
Font::~Font() {
    if (stroker_) FT_Stroker_Done(static_cast<FT_Stroker>(stroker_));
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
    std::unique_ptr<Font> f(new Font());
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return error = "cannot start FreeType", nullptr;
    // Each handle is stored as soon as it exists, so an early return lets the destructor release
    // what was opened so far.
    f->library_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) return error = "cannot open font " + path, nullptr;
    f->face_ = face;
    FT_Stroker stroker = nullptr;
    // A missing stroker is not an error: rasterise then draws outlined text as plain glyphs.
    if (FT_Stroker_New(lib, &stroker) == 0) f->stroker_ = stroker;
    f->name_ = std::string(face->family_name ? face->family_name : "?") + " " +
               (face->style_name ? face->style_name : "");
    f->atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize, glm::vec4(1, 1, 1, 0));
    f->atlas_->name = "font atlas " + f->name_;
    return f;
}

void Font::setDefaultCandidates(std::vector<std::string> paths) {
    candidates() = std::move(paths);
    // This destroys the cached fonts, so pointers obtained earlier from defaultFont must not be
    // used afterwards.
    defaults() = DefaultFonts{};
}

Font* Font::defaultFont() {
    DefaultFonts& d = defaults();
    // After a failed search this returns nullptr at once, without opening the files or logging
    // again.
    if (d.tried) return d.primary.get();
    d.tried = true;
    std::string tried;
    for (const std::string& path : candidates()) {
        std::string error;
        auto f = load(path, error);
        if (!f) {
            Log::line("font: " + error + ", trying the next font");
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        if (!d.primary)
            d.primary = std::move(f);
        else if (!d.fallback)
            d.fallback = std::move(f);
    }
    if (!d.primary) {
        Log::notice("font: no UI font could be opened (" + tried + "): text is not drawn");
        return nullptr;
    }
    // The last candidate that opened serves glyphs the first lacks.
    if (d.fallback) d.primary->setFallback(d.fallback.get());
    return d.primary.get();
}

// FreeType reserves index 0 for the missing-glyph shape, so it means the character is absent.
bool Font::hasGlyph(uint32_t codepoint) const {
    return FT_Get_Char_Index(static_cast<FT_Face>(face_), codepoint) != 0;
}

float Font::lineHeight(int pixelSize) {
    FT_Face face = static_cast<FT_Face>(face_);
    // Metrics belong to the size currently set on the face, so the size is switched first if it
    // differs. FreeType gives them in 1/64 pixel: 1216 means 19 pixels.
    if (sizeSet_ != pixelSize) FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)), sizeSet_ = pixelSize;
    return float(face->size->metrics.height) / 64.0f;
}

float Font::ascender(int pixelSize) {
    FT_Face face = static_cast<FT_Face>(face_);
    if (sizeSet_ != pixelSize) FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)), sizeSet_ = pixelSize;
    return float(face->size->metrics.ascender) / 64.0f;
}

// Cached glyphs point at pixels by uv, so the map and the pixels must be emptied together. The
// pixels return to transparent white, because rasterise writes only alpha.
void Font::clearAtlas() {
    glyphs_.clear();
    std::fill(atlas_->pixels().begin(), atlas_->pixels().end(), uint8_t(0));
    for (size_t i = 0; i < atlas_->pixels().size(); i += 4)
        atlas_->pixels()[i] = atlas_->pixels()[i + 1] = atlas_->pixels()[i + 2] = 255;
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    ++generation_;
    atlas_->markChanged();
}

const Glyph& Font::glyph(uint32_t codepoint, int pixelSize, int outline) {
    pixelSize = std::clamp(pixelSize, 1, 400);
    outline = std::clamp(outline, 0, 32);
    // The character takes the low 32 bits, the size the next 16 and the outline the rest. The
    // clamps above keep each value within its own bits, so two different requests cannot share a
    // key.
    const uint64_t key = uint64_t(codepoint) | (uint64_t(pixelSize) << 32) | (uint64_t(outline) << 48);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (!rasterise(codepoint, pixelSize, outline, g)) {
        // The atlas is full: start it again (a frame of text re-rasterises what it needs).
        Log::once("font: glyph atlas of " + name_ + " full, clearing it");
        clearAtlas();
        // A glyph that does not fit even the empty atlas is cached with its advance and a zero
        // size, so it is not tried again until the next clear.
        rasterise(codepoint, pixelSize, outline, g);
    }
    // The reference lasts until clearAtlas empties the map, which a later call to glyph may do;
    // copy the value to keep it longer.
    return glyphs_[key] = g;
}

// Returns false only when the atlas lacks room, which makes glyph clear it and retry. Other
// failures return true with whatever was filled in, since clearing would not help.
bool Font::rasterise(uint32_t codepoint, int pixelSize, int outline, Glyph& out) {
    FT_Face face = static_cast<FT_Face>(face_);
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0 && fallback_ && fallback_->hasGlyph(codepoint)) {
        Log::once("font: " + hex(codepoint) + " is not in " + name_ + ", drawn with " + fallback_->name());
        face = static_cast<FT_Face>(fallback_->face_);
        index = FT_Get_Char_Index(face, codepoint);
    } else if (index == 0 && codepoint > 32) {
        Log::once("font: " + hex(codepoint) + " is in no UI font, drawn as a box");
    }
    // sizeSet_ describes this font's own face only, so a fallback face is sized on each use, and 0
    // afterwards forces the own face to be set again.
    if (face != static_cast<FT_Face>(face_) || sizeSet_ != pixelSize)
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    if (face == static_cast<FT_Face>(face_))
        sizeSet_ = pixelSize;
    else
        sizeSet_ = 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return true; // an empty glyph
    // Taken before stroking, so outlined text has the same spacing as plain text.
    out.advance = float(face->glyph->advance.x) / 64.0f;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return true;
    if (outline > 0 && stroker_) {
        FT_Stroker_Set(static_cast<FT_Stroker>(stroker_), FT_Fixed(outline * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        // Replaces the glyph with its outer border, which fills as the letter grown by outline
        // pixels. The radius is in 1/64 pixel, so 2 becomes 128.
        FT_Glyph_StrokeBorder(&glyph, static_cast<FT_Stroker>(stroker_), 0, 1);
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return true;
    }
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bm = bg->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    if (w == 0 || h == 0) {
        FT_Done_Glyph(glyph);
        return true;
    }
    // Glyphs are packed in rows with a one-pixel gap. At penX_ 1000 a 30-pixel glyph would reach
    // 1031, so a new row starts; from penY_ 1 with a row height of 20 it begins at 22.
    if (penX_ + w + 1 >= kAtlasSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    // The pen may already have moved to a new row here, which does not matter because clearAtlas
    // resets it.
    if (penY_ + h + 1 >= kAtlasSize || w + 2 >= kAtlasSize) {
        FT_Done_Glyph(glyph);
        return false;
    }
    std::vector<uint8_t>& px = atlas_->pixels();
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = bm.buffer + r * bm.pitch;
        // For a 10-pixel glyph at penY_ 1, the top bitmap row lands in atlas row 10 and the bottom
        // one in row 1, so uvMin is the glyph's lower left corner.
        const int row = penY_ + (h - 1 - r); // atlas rows run bottom-up
        for (int c = 0; c < w; ++c) px[(size_t(row) * kAtlasSize + size_t(penX_ + c)) * 4 + 3] = src[c];
    }
    out.size = glm::vec2(float(w), float(h));
    out.bearing = glm::vec2(float(bg->left), float(bg->top));
    out.uvMin = glm::vec2(float(penX_), float(penY_)) / float(kAtlasSize);
    out.uvMax = glm::vec2(float(penX_ + w), float(penY_ + h)) / float(kAtlasSize);
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    atlas_->markChanged();
    FT_Done_Glyph(glyph);
    return true;
}

} // namespace tp
