/*
 * Runs the Prefs key-value store on real SQLite files and checks what its callers can rely on.
 * Values survive reopening, a key holds one type at a time, refused input changes nothing, and an
 * unusable store is moved aside and replaced. Tests usually let one Prefs go out of scope and open
 * a second on the same file, so the values have to come from disk. Damage, locks and missing
 * rights are brought about from outside the class, with raw bytes, a separate SQLite connection or
 * chmod. In an opened store, a setter that returns false for valid input means "not saved", yet
 * the value can still be read during the run.
 */
#include "platform/storage/Prefs.h"
#include "TempFolder.h"
#include "platform/storage/Files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tp {
namespace {

using test::LogCapture;
using test::TempFolder;

std::string readBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are in the file when the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string findCorruptCopy(const TempFolder& folder) {
    // rfind with position 0 tests for a prefix. Names containing "-wal" are passed over so that
    // the caller gets the database itself and not its write-ahead log. With no match the result is
    // an empty path.
    for (const auto& name : folder.entries())
        if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos)
            return folder / name;
    return {};
}

class PrefsTest : public ::testing::Test {
protected:
    TempFolder folder;
    LogCapture log;
    // Must stay declared after folder: members are initialised in the order of declaration, and
    // this one uses it.
    std::string file = folder / "prefs.db";
};

TEST_F(PrefsTest, ValuesSurviveReopening) {
    // Five bytes with a NUL and two that are not valid UTF-8, so the explicit length is needed and
    // the store has to treat strings as plain bytes.
    const std::string binary("a\0b\xff\xfe", 5);
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(file));
        EXPECT_TRUE(prefs.isPersistent());
        EXPECT_TRUE(prefs.setInt("thumpalong_settings_audio_volume", 1234));
        EXPECT_TRUE(prefs.setInt("min", INT32_MIN));
        EXPECT_TRUE(prefs.setInt("max", INT32_MAX));
        EXPECT_TRUE(prefs.setInt("zero", 0));
        EXPECT_TRUE(prefs.setString("TP_player_name", "Zoë 🐻"));
        EXPECT_TRUE(prefs.setString("tp_daily_objectives", "2026/22"));
        EXPECT_TRUE(prefs.setString("empty", ""));
        EXPECT_TRUE(prefs.setString("binary", binary));
        EXPECT_TRUE(prefs.setInt("overwritten", 1));
        EXPECT_TRUE(prefs.setInt("overwritten", 2));
        EXPECT_TRUE(prefs.setInt("deleted", 5));
        EXPECT_TRUE(prefs.deleteKey("deleted"));
    }
    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(file));
    EXPECT_EQ(prefs.getInt("thumpalong_settings_audio_volume"), 1234);
    EXPECT_EQ(prefs.getInt("min"), INT32_MIN);
    EXPECT_EQ(prefs.getInt("max"), INT32_MAX);
    // The default differs from the stored value here and for "empty" below, so a stored 0 or "" is
    // told apart from a missing key.
    EXPECT_EQ(prefs.getInt("zero", 7), 0);
    EXPECT_EQ(prefs.getString("TP_player_name"), "Zoë 🐻");
    EXPECT_EQ(prefs.getString("tp_daily_objectives"), "2026/22");
    EXPECT_TRUE(prefs.hasKey("empty"));
    EXPECT_EQ(prefs.getString("empty", "fallback"), "");
    EXPECT_EQ(prefs.getString("binary"), binary);
    EXPECT_EQ(prefs.getInt("overwritten"), 2);
    EXPECT_FALSE(prefs.hasKey("deleted"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, OpenUsesTheSavedDataFolderAndCreatesIt) {
    Files::setDataFolderOverride(folder / "nested/saves");
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.open());
        EXPECT_EQ(prefs.path(), folder / "nested/saves/prefs.db");
        EXPECT_TRUE(prefs.setInt("first_start", 1));
    }
    Prefs prefs;
    ASSERT_TRUE(prefs.open());
    EXPECT_EQ(prefs.getInt("first_start"), 1);
    Files::setDataFolderOverride("");
}

