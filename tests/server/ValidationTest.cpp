/*
 * Feeds hostile and boundary input to the functions that vet what a client sends, and compares the
 * results with fixed expectations. Name cleaning repairs its input and still yields a usable name,
 * whereas the uid, score, recent score and form checks refuse bad input outright. The rate limiter
 * is driven with time points the test supplies, so no test sleeps, and the last test covers text
 * bound for the log. The tests share no state and can run in any order.
 */
#include "Validation.h"
#include "FormParser.h"
#include "HsServer.h"
#include "RateLimiter.h"

#include <gtest/gtest.h>

using namespace tp::hs;
using namespace std::string_literals;

TEST(CleanName, SeparatorsMarkupAndControlsAreRemoved) {
    // Broken UTF-8 loses just the bad bytes: the lone \xC3 goes but the "(" after it stays, and
    // the overlong pair \xC0\xAF vanishes instead of turning into a slash. The length limit counts
    // characters, not bytes: 31 x's plus a two-byte u-umlaut are 32 characters in 33 bytes and
    // survive whole, while the "yy" behind them is cut.
    const struct {
        std::string raw, clean;
    } rows[] = {
        {"Player_123456", "Player_123456"},
        {"Bob:999;", "Bob999"},
        {"a\nb\r\nc\td", "a b c d"},
        {"  lots   of   space  ", "lots of space"},
        {"<size=300>BIG</size>", "size=300BIG/size"},
        {"", "Player"},
        {":;\n\x01", "Player"},
        {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},
        {"bad\xC3(\xFFutf8", "bad(utf8"},
        {"over\xC0\xAFlong", "overlong"},
        {"rtl\xE2\x80\xAEtrick", "rtltrick"},
        {"nul\0in"s, "nulin"},
        {std::string(40, 'x'), std::string(32, 'x')},
        {std::string(40, 'x') + "\xC3\xBC", std::string(32, 'x')},
        {std::string(31, 'x') + "\xC3\xBC" + "yy", std::string(31, 'x') + "\xC3\xBC"},
    };
    for (const auto& r : rows) EXPECT_EQ(cleanName(r.raw), r.clean) << r.raw;
}

