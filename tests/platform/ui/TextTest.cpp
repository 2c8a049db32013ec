// Text layout with the real fonts: sizes, wrapping, alignment, and bad fonts or glyphs.
#include "platform/ui/Text.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

// The sink takes a plain function pointer, so the lambda captures nothing and gets the object back
// through the user pointer. Create the capture before the call whose log lines are wanted.
struct LogCapture {
    LogCapture() {
        Log::setQuiet(true);
        Log::setSink([](std::string_view l, void* u) { static_cast<LogCapture*>(u)->lines.emplace_back(l); },
                     this);
    }
    ~LogCapture() { Log::setSink(nullptr, nullptr); }
    // Looks for a part of a line, so tests pin the path or code point that matters and not the
    // whole message.
    bool has(std::string_view needle) const {
        for (auto& l : lines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Order matters: a candidate that can't be loaded gives way to the next one. The last entry is
// also used by index as the font that must take over.
const std::vector<std::string> kFonts = {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                                         "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// The candidate list is shared by the whole process, and some tests replace it. It is set again
// before and after each test so that no test inherits another's fonts.
class TextLayout : public ::testing::Test {
  protected:
    void SetUp() override { Font::setDefaultCandidates(kFonts); }
    void TearDown() override { Font::setDefaultCandidates(kFonts); }
};

TEST_F(TextLayout, UsesARoundedBoldFontAndScalesWithTheCanvas) {
    Font* f = Font::defaultFont();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->name().find("Bold"), std::string::npos) << f->name();
    Text t;
    t.setText("SCORE");
    t.fontSize = 40;
    t.layout(1.0f, {1000, 200});
    const glm::vec2 one = t.textSize();
    t.layout(2.0f, {1000, 200});
    const glm::vec2 two = t.textSize();
    EXPECT_EQ(t.glyphCount(), 5u);
    // Rasterised at twice the pixels, the same size in canvas units (within hinting).
    EXPECT_NEAR(two.x, one.x, one.x * 0.06f);
    // Five letters at size 40 must be wider than 100 units, 20 a letter, which rules out a match
    // between two empty sizes.
    EXPECT_GT(one.x, 40.0f * 2.5f);
}

TEST_F(TextLayout, SizeTagsAndLineBreaksChangeTheExtent) {
    Text t;
    t.fontSize = 40;
    t.setText("AB");
    t.layout(1.0f, {1000, 500});
    const glm::vec2 plain = t.textSize();
    t.setText("<size=80>AB</size>");
    t.layout(1.0f, {1000, 500});
    EXPECT_NEAR(t.textSize().x, plain.x * 2.0f, plain.x * 0.15f);
    t.setText("AB\nAB");
    t.layout(1.0f, {1000, 500});
    // Two lines must be twice as tall as one and, by the next check, no wider: the break starts a
    // new line and takes no width itself.
    EXPECT_NEAR(t.textSize().y, plain.y * 2.0f, 1.0f);
    EXPECT_NEAR(t.textSize().x, plain.x, 0.5f);
}

TEST_F(TextLayout, WrapsAtSpacesWithinTheRectangle) {
    Text t;
    t.fontSize = 40;
    t.setText("DESTROY FIVE TREES AND THEN SOME MORE");
    t.layout(1.0f, {300, 500});
    EXPECT_LE(t.textSize().x, 300.0f);
    EXPECT_GT(t.textSize().y, 40.0f * 2.5f) << "should wrap onto several lines";
    t.wrap = false;
    t.layout(1.0f, {300, 500});
    EXPECT_GT(t.textSize().x, 300.0f);
    // Outlined text adds one stroked glyph per visible glyph.
    t.outline = true;
    t.layout(1.0f, {300, 500});
    // The sentence has 31 letters; its 6 spaces draw nothing and are not counted. With the outline
    // each letter counts twice, making 62.
    EXPECT_EQ(t.glyphCount(), 2u * 31u);
}

TEST_F(TextLayout, MissingFontFallsBackAndMissingGlyphsAreLogged) {
    LogCapture log;
    // The first path can't be opened, so the second candidate must become the default, and the log
    // must name the path that failed.
    Font::setDefaultCandidates({"/nonexistent/Quicksand-Bold.ttf", kFonts[2]});
    Font* f = Font::defaultFont();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(log.has("/nonexistent/Quicksand-Bold.ttf"));
    EXPECT_NE(f->name().find("DejaVu"), std::string::npos);
    Text t;
    // The three bytes E4 B8 AD decode to U+4E2D, the code the log line must contain. The
    // exclamation mark after it must still be drawn.
    t.setText("\xE4\xB8\xAD!"); // a CJK ideograph no installed UI font has
    t.layout(1.0f, {500, 100});
    EXPECT_TRUE(log.has("U+4E2D"));
    EXPECT_GE(t.glyphCount(), 1u);
    // FF and FE never occur in valid UTF-8. The seven letters and digits around them must survive,
    // hence more than 5 glyphs.
    t.setText("bad \xFF\xFE utf8");
    t.layout(1.0f, {500, 100});
    EXPECT_GT(t.glyphCount(), 5u);
}

TEST_F(TextLayout, GlyphsMissingFromThePrimaryComeFromTheFallback) {
    LogCapture log;
    Font* f = Font::defaultFont();
    ASSERT_NE(f, nullptr);
    const uint32_t star = 0x2605; // in DejaVu; rounded display fonts rarely have it
    // The fallback is only exercised when the primary font lacks the star, so the test is skipped
    // otherwise.
    if (f->hasGlyph(star)) GTEST_SKIP() << f->name() << " has the star itself";
    const Glyph& g = f->glyph(star, 40);
    EXPECT_GT(g.size.x, 10.0f) << "drawn from the fallback, not an empty box";
    EXPECT_TRUE(log.has("U+2605"));
}

TEST_F(TextLayout, NoFontAtAllDrawsNothingAndSaysSo) {
    LogCapture log;
    Font::setDefaultCandidates({"/nonexistent/a.ttf"});
    EXPECT_EQ(Font::defaultFont(), nullptr);
    EXPECT_TRUE(log.has("no UI font"));
    Text t;
    // Layout must cope with a null default font and simply produce no glyphs.
    t.setText("HELLO");
    t.layout(1.0f, {500, 100});
    EXPECT_EQ(t.glyphCount(), 0u);
}

} // namespace
} // namespace tp
