// The markup of the game's own labels, and markup that is broken.
#include "platform/ui/RichText.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

const glm::vec4 kWhite(1.0f);
const glm::vec4 kGrey(0xA4 / 255.0f, 0xA4 / 255.0f, 0xA4 / 255.0f, 1.0f);
const glm::vec4 kYellow(0xFB / 255.0f, 0xE9 / 255.0f, 0x67 / 255.0f, 1.0f);

struct Case {
    const char* markup;
    std::vector<TextRun> runs;
    bool wellFormed;
};

TEST(RichText, ParsesTheGameStrings) {
    const Case cases[] = {
        // Mission progress label: size 24, the progress number in quoted grey.
        {"<SIZE=24> <color=\"#A4A4A4\">2</color> / 5</SIZE>",
         {{" ", 24, kWhite}, {"2", 24, kGrey}, {" / 5", 24, kWhite}},
         true},
        // Daily objective: lower-case tags, unquoted colour, text after the closing tags.
        {"COLLECT CANDY<size=20><color=#FBE967>  ( 3 / 10 )</color></size> ",
         {{"COLLECT CANDY", 36, kWhite}, {"  ( 3 / 10 )", 20, kYellow}, {" ", 36, kWhite}},
         true},
        // Unlock popup: a line break then a smaller line.
        {"COWBOY HAT\n<size=20>UNLOCKED!</size>",
         {{"COWBOY HAT\n", 36, kWhite}, {"UNLOCKED!", 20, kWhite}},
         true},
        // Tutorial label ending with the step's suffix.
        {"<SIZE=24> <color=\"#A4A4A4\">1</color> / 3</SIZE>",
         {{" ", 24, kWhite}, {"1", 24, kGrey}, {" / 3", 24, kWhite}},
         true},
        {"+250", {{"+250", 36, kWhite}}, true},
        {"", {}, true},
        {"A<br>B", {{"A\nB", 36, kWhite}}, true},
        {"<size=50%>half</size>", {{"half", 18, kWhite}}, true},
        {"<color=#F00>r</color><color=#00FF0080>g</color>",
         {{"r", 36, {1, 0, 0, 1}}, {"g", 36, {0, 1, 0, 128 / 255.0f}}},
         true},
        // Closing tags out of order still close what they name.
        {"<size=30><color=red>x</size>y</color>z",
         {{"x", 30, {1, 0, 0, 1}}, {"y", 36, {1, 0, 0, 1}}, {"z", 36, kWhite}},
         true},
        // Broken markup stays visible as text.
        {"<color=#GGGGGG>bad</color>", {{"<color=#GGGGGG>bad</color>", 36, kWhite}}, false},
        {"<size=abc>x", {{"<size=abc>x", 36, kWhite}}, false},
        {"<size=24 x", {{"<size=24 x", 36, kWhite}}, true}, // no '>' at all: plain text
        {"a </size> b", {{"a </size> b", 36, kWhite}}, false},
        {"<blink>hi", {{"<blink>hi", 36, kWhite}}, false},
        {"<<b>x", {{"<x", 36, kWhite}}, true},
        {"<color=>x", {{"<color=>x", 36, kWhite}}, false},
        // An inner tag of the same name closes first; other open tags keep their style.
        {"<size=20><b><size=10>a</b>b</size>c</size>d",
         {{"ab", 10, kWhite}, {"c", 20, kWhite}, {"d", 36, kWhite}},
         true},
        {"<b>a</b></b>", {{"a</b>", 36, kWhite}}, false},
        {"<i>a</u>", {{"a</u>", 36, kWhite}}, false},
        {"<<<x>", {{"<<<x>", 36, kWhite}}, false},
    };
    Log::setQuiet(true);
    std::vector<TextRun> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const bool ok = RichText::parse(c.markup, 36.0f, kWhite, runs);
        EXPECT_EQ(ok, c.wellFormed);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], c.runs[i].color[k], 1e-4f);
        }
    }
}

TEST(RichText, MalformedMarkupIsLoggedOnce) {
    std::vector<std::string> lines;
    Log::setSink(
        [](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
        &lines);
    std::vector<TextRun> runs;
    RichText::parse("<colr=#FFF>once", 10, kWhite, runs);
    RichText::parse("<colr=#FFF>once", 10, kWhite, runs);
    Log::setSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("<colr=#FFF>once"), std::string::npos);
    EXPECT_EQ(RichText::plain("<SIZE=24> <color=\"#A4A4A4\">2</color> / 5</SIZE>"), " 2 / 5");
}

// A hostile high-score reply is up to 1 MB of markup: a million tags or a million '<' without a
// '>' must come out right (and fast: a parse that rescans the open tags or the rest of the text
// for every tag takes minutes here, the test's time limit).
TEST(RichText, ReplySizedMarkupParses) {
    constexpr size_t kReply = 1 << 20;
    Log::setQuiet(true);
    std::vector<TextRun> runs;
    std::string tags;
    while (tags.size() + 9 < kReply) tags += "<b><size=20>x";
    EXPECT_TRUE(RichText::parse(tags, 36, kWhite, runs));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size, 20.0f);
    EXPECT_EQ(runs[0].text.size(), tags.size() / 13);

    const std::string opens(kReply, '<');
    EXPECT_TRUE(RichText::parse(opens, 36, kWhite, runs));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, opens);

    std::string closes = opens + ">";
    for (int i = 0; i < 100000; ++i) closes += "</b>";
    EXPECT_FALSE(RichText::parse(closes, 36, kWhite, runs));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, closes);
    Log::setQuiet(false);
}

} // namespace
} // namespace tp
