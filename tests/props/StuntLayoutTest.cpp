/*
 * Checks that the park loader fills the stunt lists from the shipped park text and names the place
 * of a mistake in them. One test loads the shipped file by its path; the others take the same
 * text, edit it in memory and parse the copy under the name park.json. The edits look for exact
 * snippets of the shipped text, so rewording or respacing that park stops a case at its find
 * check, before anything is parsed.
 */
#include "park/world/ParkLayout.h"
#include "../park/world/ShippedPark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using shipped_park::kPark;
const auto shippedText = shipped_park::text;

using shipped_park::lineOf;

TEST(StuntLayout, ShippedParkPlacesEveryStuntProp) {
    ParkLayout park;
    std::string error;
    ASSERT_TRUE(loadParkLayout(kPark, park, error)) << error;
    const StuntLayout& s = park.stunts;
    ASSERT_EQ(s.seesaws.size(), 1u);
    EXPECT_EQ(s.seesaws[0].rider, "jongen");
    EXPECT_FALSE(s.jumpPads.empty());
    EXPECT_FALSE(s.rings.empty());
    EXPECT_FALSE(s.stunts.empty());
    EXPECT_EQ(s.stunts[0].score, 125);
    ASSERT_GE(s.capsules.size(), 2u);
    EXPECT_EQ(s.capsules[0].hat, 14);
    EXPECT_EQ(s.capsules[0].hatName, "football");
    EXPECT_EQ(s.capsules.back().hat, -1) << "a capsule without a hat";
    // The target list has one entry per capsule and per seesaw: with two capsules and the one
    // seesaw it would hold three.
    EXPECT_EQ(s.targets.size(), s.capsules.size() + s.seesaws.size());
    // No ring stands on the first line of the park text, so a larger number shows that the pose
    // carries a line counted in that text.
    EXPECT_GT(s.rings[0].pose.line, 1);
}

TEST(StuntLayout, ListsAreOptional) {
    std::string text = shippedText();
    const size_t at = text.find(",\n  \"seesaws\"");
    ASSERT_NE(at, std::string::npos);
    // The cut starts at the comma before the key and ends just before the last closing brace, so
    // what is left is still well-formed. It takes everything after the seesaws with it, which is
    // why the targets are gone too.
    text.erase(at, text.rfind('}') - at);
    ParkLayout park;
    std::string error;
    ASSERT_TRUE(parseParkLayout(text, "park.json", park, error)) << error;
    EXPECT_TRUE(park.stunts.seesaws.empty());
    EXPECT_TRUE(park.stunts.targets.empty());
}

// One edit of the shipped text, the first match of find giving way to replace, with the field path
// and part of the message that the error must then contain.
struct Broken {
    const char* what;
    std::string find, replace;
    std::string field, message;
};

TEST(StuntLayout, MistakesNameFileLineAndField) {
    const std::string text = shippedText();
    // Indexes such as capsules[0] hold because find meets the first match in the text. The last
    // case moves the old list under another key, so the text still parses and the wrong type is
    // the mistake that gets reported.
    const std::vector<Broken> cases = {
        {"unknown rider", "\"rider\": \"jongen\"", "\"rider\": \"opa\"", "seesaws[0].rider", "\"opa\" is not one of"},
        {"negative ring size", "\"size\": 3.2 }", "\"size\": -3.2 }", "rings[0].size", "must lie in 1.5..10"},
        {"negative arch width", "\"width\": 4 }", "\"width\": -4 }", "stunts[0].width", "must lie in 1..20"},
        {"missing position", "{\"pos\": [-35.4, 0, -28], \"yaw\": 90 }", "{\"yaw\": 90 }", "jumppads[0].pos",
         "expected a list of 3 numbers"},
        {"capsule in the pond", "{\"pos\": [-8, 0, -45]", "{\"pos\": [32, 0, 30]", "capsules[0].pos",
         "lies in the pond"},
        {"capsule outside", "{\"pos\": [-8, 0, -45]", "{\"pos\": [-80, 0, -45]", "capsules[0].pos",
         "lies outside the park"},
        {"hat without a name", ", \"hat_name\": \"football\"", "", "capsules[0].hat_name", "missing"},
        {"hat name that is no plain word", "\"hat_name\": \"football\"", "\"hat_name\": \"foot/../ball\"",
         "capsules[0].hat_name", "letters, digits or underscores"},
        {"hat out of range", "\"hat\": 14", "\"hat\": 640", "capsules[0].hat", "must lie in 0..63"},
        {"negative stunt score", "\"score\": 125, \"width\": 4 }", "\"score\": -5, \"width\": 4 }",
         "stunts[0].score", "must lie in 0..100000"},
        {"marked place off the map", "{\"pos\": [-30, 0, -28] }", "{\"pos\": [-30, 0, -280] }", "targets[0].pos",
         "lies outside the park"},
        {"seesaw not a list", "\"seesaws\": [", "\"seesaws\": 7, \"x\": [", "seesaws", "expected"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        std::string broken = text;
        const size_t at = broken.find(c.find);
        ASSERT_NE(at, std::string::npos);
        broken.replace(at, c.find.size(), c.replace);
        ParkLayout park;
        // A value set beforehand, so that a parser writing into the layout before it has finished
        // checking would be noticed below.
        park.warningPool = 99;
        std::string error;
        ASSERT_FALSE(parseParkLayout(broken, "park.json", park, error));
        EXPECT_EQ(error.rfind("park.json:", 0), 0u) << error;
        // The expected line is looked up in the edited text by the replacement itself. Where the
        // edit removes text and leaves nothing to look for, the hat number beside the removed name
        // marks the line.
        const int line = lineOf(broken, c.replace.empty() ? "\"hat\": 14" : c.replace);
        EXPECT_NE(error.find("park.json:" + std::to_string(line) + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.field + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(park.warningPool, 99) << "a failed load leaves the layout untouched";
    }
}

} // namespace
