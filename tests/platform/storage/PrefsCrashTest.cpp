// A writer process killed at a random instant must leave a readable store holding every write it
// had completed. The child reports a step only after all its writes returned true, so anything the
// parent heard of must be in the store, whatever the instant of the kill.
#include "TempFolder.h"
#include "platform/storage/Prefs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace tp {
namespace {

using test::LogCapture;
using test::TempFolder;

std::string roundKey(int round, const char* kind, std::int32_t step) {
    return "r" + std::to_string(round) + "_" + kind + std::to_string(step);
}

std::string payload(std::int32_t step) {
    return "value-" + std::to_string(step) + std::string(step % 300, '#');
}

[[noreturn]] void runWriter(const std::string& file, int round, int reportFd) {
    Prefs prefs;
    if (!prefs.openFile(file)) _exit(2);
    for (std::int32_t step = 0;; ++step) {
        const bool ok = prefs.setInt(roundKey(round, "i", step), step) &&
                        prefs.setString(roundKey(round, "s", step), payload(step)) &&
                        prefs.setInt("counter", step);
        if (!ok) _exit(3);
        if (write(reportFd, &step, sizeof step) != sizeof step) _exit(4);
    }
}

struct RoundResult {
    std::int32_t lastReported = -1;
    int childStatus = 0;
};

// Starts a writer, lets it report `reportsBeforeKill` steps, kills it and collects every report
// it managed to send before dying.
RoundResult runRound(const std::string& file, int round, int reportsBeforeKill, int delayMicros) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        runWriter(file, round, fds[1]);
    }
    close(fds[1]);
    RoundResult result;
    std::int32_t step = 0;
    int reports = 0;
    while (reports < reportsBeforeKill && read(fds[0], &step, sizeof step) == sizeof step) {
        result.lastReported = step;
        ++reports;
    }
    // A short random delay spreads the kill over every point of the next step's writes.
    if (delayMicros > 0) usleep(static_cast<useconds_t>(delayMicros));
    kill(child, SIGKILL);
    waitpid(child, &result.childStatus, 0);
    while (read(fds[0], &step, sizeof step) == sizeof step) result.lastReported = step;
    close(fds[0]);
    return result;
}

TEST(PrefsCrashTest, KilledWriterLeavesEveryCompletedWrite) {
    TempFolder folder;
    LogCapture log;
    const std::string file = folder / "prefs.db";
    std::mt19937 random(20261222);
    constexpr int rounds = 80;
    std::vector<std::int32_t> lastByRound;

    for (int round = 0; round < rounds; ++round) {
        const int reportsBeforeKill = std::uniform_int_distribution<int>(1, 60)(random);
        const int delayMicros = std::uniform_int_distribution<int>(0, 400)(random);
        const RoundResult result = runRound(file, round, reportsBeforeKill, delayMicros);
        ASSERT_TRUE(WIFSIGNALED(result.childStatus) && WTERMSIG(result.childStatus) == SIGKILL)
            << "round " << round << ": the writer stopped by itself (status " << result.childStatus << ")";
        ASSERT_GE(result.lastReported, reportsBeforeKill - 1);
        lastByRound.push_back(result.lastReported);

        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(file)) << "round " << round;
        for (std::int32_t step = 0; step <= result.lastReported; ++step) {
            ASSERT_EQ(prefs.getInt(roundKey(round, "i", step), -1), step) << "round " << round;
            ASSERT_EQ(prefs.getString(roundKey(round, "s", step)), payload(step)) << "round " << round;
        }
        // The write in flight at the kill may or may not have landed; nothing beyond it can.
        const std::int32_t counter = prefs.getInt("counter", -1);
        EXPECT_GE(counter, result.lastReported);
        EXPECT_LE(counter, result.lastReported + 1);
        EXPECT_FALSE(prefs.hasKey(roundKey(round, "i", result.lastReported + 2)));
    }

    // Every round's writes are still there after all the crashes, and nothing was moved aside.
    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(file));
    for (int round = 0; round < rounds; ++round)
        for (std::int32_t step = 0; step <= lastByRound[round]; ++step)
            ASSERT_EQ(prefs.getInt(roundKey(round, "i", step), -1), step);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(folder.entries().size(), 3u) << "prefs.db with its WAL and index, no corrupt copies";
}

} // namespace
} // namespace tp
