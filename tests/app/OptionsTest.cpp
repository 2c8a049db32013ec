/*
 * Passes made-up command lines to parseOptions and checks the filled AppOptions, or the outcome
 * and the error text when a flag is refused.
 */
#include "app/AppOptions.h"

#include "platform/core/DeviceClock.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tp;

namespace {
// Puts a program name in front, since parseOptions takes its arguments as main does, with the name
// at index 0 and included in the count.
ParseOutcome parse(std::vector<const char*> args, AppOptions& o, std::string& err) {
    args.insert(args.begin(), "thumpalong");
    return parseOptions(int(args.size()), const_cast<char**>(args.data()), o, err);
}
} // namespace

TEST(AppOptions, ParsesEveryFlag) {
    AppOptions o;
    std::string err;
    ASSERT_EQ(parse({"--headless", "--seed", "7", "--dt", "0.02", "--prefs", "/tmp/p", "--script", "s.txt",
                     "--autoplay", "--frames", "10", "--seconds", "2.5", "--ads", "skipped", "--verbose", "--now", "2027-03-25 10:00:00"},
                    o, err),
              ParseOutcome::Run)
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.prefsDir, "/tmp/p");
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(*o.maxFrames, 10);
    EXPECT_DOUBLE_EQ(*o.maxSeconds, 2.5);
    EXPECT_EQ(o.ads, AdResult::Skipped);
    // Stops the test when the time is missing, because the next line dereferences it.
    ASSERT_TRUE(o.now);
    EXPECT_EQ(DeviceClock::format(*o.now), "2027-03-25 10:00:00");
    for (auto [word, result] : {std::pair{"finished", AdResult::Finished}, std::pair{"failed", AdResult::Failed}}) {
        AppOptions each;
        ASSERT_EQ(parse({"--ads", word}, each, err), ParseOutcome::Run) << word;
        EXPECT_EQ(each.ads, result) << word;
    }
    EXPECT_FALSE(AppOptions().ads); // without the flag the player watches or skips
    EXPECT_FALSE(AppOptions().now); // without the flag the device clock is the system's
}

TEST(AppOptions, RejectsBadFlagsWithOneLine) {
    // Many rows are near misses: 2027-02-30 is well formed but no real day, /tmp is a directory,
    // "Finished" differs from the accepted word only in case, and --script is fine alone but not
    // beside --console.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"}, {"--seed"}, {"--seed", "x"}, {"--dt", "0"}, {"--dt", "-1"}, {"--frames", "-3"},
        {"--seconds", "nan"}, {"--console", "--script", "a"}, {"--ads"}, {"--ads", "Finished"}, {"--ads", ""},
        {"--dt", "1e-30"}, {"--dt", "0.00009"}, {"--script", "/tmp"}, {"--script", "."},
        {"--now"}, {"--now", "2027-03-25"}, {"--now", "2027-02-30 10:00:00"}, {"--now", "tomorrow"},
    };
    for (const auto& args : bad) {
        AppOptions o;
        // Fresh for each row, so the check for an empty text cannot be met by an earlier row's
        // message.
        std::string err;
        EXPECT_EQ(parse(args, o, err), ParseOutcome::Error) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(err.find('\n'), std::string::npos);
        EXPECT_FALSE(err.empty());
    }
}