TEST_F(PrefsTest, KeyHoldsOneTypeAndOtherTypeReadsDefault) {
    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(file));

    EXPECT_EQ(prefs.getInt("missing"), 0);
    EXPECT_EQ(prefs.getInt("missing", -3), -3);
    EXPECT_EQ(prefs.getString("missing"), "");
    EXPECT_EQ(prefs.getString("missing", "high"), "high");
    EXPECT_FALSE(prefs.hasKey("missing"));

    // A write replaces the value and its type together. As "both" goes from 42 to "42" to 7, only
    // the getter matching the last write sees it, and the other returns its default.
    ASSERT_TRUE(prefs.setInt("both", 42));
    EXPECT_EQ(prefs.getString("both"), "");
    EXPECT_EQ(prefs.getString("both", "dflt"), "dflt");

    ASSERT_TRUE(prefs.setString("both", "42"));
    EXPECT_EQ(prefs.getString("both"), "42");
    EXPECT_EQ(prefs.getInt("both"), 0) << "a string is never parsed as an integer";
    EXPECT_EQ(prefs.getInt("both", 9), 9);

    ASSERT_TRUE(prefs.setInt("both", 7));
    EXPECT_EQ(prefs.getInt("both"), 7);
    EXPECT_EQ(prefs.getString("both"), "");

    // Keys are case-sensitive: these are three different keys of the stored data.
    ASSERT_TRUE(prefs.setInt("TP_player_highscore", 1));
    ASSERT_TRUE(prefs.setInt("tp_player_highscore", 2));
    EXPECT_EQ(prefs.getInt("TP_player_highscore"), 1);
    EXPECT_EQ(prefs.getInt("tp_player_highscore"), 2);
    EXPECT_FALSE(prefs.hasKey("Tp_player_highscore"));

    // Deleting a key that does not exist counts as success; false is kept for keys that are
    // refused or deletes that are not saved.
    EXPECT_TRUE(prefs.deleteKey("never-there"));
    ASSERT_TRUE(prefs.deleteAll());
    EXPECT_FALSE(prefs.hasKey("both"));
    EXPECT_FALSE(prefs.hasKey("TP_player_highscore"));
    EXPECT_TRUE(prefs.setInt("after", 1)) << "the store stays usable after deleteAll";
}

TEST_F(PrefsTest, BadInputIsRejectedAndLeavesTheStoreIntact) {
    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(file));
    ASSERT_TRUE(prefs.setString("name", "kept"));

    const std::string longKey(Prefs::maxKeyBytes + 1, 'k');
    // Five bytes with a NUL in the middle. Cut off at the NUL it would turn into the different key
    // "na".
    const std::string nulKey("na\0me", 5);
    for (const std::string& key : {std::string(), longKey, nulKey}) {
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes");
        EXPECT_FALSE(prefs.setInt(key, 1));
        EXPECT_FALSE(prefs.setString(key, "x"));
        EXPECT_FALSE(prefs.hasKey(key));
        EXPECT_FALSE(prefs.deleteKey(key));
        EXPECT_EQ(prefs.getInt(key, 5), 5);
        EXPECT_EQ(prefs.getString(key, "d"), "d");
    }
    // A key that only shares a prefix with the NUL key is untouched by it.
    EXPECT_EQ(prefs.getString("name"), "kept");

    // One byte over the limit is refused and the earlier value stays. The limits themselves are
    // still allowed, as the longest key and largest value below show.
    EXPECT_FALSE(prefs.setString("name", std::string(Prefs::maxValueBytes + 1, 'v')));
    EXPECT_EQ(prefs.getString("name"), "kept");

    const std::string longestKey(Prefs::maxKeyBytes, 'k');
    const std::string largestValue(Prefs::maxValueBytes, 'v');
    EXPECT_TRUE(prefs.setString(longestKey, largestValue));
    EXPECT_EQ(prefs.getString(longestKey), largestValue);

    // Keys are data, never SQL.
    const std::string sqlKey = "x'); DELETE FROM prefs; --";
    EXPECT_TRUE(prefs.setInt(sqlKey, 3));
    EXPECT_EQ(prefs.getInt(sqlKey), 3);
    EXPECT_EQ(prefs.getString("name"), "kept");
}

TEST_F(PrefsTest, OutOfRangeIntegerEditedIntoTheFileReadsDefault) {
    {
        // Opening the store once creates the prefs table that the INSERT below needs.
        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(file));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // 5000000000 is above INT32_MAX, 2147483647. Cut to 32 bits it would read as 705032704, a
    // believable wrong number, so getInt has to give the default instead.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('big', 5000000000), ('text', 'typed by hand')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(file));
    EXPECT_EQ(prefs.getInt("big", -1), -1);
    EXPECT_EQ(prefs.getString("text"), "typed by hand");
}

// Each case makes a store file the game cannot use as it is.
struct CorruptCase {
    const char* name;
    // Gets the path before the test itself has opened a store there, and has to leave a file
    // behind at that path.
    void (*spoil)(const std::string& file);
};

