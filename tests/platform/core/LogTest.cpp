#include "platform/core/Log.h"
#include "StderrCapture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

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

TEST_F(LogTest, EchoShowsEveryLineOnTheTerminalToo) {
    ASSERT_TRUE(Log::openFile(path));
    Log::setEcho(true);
    EXPECT_EQ(stderrDuring([] { Log::line("kill police"); }), "kill police\n");
    EXPECT_EQ(readAll(path), "kill police\n");
}

} // namespace
