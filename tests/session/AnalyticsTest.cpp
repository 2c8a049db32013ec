/*
 * Checks the analytics event log by calling its static functions and reading back the JSON Lines
 * file they append to. The fixture points the saved-data folder at a temporary directory and
 * captures log messages, so a test can examine both the written lines and any complaints. The
 * cases cover the normal sequence of events, texts and numbers that JSON cannot hold directly, and
 * folders where writing fails.
 */
#include "platform/services/Analytics.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <unistd.h>

namespace tp::test {
namespace {

namespace fs = std::filesystem;

// Redirects process-wide settings (data folder, log sink, quiet flag) for one test and puts them
// back afterwards, since the next test in the process would otherwise inherit them.
class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart; leftovers under the same name are
        // removed first.
        root = fs::temp_directory_path() / ("tp_analytics_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // The saved-data folder does not exist yet: the first event creates it.
        Files::setDataFolderOverride((root / "data").string());
        Log::setQuiet(true);
        // The sink is a plain function plus a user pointer, so the lambda captures nothing and
        // receives the fixture as u. That pointer is valid only while the fixture lives, which is
        // why TearDown clears the sink.
        Log::setSink(
            [](std::string_view l, void* u) { static_cast<AnalyticsTest*>(u)->logged.emplace_back(l); },
            this);
    }
    void TearDown() override {
        Log::setSink(nullptr, nullptr);
        Log::setQuiet(false);
        Files::setDataFolderOverride("");
        fs::remove_all(root);
    }
    // Reads whichever file the current folder override selects, so set the override before
    // calling. A file that cannot be opened gives an empty list.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::ifstream in(Analytics::filePath());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

    fs::path root;
    std::vector<std::string> logged;
};

TEST_F(AnalyticsTest, EachCallIsOneJsonLineAppendedToTheSavedDataFolder) {
    Analytics::initialise();
    Analytics::levelStart("World 1");
    Analytics::levelComplete("World 1", 1250.0f, "stok");
    Analytics::levelQuit("World 1");
    EXPECT_EQ(Analytics::filePath(), (root / "data" / "analytics.jsonl").string());

    const auto got = lines();
    // Fatal on mismatch, because the code below indexes both got and expected.
    ASSERT_EQ(got.size(), 4u);
    const struct {
        const char* event;
        bool hasLevel;
    } expected[] = {
        {"initialise", false}, {"level_start", true}, {"level_complete", true}, {"level_quit", true}};
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(got[i]);
        const auto j = nlohmann::json::parse(got[i]);
        EXPECT_EQ(j.at("event"), expected[i].event);
        EXPECT_EQ(j.contains("level"), expected[i].hasLevel);
        if (expected[i].hasLevel) {
            EXPECT_EQ(j.at("level"), "World 1");
        }
        EXPECT_TRUE(std::regex_match(j.at("time").get<std::string>(), utc));
    }
    const auto complete = nlohmann::json::parse(got[2]);
    EXPECT_DOUBLE_EQ(complete.at("points").get<double>(), 1250.0);
    EXPECT_EQ(complete.at("death"), "stok");
    // Successful writes, including the one that creates the folder, must log nothing.
    EXPECT_TRUE(logged.empty());

    // A later run appends; what was there stays as it was.
    Analytics::levelStart("World 1");
    const auto more = lines();
    // The three-argument std::equal below reads got.size() elements from more without checking its
    // length, so this has to stop the test first.
    ASSERT_EQ(more.size(), 5u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), more.begin()));
}

TEST_F(AnalyticsTest, OddTextsAndScoresStillMakeOneValidLineEach) {
    // The explicit length 8 keeps the NUL and the text after it; without it the string would end
    // at "nul".
    const struct {
        std::string death;
        float points;
    } cases[] = {
        {"water", 0.5f},
        {"say \"hi\"\nnext line\\", 3.0f},
        {std::string("nul\0byte", 8), 1e30f},
        {"\xff\xfe not utf-8", 7.0f},
        {"meteor", std::nanf("")},
        {"meteor", INFINITY},
    };
    for (const auto& c : cases) Analytics::levelComplete("World 1", c.points, c.death);
    const auto got = lines();
    // A raw newline from the second text would split its event in two and raise this count.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        const auto j = nlohmann::json::parse(got[i]);
        // JSON has no NaN or infinity, so such scores are expected as null.
        if (std::isfinite(cases[i].points)) {
            EXPECT_FLOAT_EQ(j.at("points").get<float>(), cases[i].points);
        } else {
            EXPECT_TRUE(j.at("points").is_null());
        }
        // Only the first three texts are compared exactly. The fourth is not valid UTF-8 and
        // cannot come back unchanged, so parsing is enough; the last two rows are about the score.
        if (i < 3) {
            EXPECT_EQ(j.at("death").get<std::string>(), cases[i].death);
        }
    }
}

TEST_F(AnalyticsTest, UnwritableFolderIsLoggedOnceAndTheGameGoesOn) {
    // A file where the saved-data folder should be: nothing can be created below it.
    std::ofstream(root / "blocker") << "x";
    // Two different failures: in the first the folder cannot be created, in the second it exists
    // but a directory occupies the name analytics.jsonl, so opening the file fails.
    const struct {
        const char* why;
        fs::path folder;
    } failures[] = {{"folder under a file", root / "blocker" / "data"},
                    {"file is a folder", root / "jsonl_dir"}};
    fs::create_directories(root / "jsonl_dir" / "analytics.jsonl");

    for (const auto& f : failures) {
        SCOPED_TRACE(f.why);
        // A good write first, so this failure is the first since one succeeded.
        Files::setDataFolderOverride((root / "good").string());
        Analytics::levelStart("World 1");
        // Discards whatever came before, so the count below covers only the three failing calls.
        logged.clear();

        Files::setDataFolderOverride(f.folder.string());
        Analytics::levelStart("World 1");
        Analytics::levelComplete("World 1", 10.0f, "stok");
        Analytics::levelQuit("World 1");
        // Three events fail but one message appears. The second round expects a message again,
        // which shows that a successful write re-arms the report.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("Analytics"), std::string::npos);
    }
    Files::setDataFolderOverride((root / "good").string());
    // One good write per round makes two lines. The events that failed in the first round were
    // dropped, not queued and written by the next good call.
    EXPECT_EQ(lines().size(), 2u);
}

} // namespace
} // namespace tp::test