void garbage(const std::string& file) {
    std::string bytes;
    // A fixed formula, so each run sees the same bytes. The first two are 13 and 252, which is not
    // how an SQLite file begins.
    for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919 + 13) & 0xff);
    writeBytes(file, bytes);
}

void pagesOverwritten(const std::string& file) {
    // A real store whose pages after the header were overwritten.
    {
        // The inner block closes the store before its bytes are read. The 400 values of 100
        // characters put at least 40,000 bytes into it, so there is plenty of content to
        // overwrite.
        Prefs prefs;
        prefs.openFile(file);
        for (int i = 0; i < 400; ++i) prefs.setString("key" + std::to_string(i), std::string(100, 'x'));
    }
    std::string bytes = readBytes(file);
    // The SQLite header takes up the first 100 bytes and is left alone, so the file still looks
    // like a database and the damage lies only in what follows.
    for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    writeBytes(file, bytes);
}

void foreignSchema(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // This file is a sound database that even has a table called prefs. Only the columns are
    // foreign, so a check of the file's integrity alone would not notice.
    sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, number INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

class PrefsCorruptTest : public PrefsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptTest, StoreIsMovedAsideReportedAndDefaultsUsed) {
    GetParam().spoil(file);
    // Taken after the spoiling and before the store is opened, to compare with the copy that was
    // moved aside.
    const std::string original = readBytes(file);
    // Spoiling may open a Prefs of its own, so the log is emptied to count only what the next open
    // reports.
    log.clear();
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(file)) << "a fresh store replaces the unusable one";
        EXPECT_TRUE(prefs.isPersistent());
        EXPECT_EQ(prefs.getInt("key1"), 0);
        EXPECT_TRUE(prefs.setInt("tp_equiped_hat", 3));
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("moved it to"), std::string::npos) << log.lines()[0];

    const std::string copy = findCorruptCopy(folder);
    ASSERT_FALSE(copy.empty()) << "the unusable store is kept for the user";
    EXPECT_TRUE(readBytes(copy) == original) << "the copy is the file exactly as it was found";

    log.clear();
    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(file));
    EXPECT_EQ(prefs.getInt("tp_equiped_hat"), 3);
    EXPECT_TRUE(log.lines().empty()) << "the fresh store is healthy and not reported again";
}

// The lambda turns the name field into the test's suffix. GoogleTest wants these to be unique and
// made of letters, digits and underscores, which a new case has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsCorruptTest,
                         ::testing::Values(CorruptCase{"Garbage", garbage},
                                           CorruptCase{"PagesOverwritten", pagesOverwritten},
                                           CorruptCase{"ForeignSchema", foreignSchema}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, SecondCorruptionInTheSameSecondKeepsBothCopies) {
    garbage(file);
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(file));
    }
    // By now a fresh store lies at this path and is spoiled with the same bytes as before. If
    // copies were named by the second or by content alone, the second could overwrite the first.
    garbage(file);
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(file));
    }
    int copies = 0;
    // Each comparison adds 0 or 1, which counts the names starting with the prefix.
    for (const auto& name : folder.entries()) copies += name.rfind("prefs.db.corrupt-", 0) == 0;
    EXPECT_EQ(copies, 2);
}

TEST_F(PrefsTest, UnusableLocationRunsInMemoryAndSaysWritesAreNotKept) {
    // A regular file where a folder is needed makes the open fail for every user, root included,
    // which missing rights would not.
    writeBytes(folder / "not-a-folder", "x");
    Prefs prefs;
    EXPECT_FALSE(prefs.openFile(folder / "not-a-folder/prefs.db"));
    EXPECT_FALSE(prefs.isPersistent());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(prefs.getInt("TP_player_highscore"), 0);
    EXPECT_FALSE(prefs.setInt("TP_player_highscore", 10)) << "not durable, so not reported as saved";
    EXPECT_EQ(prefs.getInt("TP_player_highscore"), 10) << "the value still holds for this run";
    EXPECT_EQ(readBytes(folder / "not-a-folder"), "x");
}