// Invisible characters would let a name pass for another player's, or show blank.
TEST(CleanName, InvisibleAndFormatCharactersAreRemovedAndSomethingMustShow) {
    // The byte order mark literal is split in two because the A of "Anna" is a hex digit and would
    // be read as part of the \xBF escape. A combining accent is kept after a letter, as in the
    // "accents stay" row, but alone it does not count as something visible, so the fallback name
    // is used.
    const struct {
        const char* what;
        std::string raw, clean;
    } rows[] = {
        {"zero-width space", "An\xE2\x80\x8Bna", "Anna"},
        {"word joiner", "An\xE2\x81\xA0na", "Anna"},
        {"Arabic letter mark", "An\xD8\x9Cna", "Anna"},
        {"zero-width joiner", "An\xE2\x80\x8Dna", "Anna"},
        {"soft hyphen", "An\xC2\xADna", "Anna"},
        {"tag characters", "Anna\xF3\xA0\x80\x81\xF3\xA0\x81\xBF", "Anna"},
        {"Hangul filler", "An\xE3\x85\xA4na", "Anna"},
        {"variation selector", "An\xEF\xB8\x8Fna", "Anna"},
        {"byte order mark", "\xEF\xBB\xBF" "Anna", "Anna"},
        {"only invisible", "\xE2\x80\x8B\xE2\x81\xA0\xE3\x85\xA4", "Player"},
        {"only a combining mark", "\xCC\x81", "Player"},
        {"only no-break spaces", "\xC2\xA0\xE3\x80\x80", "Player"},
        {"accents stay", "Jose\xCC\x81", "Jose\xCC\x81"},
        {"Hangul stays", "\xED\x95\x9C", "\xED\x95\x9C"},
        {"emoji stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& r : rows) EXPECT_EQ(cleanName(r.raw), r.clean) << r.what;
}

TEST(CleanName, TenKilobytesOfHostileTextStaysShortAndSeparatorFree) {
    // Each repeat is 11 bytes, so 931 repeats give 10241 bytes. The \xE2\x80\xA8 in it is the
    // Unicode line separator.
    std::string raw;
    while (raw.size() < 10240) raw += "ab:;\n<\x7F\xE2\x80\xA8 ";
    const std::string name = cleanName(raw);
    // size() counts bytes, which equals characters here because what survives is plain ASCII.
    EXPECT_LE(name.size(), kMaxNameChars);
    EXPECT_EQ(name.find_first_of(":;<>\n\x7F"), std::string::npos);
    EXPECT_EQ(name.substr(0, 5), "ab ab");
}

TEST(Uid, LengthAndCharacters) {
    EXPECT_TRUE(validUid("a"));
    EXPECT_TRUE(validUid("0f3a9c1d-77ab-4e2e.b_X"));
    EXPECT_TRUE(validUid(std::string(kMaxUidLength, 'a')));
    // The s suffix makes the list hold std::string, which also keeps the byte after the NUL in
    // "a\0b"; a plain literal would be cut there to the valid uid "a".
    for (const std::string& bad : {""s, std::string(kMaxUidLength + 1, 'a'), "a b"s, "a:b"s, "a;b"s, "a\nb"s,
                                   "a/b"s, "\xC3\xBC"s, "a\0b"s})
        EXPECT_FALSE(validUid(bad)) << bad;
}

TEST(Score, OnlyPlainNonNegativeIntegersInRange) {
    EXPECT_EQ(parseScore("0", 100), 0);
    // Leading zeros are decimal, not octal, which would give 34.
    EXPECT_EQ(parseScore("0042", 100), 42);
    EXPECT_EQ(parseScore("2147483647", kMaxScore), kMaxScore);
    // With the limit at 100, "101" is the first value too high. The twenty nines exceed even an
    // unsigned 64-bit integer, so overflow has to be refused, not wrapped into range.
    for (const char* bad :
         {"", "-1", "+1", "1.5", "1e3", " 1", "1 ", "abc", "0x10", "101", "99999999999999999999"})
        EXPECT_FALSE(parseScore(bad, 100)) << bad;
}

TEST(RecentScore, DecimalTextWithEitherSeparator) {
    EXPECT_EQ(parseRecentScore("1250"), 1250.0);
    EXPECT_EQ(parseRecentScore("1250.5"), 1250.5);
    EXPECT_EQ(parseRecentScore("1250,5"), 1250.5);
    for (const char* bad :
         {"", ".5", "1.", "1.2.3", "-3", "1e9", "NaN", "inf", "123456789012345678901234567890123"})
        EXPECT_FALSE(parseRecentScore(bad)) << bad;
}

TEST(Form, DecodesAndRefusesMalformedBodies) {
    std::string error;
    const auto form =
        Form::parse("player_uid=a%2Bb&player_display_name=J%C3%BCrgen+M%3A%3B&empty=&flag", error);
    ASSERT_TRUE(form) << error;
    // An escaped %2B becomes a plus sign, while the bare plus in the next field becomes a space.
    EXPECT_EQ(form->get("player_uid"), "a+b");
    EXPECT_EQ(form->get("player_display_name"), "J\xC3\xBCrgen M:;");
    EXPECT_EQ(form->get("empty"), "");
    EXPECT_EQ(form->get("flag"), "");
    // An absent field differs from one sent empty: "empty" and "flag" both give an empty string,
    // this gives no value.
    EXPECT_FALSE(form->get("missing"));

    std::string many;
    // The names f0 to f39 all differ, so the repeated-name rule behind "a=1&a=2" cannot be what
    // refuses this body.
    for (int i = 0; i < 40; ++i) many += "f" + std::to_string(i) + "=1&";
    for (const std::string& bad : {"a=%"s, "a=%4"s, "a=%zz"s, "a=1&a=2"s, many}) {
        // Cleared each round so that a message left by the previous body cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(Form::parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(RateLimiter, BurstThenSteadyRatePerClient) {
    // Two requests per second with a burst of three: three pass at t0, the fourth fails, and 500
    // ms later 0.5 * 2 = 1 more is allowed.
    RateLimiter limiter(2.0, 3.0);
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_FALSE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("b", t0)); // another client has its own bucket
    EXPECT_TRUE(limiter.allow("a", t0 + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.allow("a", t0 + std::chrono::milliseconds(500)));
    // A rate of zero turns limiting off, even though the burst is just 1.
    RateLimiter off(0, 1);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.allow("a", t0));
}

// Client-controlled text (paths, forwarded addresses) must not be able to forge extra log lines.
TEST(LogText, ControlBytesAreEscapedAndLengthCapped) {
    EXPECT_EQ(printable("/games/x"), "/games/x");
    EXPECT_EQ(printable("a\nb\r\x1b[31m"), "a\\x0ab\\x0d\\x1b[31m");
    // The backslash is escaped too, so a client that sends the literal text \x0a cannot be
    // confused with an escaped newline.
    EXPECT_EQ(printable("q\"\\"), "q\\x22\\x5c");
    EXPECT_EQ(printable(std::string(300, 'x'), 200), std::string(200, 'x') + "...");
}
