#include "platform/core/Log.h"
#include "StderrCapture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace tp;
using tp::test::stderrDuring;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tp_log_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/thumpalong.log";
    }
    void TearDown() override {
        Log::openFile("");
        Log::setEcho(false);
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    std::string dir, path;
};

// The player's terminal gets notices only; the file gets every line exactly as written.
TEST_F(LogTest, FileHoldsEveryLineAndTheTerminalOnlyNotices) {
    ASSERT_TRUE(Log::openFile(path));
    const std::string printed = stderrDuring([] {
        Log::line("Reported score successfully");
        Log::once("font: glyph atlas full");
        Log::once("font: glyph atlas full");
        Log::notice("Audio: no sound device found; playing without sound");
        Log::noticeOnce("Online table unreachable");
        Log::noticeOnce("Online table unreachable");
    });
    EXPECT_EQ(printed, "Audio: no sound device found; playing without sound\nOnline table unreachable\n");
    EXPECT_EQ(readAll(path),
              "Reported score successfully\nfont: glyph atlas full\n"
              "Audio: no sound device found; playing without sound\nOnline table unreachable\n");
}

// Before the file is open (or when it cannot be), nothing is lost: every line goes to the terminal.
TEST_F(LogTest, WithoutAFileEveryLineGoesToTheTerminal) {
    EXPECT_FALSE(Log::openFile(dir + "/no/such/folder/thumpalong.log"));
    EXPECT_EQ(stderrDuring([] { Log::line("EXTRA CHARGE!"); }), "EXTRA CHARGE!\n");
}

// One-time lines can carry text from outside (malformed markup in a reply): a long one is cut, and
// past a bound on distinct lines the rest are dropped after one line that says so.
TEST_F(LogTest, OnceKeepsAndWritesABoundedAmount) {
    ASSERT_TRUE(Log::openFile(path));
    std::vector<std::string> lines;
    Log::setSink([](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
                 &lines);
    const std::string longText = "rich text: " + std::string(1 << 20, 'x');
    std::string accented = "font: " + std::string(1014, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9";
    Log::once(longText);
    Log::once(longText);
    Log::once(accented);
    for (int i = 0; i < 3000; ++i) Log::once("park: entry " + std::to_string(i));
    Log::setSink(nullptr, nullptr);
    // Earlier tests in this process may have used a few of the distinct slots.
    ASSERT_GT(lines.size(), 1000u);
    ASSERT_LE(lines.size(), 1024u + 1u);
    EXPECT_EQ(lines[0].size(), 1024u);
    EXPECT_EQ(lines[0].substr(0, 14), "rich text: xxx");
    EXPECT_EQ(lines[0].substr(1021), "...");
    EXPECT_EQ(lines[1], accented.substr(0, 1020) + "...") << "cut between whole characters";
    EXPECT_EQ(lines[lines.size() - 2], "park: entry " + std::to_string(lines.size() - 4));
    EXPECT_EQ(lines.back(), "log: too many distinct one-time messages; later ones are not shown");
    EXPECT_LT(readAll(path).size(), 40000u);
}

TEST_F(LogTest, EchoShowsEveryLineOnTheTerminalToo) {
    ASSERT_TRUE(Log::openFile(path));
    Log::setEcho(true);
    EXPECT_EQ(stderrDuring([] { Log::line("kill police"); }), "kill police\n");
    EXPECT_EQ(readAll(path), "kill police\n");
}

} // namespace
