/*
 * Checks where the data folder lies, how folders are made, and that files are written and read as
 * a whole or not at all. Success is reported as a bool, and a failed read leaves the output string
 * empty. The tests that touch the disk each work in their own TempFolder, while the data folder
 * test only compares paths under changed environment variables and a process-wide override. The
 * last test kills forked writers to see what a reader finds afterwards.
 */
#include "platform/storage/Files.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace tp {
namespace {

using test::EnvVar;
using test::TempFolder;

TEST(FilesTest, DataFolderFollowsOverrideThenXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* overrideFolder;
        const char* expected;
    };
    // XDG_DATA_HOME counts only as an absolute path; unset, empty or relative, it gives way to
    // HOME. An override beats both, may be relative, loses its trailing slash and gets no
    // "thumpalong" added.
    const Case cases[] = {
        {"/xdg", "/home/p", "", "/xdg/thumpalong"},
        {nullptr, "/home/p", "", "/home/p/.local/share/thumpalong"},
        {"", "/home/p", "", "/home/p/.local/share/thumpalong"},
        {"relative/xdg", "/home/p", "", "/home/p/.local/share/thumpalong"},
        {"/xdg", "/home/p", "/tmp/run1/", "/tmp/run1"},
        {"/xdg", "/home/p", "saves", "saves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        // An empty string means no override, which the first four rows depend on.
        Files::setDataFolderOverride(c.overrideFolder);
        EXPECT_EQ(Files::dataFolder(), c.expected);
        EXPECT_EQ(Files::inDataFolder("shot.png"), std::string(c.expected) + "/shot.png");
    }
    Files::setDataFolderOverride("");
}

TEST(FilesTest, CreateFolderMakesParentsAndFailsOnAFileInTheWay) {
    TempFolder folder;
    EXPECT_TRUE(Files::createFolder(folder / "a/b/c"));
    EXPECT_TRUE(Files::exists(folder / "a/b/c"));
    EXPECT_TRUE(Files::createFolder(folder / "a/b/c")) << "an existing folder is fine";
    EXPECT_TRUE(Files::createFolder(folder / "a/b/c/")) << "a trailing slash is fine";

    ASSERT_TRUE(Files::writeFileAtomic(folder / "file", "x"));
    EXPECT_FALSE(Files::createFolder(folder / "file"));
    EXPECT_FALSE(Files::createFolder(folder / "file/sub"));
    EXPECT_FALSE(Files::createFolder(""));
}

TEST(FilesTest, AtomicWriteReplacesContentExactlyAndLeavesNoTempFiles) {
    TempFolder folder;
    const std::string path = folder / "character.png";
    // The length is given because the bytes contain a NUL. Built from the bare literal, the string
    // would end after six bytes.
    const std::string binary("\x89PNG\r\n\0\x1a", 8);
    std::string out;

    EXPECT_FALSE(Files::exists(path));
    EXPECT_FALSE(Files::readFile(path, out));
    ASSERT_TRUE(Files::writeFileAtomic(path, std::string(10000, 'a') + binary));
    ASSERT_TRUE(Files::readFile(path, out));
    EXPECT_EQ(out, std::string(10000, 'a') + binary);

    ASSERT_TRUE(Files::writeFileAtomic(path, binary));
    ASSERT_TRUE(Files::readFile(path, out));
    EXPECT_EQ(out, binary) << "a shorter file leaves nothing of the old one";

    ASSERT_TRUE(Files::writeFileAtomic(path, ""));
    ASSERT_TRUE(Files::readFile(path, out));
    EXPECT_EQ(out, "");

    EXPECT_EQ(folder.entries(), std::vector<std::string>{"character.png"});
}

TEST(FilesTest, FailedWritesAndReadsReportFailure) {
    TempFolder folder;
    // Filled beforehand, so the check for "" further down proves that a failed read clears old
    // content.
    std::string out = "stale";
    EXPECT_FALSE(Files::writeFileAtomic(folder / "missing/file", "x"));
    EXPECT_FALSE(Files::exists(folder / "missing"));
    EXPECT_FALSE(Files::writeFileAtomic(folder.path() + "/", "x"));
    EXPECT_FALSE(Files::readFile(folder.path(), out)) << "a folder is not a file";
    EXPECT_EQ(out, "");

    ASSERT_TRUE(Files::writeFileAtomic(folder / "big", std::string(5000, 'b')));
    out = "stale";
    // The limit is inclusive, and a file above it is refused, not cut short: 5000 bytes fail at
    // 4999 and pass at 5000.
    EXPECT_FALSE(Files::readFile(folder / "big", out, 4999));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(Files::readFile(folder / "big", out, 5000));
}

// A writer killed at any instant leaves the old content or the new, never a mix or a short file.
TEST(FilesTest, KilledWriterLeavesOldOrNewContent) {
    TempFolder folder;
    const std::string path = folder / "picture";
    // The two contents differ in both length and character, so a shortened file or a mixture
    // equals neither.
    const std::string first(300000, '1');
    const std::string second(200000, '2');
    // Written before any child starts, so a writer killed before its first write still leaves a
    // complete file to read.
    ASSERT_TRUE(Files::writeFileAtomic(path, first));

    for (int round = 0; round < 10; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            // Starts with the second content, which differs from what the parent wrote before
            // round 0. The loop has no exit, so the child never gets back into the test code and
            // ends only by the kill.
            for (int i = 0;; ++i) Files::writeFileAtomic(path, i % 2 ? first : second);
        }
        // The wait grows from 2 ms in round 0 to 15.5 ms in round 9, which moves the kill to
        // different points of the writing.
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        // Waiting for the child makes sure that the writer is gone before the file is read.
        waitpid(child, nullptr, 0);
        std::string out;
        ASSERT_TRUE(Files::readFile(path, out));
        ASSERT_TRUE(out == first || out == second) << "round " << round << ": " << out.size() << " bytes";
    }
}

} // namespace
} // namespace tp