// Another process holding the store past the busy timeout: the refused write is kept and read
// back at once, later writes join it without waiting, and all of them reach the file in order
// once the lock is gone. Said once.
TEST_F(PrefsTest, WritesRefusedByALockedStoreAreKeptAndWrittenWhenItIsFree) {
    Prefs prefs;
    ASSERT_TRUE(prefs.openFile(file));
    ASSERT_TRUE(prefs.setInt("TP_player_highscore", 100));
    ASSERT_TRUE(prefs.setString("gone", "soon"));
    // A second connection in this process plays the other process, as SQLite locks work between
    // connections.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the write lock at once and not at the first write, so the very next prefs
    // call already meets it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(prefs.setInt("TP_player_highscore", 250)) << "not on disk, so not reported as saved";
    EXPECT_FALSE(prefs.setString("TP_player_name", "Zoë"));
    EXPECT_FALSE(prefs.deleteKey("gone"));
    EXPECT_FALSE(prefs.setInt("TP_player_highscore", 300));
    EXPECT_EQ(prefs.getInt("TP_player_highscore"), 300);
    EXPECT_EQ(prefs.getString("TP_player_name"), "Zoë");
    EXPECT_FALSE(prefs.hasKey("gone"));
    EXPECT_FALSE(prefs.flushPending(true)) << "still locked";
    // Four changes were refused but they concern three keys: 300 took the place of 250, and the
    // delete of "gone" counts as an entry of its own.
    EXPECT_EQ(prefs.pendingCount(), 3u);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(prefs.flushPending(true));
    EXPECT_EQ(prefs.pendingCount(), 0u);
    size_t locked = 0;
    // Counts the lines with this phrase. Four refused changes and one failed flush must give a
    // single line.
    for (const std::string& line : log.lines()) locked += line.find("is locked by another process") != std::string::npos;
    EXPECT_EQ(locked, 1u);
    // Closed first, so what the second Prefs reads can only come from the file.
    prefs.close();
    Prefs again;
    ASSERT_TRUE(again.openFile(file));
    EXPECT_EQ(again.getInt("TP_player_highscore"), 300);
    EXPECT_EQ(again.getString("TP_player_name"), "Zoë");
    EXPECT_FALSE(again.hasKey("gone"));
}

// A store the player can read but not write (a read-only folder and file): its values are read,
// changes hold for the run without touching the file, and that is said once. Runs in a child
// process without root's rights, which would ignore the file's mode.
TEST_F(PrefsTest, ReadOnlyStoreIsReadAndChangesAreKeptForTheRun) {
    {
        Prefs prefs;
        ASSERT_TRUE(prefs.openFile(file));
        ASSERT_TRUE(prefs.setInt("thumpalong_player_level", 12));
        ASSERT_TRUE(prefs.setString("TP_player_name", "Ada"));
    }
    const std::string before = readBytes(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // The folder is locked as well, because SQLite creates its journal files next to the database.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the child gives up root, as that cannot be undone and the parent still has to
        // restore the folder's mode.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(100);
        Prefs prefs;
        // Failures of gtest checks in the child would never reach the parent, so each check sets
        // its own bit of the exit status. A status of 20, for instance, means that 4 and 16
        // failed. All seven bits add up to 127, which fits in the eight bits an exit status has.
        int failed = 0;
        failed |= prefs.openFile(file) ? 1 : 0;
        failed |= prefs.isReadOnly() ? 0 : 2;
        failed |= prefs.getInt("thumpalong_player_level") == 12 ? 0 : 4;
        failed |= prefs.getString("TP_player_name") == "Ada" ? 0 : 8;
        failed |= prefs.setInt("thumpalong_player_level", 13) ? 16 : 0;
        failed |= prefs.getInt("thumpalong_player_level") == 13 ? 0 : 32;
        // Counted after both the open and the refused write, so a second message from either of
        // them would show.
        size_t said = 0;
        for (const std::string& line : log.lines()) said += line.find("can be read but not written") != std::string::npos;
        failed |= said == 1 ? 0 : 64;
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.path().c_str(), 0755);
    // Comes after the folder is writable again, so a crashed child does not leave a folder whose
    // files cannot be deleted. The exit status below only has a meaning if the child exited by
    // itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): 1 opened as writable, 2 not read-only, 4/8 values "
                                          "not read, 16 write reported saved, 32 change lost, 64 not said once";
    EXPECT_EQ(readBytes(file), before);
}

// Unlike a store that fell back to memory, one that was never opened does not keep a refused
// value: hasKey is still false after setInt.
TEST(PrefsClosedTest, UnopenedStoreGivesDefaultsAndRefusesWrites) {
    Prefs prefs;
    EXPECT_EQ(prefs.getInt("a", 4), 4);
    EXPECT_EQ(prefs.getString("a", "s"), "s");
    EXPECT_FALSE(prefs.setInt("a", 1));
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_FALSE(prefs.deleteAll());
}

} // namespace
} // namespace tp
