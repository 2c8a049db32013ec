#pragma once
// A FreeType face with a glyph atlas. Glyphs are rasterised at the exact pixel size they are
// drawn at (and, for outlined text, stroked), packed into one RGBA texture (white, coverage in
// alpha) so all text of a frame shares one texture. A glyph missing from the face comes from
// the fallback face, else draws as the face's missing-glyph box; both are logged once.
#include "platform/render/Texture.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <unordered_map>

namespace tp {

struct Glyph {
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    glm::vec2 size{0.0f};    // bitmap size, pixels
    glm::vec2 bearing{0.0f}; // from the pen position to the bitmap's top-left, pixels (y up)
    float advance = 0.0f;    // pixels
};

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Opens a font file; nullptr (with error) when missing or unreadable.
    static std::unique_ptr<Font> load(const std::string& path, std::string& error);
    // The UI font: Quicksand Bold, else Comfortaa Bold, else DejaVu Sans Bold (with DejaVu as
    // the glyph fallback). nullptr only when none can be opened (then text draws nothing).
    static Font* defaultFont();
    // Test hook: the candidate files tried by defaultFont, in order (resets the cached font).
    static void setDefaultCandidates(std::vector<std::string> paths);

    const std::string& name() const { return name_; }
    // outline: stroke width in pixels (0 = the plain glyph).
    const Glyph& glyph(uint32_t codepoint, int pixelSize, int outline = 0);
    float lineHeight(int pixelSize);
    float ascender(int pixelSize);
    const Texture* atlas() const { return atlas_.get(); }
    void setFallback(Font* fallback) { fallback_ = fallback; }
    bool hasGlyph(uint32_t codepoint) const;
    // Bumped when the atlas is cleared (full): laid-out text must be laid out again.
    uint32_t generation() const { return generation_; }

  private:
    Font() = default;
    bool rasterise(uint32_t codepoint, int pixelSize, int outline, Glyph& out);
    void clearAtlas();

    void* library_ = nullptr;
    void* face_ = nullptr;
    void* stroker_ = nullptr;
    std::string name_;
    std::shared_ptr<Texture> atlas_;
    Font* fallback_ = nullptr;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int sizeSet_ = 0;
    uint32_t generation_ = 0;
};

} // namespace tp
