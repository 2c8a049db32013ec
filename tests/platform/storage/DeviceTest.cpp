/*
 * Checks the device id stored in the data folder, the language chosen from locale names and
 * environment variables, date formatting, and the platform and version facts. The id tests steer
 * Device through the data folder override and compare its answer with the one a forked child sends
 * back over a pipe. The language and date tests are mostly tables of input and expected text. The
 * override, the fixed clock and the time zone are shared by the whole process, so the tests that
 * change them put them back.
 */
#include "platform/storage/Device.h"
#include "TempFolder.h"
#include "platform/storage/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace tp {
namespace {

using test::LogCapture;
using test::EnvVar;
using test::TempFolder;

bool isHexId(const std::string& id) {
    // The length is tested as well because an empty string has no wrong character and would pass
    // the second check alone. Uppercase is refused: in "0123456789ABCDEF..." the search stops at
    // 'A', index 10.
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The id a freshly started process reads for the folder.
std::string idFromAnotherProcess(const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        Files::setDataFolderOverride(folder);
        const std::string id = Device::uniqueId();
        // _exit ends the child on the spot, without static destructors or a stdio flush. A normal
        // return would carry on with the test run in the child too, and buffered output could be
        // printed twice.
        _exit(write(fds[1], id.data(), id.size()) == static_cast<ssize_t>(id.size()) ? 0 : 1);
    }
    // The parent must give up its copy of the write end. Otherwise a child that dies without
    // writing would leave read waiting forever instead of returning 0.
    close(fds[1]);
    char buffer[64] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    close(fds[0]);
    // Reaps the child. Its exit status is not looked at: a child that sent nothing gives n == 0
    // and so an empty string, which never equals a valid id.
    waitpid(child, nullptr, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

class DeviceIdTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the override stops pointing at the
    // temporary folders while they still exist, also after a failed ASSERT.
    ~DeviceIdTest() override { Files::setDataFolderOverride(""); }
    TempFolder first;
    TempFolder second;
    LogCapture log;
};

TEST_F(DeviceIdTest, IdIsMadeOnceAndStableAcrossStarts) {
    Files::setDataFolderOverride(first.path());
    const std::string id = Device::uniqueId();
    EXPECT_TRUE(isHexId(id)) << id;
    EXPECT_EQ(Device::uniqueId(), id);
    EXPECT_EQ(idFromAnotherProcess(first.path()), id);
    EXPECT_EQ(idFromAnotherProcess(first.path()), id);

    Files::setDataFolderOverride(second.path());
    const std::string other = Device::uniqueId();
    EXPECT_TRUE(isHexId(other));
    EXPECT_NE(other, id) << "another install gets another id";

    // Going back to the first folder shows that the id belongs to the folder, not to the process.
    Files::setDataFolderOverride(first.path());
    EXPECT_EQ(Device::uniqueId(), id);
}

TEST_F(DeviceIdTest, MalformedIdFileIsReplacedByAValidSavedId) {
    // The last two are near misses: one has 32 characters but in uppercase, the other has only
    // valid characters but just three of them.
    for (const char* content : {"", "not hex at all", "0123456789ABCDEF0123456789ABCDEF", "abc"}) {
        SCOPED_TRACE(content);
        std::string file = first / "device-id";
        ASSERT_TRUE(Files::writeFileAtomic(file, content));
        Files::setDataFolderOverride(second.path()); // forget the cached id
        Files::setDataFolderOverride(first.path());
        const std::string id = Device::uniqueId();
        EXPECT_TRUE(isHexId(id)) << id;
        EXPECT_EQ(idFromAnotherProcess(first.path()), id);
    }
}

TEST_F(DeviceIdTest, UnreadableIdFileIsNeverReplaced) {
    // A folder in place of the file cannot be read, like a file the player has no rights to.
    ASSERT_TRUE(Files::createFolder(first / "device-id"));
    Files::setDataFolderOverride(first.path());
    const std::string id = Device::uniqueId();
    EXPECT_TRUE(isHexId(id)) << id;
    EXPECT_EQ(Device::uniqueId(), id) << "the temporary id holds for the whole run";
    std::string text;
    EXPECT_FALSE(Files::readFile(first / "device-id", text));
    EXPECT_TRUE(Files::exists(first / "device-id"));
    // Device::uniqueId() was called twice above, yet the problem is logged once.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(DeviceLanguageTest, LocaleNamesMapToEnglishLanguageNames) {
    // The rows fix that case, territory, encoding and modifier do not matter: "EN_us" is English
    // and "sr_RS@latin" is Serbian. "C", "POSIX", an empty name and an unknown code all give
    // English.
    const std::pair<const char*, const char*> cases[] = {
        {"nl_NL.UTF-8", "Dutch"},
        {"de_DE", "German"},
        {"fr", "French"},
        {"pt-BR", "Portuguese"},
        {"es_MX.utf8", "Spanish"},
        {"sr_RS@latin", "Serbian"},
        {"zh_CN.GB18030", "Chinese"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"EN_us", "English"},
        {"ja_JP.eucJP", "Japanese"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx_YY", "English"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(Device::languageNameOf(locale), name) << locale;
}

TEST(DeviceLanguageTest, EnvironmentPrecedence) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and an empty value passes the choice on
    // just as nullptr does. Of a LANGUAGE list the first entry counts: "de:en" gives German, while
    // ":de" starts with an empty entry, so LC_ALL decides and the result is French.
    const Case cases[] = {
        {"de:en", "fr_FR", "it_IT", "nl_NL", "German"},      {":de", "fr_FR", "it_IT", "nl_NL", "French"},
        {nullptr, "fr_FR", "it_IT", "nl_NL", "French"},      {"", "", "it_IT", "nl_NL", "Italian"},
        {nullptr, nullptr, nullptr, "nl_NL.UTF-8", "Dutch"}, {nullptr, nullptr, nullptr, nullptr, "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvVar language("LANGUAGE", c.language);
        EnvVar lcAll("LC_ALL", c.lcAll);
        EnvVar lcMessages("LC_MESSAGES", c.lcMessages);
        EnvVar lang("LANG", c.lang);
        EXPECT_EQ(Device::languageName(), c.expected);
    }
}

std::tm makeTm(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 2027 is stored as 127 and 2. The
    // weekday, day of the year and daylight saving fields stay 0 whatever the date.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(DeviceDateTest, PatternsFormatTheGivenLocalTime) {
    const std::tm morning = makeTm(2027, 3, 5, 7, 4, 9);
    const std::tm evening = makeTm(999, 12, 25, 19, 45, 30);
    const std::tm midnight = makeTm(2026, 1, 31, 0, 0, 0);
    struct Case {
        const std::tm* time;
        const char* pattern;
        const char* expected;
    };
    // Text in single quotes is copied as it is and '' gives one quote, so "'T'HH'h' ''" becomes T,
    // 07, h, a space and a quote. Unquoted letters without a meaning, such as T and Z, pass
    // through. On the 12-hour clock 19 becomes 7 and midnight becomes 12.
    const Case cases[] = {
        {&morning, "yyyy/dd", "2027/05"},
        {&morning, "dd/MM/yyyy", "05/03/2027"},
        {&morning, "HH:mm", "07:04"},
        {&morning, "H:m:s", "7:4:9"},
        {&morning, "yy-M-d", "27-3-5"},
        {&morning, "y", "27"},
        {&morning, "ss", "09"},
        {&morning, "MMM MMMM", "Mar March"},
        {&morning, "'yyyy' yyyy", "yyyy 2027"},
        {&morning, "'T'HH'h' ''", "T07h '"},
        {&morning, "yyyy-MM-ddTHH:mm:ssZ", "2027-03-05T07:04:09Z"},
        {&morning, "", ""},
        {&evening, "yyyy/dd", "0999/25"},
        {&evening, "hh:mm h", "07:45 7"},
        {&evening, "HH", "19"},
        {&midnight, "hh H", "12 0"},
        {&midnight, "dd/MM/yyyy HH:mm:ss", "31/01/2026 00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::format(*c.time, c.pattern), c.expected) << c.pattern;
}

TEST(DeviceDateTest, FixedNowIsFormattedInLocalTime) {
    {
        EnvVar tz("TZ", "UTC-2"); // two hours east of UTC, no time-zone data needed
        tzset();
        Device::setNowForTests(std::time_t{1798759800}); // 2026-12-31 23:30:00 UTC
        EXPECT_EQ(Device::now(), 1798759800);
        // 23:30 UTC plus two hours is 01:30 on the next day, so both the year and the day change.
        // Formatting in UTC would give "2026/31".
        EXPECT_EQ(Device::formatNow("yyyy/dd"), "2027/01");
        EXPECT_EQ(Device::formatNow("dd/MM/yyyy HH:mm"), "01/01/2027 01:30");
        // Returns to the real clock, without which later tests would still see the fixed time. The
        // tolerance below allows for time passing between the two clock reads.
        Device::setNowForTests(std::nullopt);
        EXPECT_NEAR(static_cast<double>(Device::now()), static_cast<double>(std::time(nullptr)), 5.0);
    }
    // Runs after tz has left its scope, so that the C library reads the TZ variable afresh.
    tzset();
}

TEST(DeviceFactsTest, PlatformAndVersion) {
#if defined(__linux__) && !defined(__ANDROID__)
    EXPECT_EQ(Device::platformName(), "Linux");
#endif
    Device::setAppVersion("1.2.3");
    EXPECT_EQ(Device::appVersion(), "1.2.3");
}

} // namespace
} // namespace tp
