/*
 * Checks the park layout loader from two sides: the shipped park must load with the counts and
 * positions the game needs, and a text damaged in one known spot must be refused with an error
 * naming file, line and field. Most failure tests take a fresh copy of the shipped text, edit it
 * in memory and pass it to parseParkLayout under a made-up file name, so the asset itself is not
 * touched. Expected line numbers are computed from the edited text, so adding lines to the park
 * does not upset them. The search strings are verbatim pieces of the park file, so retuning or
 * reformatting those entries needs a matching edit here.
 */
#include "park/world/ParkLayout.h"
#include "park/world/HazardPrefabs.h"
#include "ShippedPark.h"
#include "platform/core/Log.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using shipped_park::kPark;
// A pointer to the reader function, not the text itself: each call reads the file again and
// returns a string the caller may alter freely.
const auto shippedText = shipped_park::text;

using shipped_park::lineOf;

// Exact counts are fixed parts of the park, while start points have only a lower bound and may
// grow. The load is an ASSERT because the checks after it index into lists that a failed load
// would leave empty.
TEST(ParkLayout, ShippedParkLoadsWithEveryPointItNeeds) {
    ParkLayout park;
    std::string error;
    ASSERT_TRUE(loadParkLayout(kPark, park, error)) << error;
    EXPECT_EQ(park.size, glm::vec2(120.0f));
    EXPECT_GE(park.startPoints.size(), 25u);
    // Only x and z count, so the height of a start point does not matter. A point at x 6, z 7 is
    // about 9.2 from the centre and passes; x 8, z 8 is about 11.3 and fails.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_LT(glm::length(glm::vec2(park.startPoints[i].position.x, park.startPoints[i].position.z)), 10.0f)
            << "level-0 start point " << i << " is near the centre";
    EXPECT_EQ(park.policeSpawns.size(), 8u);
    EXPECT_EQ(park.droneSpawns.size(), 8u);
    EXPECT_EQ(park.birdSpawns.size(), 4u);
    EXPECT_EQ(park.scoreBannerPool, 12);
    EXPECT_EQ(park.warningPool, 6);
    EXPECT_FALSE(park.mud.empty());
    EXPECT_FALSE(park.barriers.empty());
    EXPECT_FALSE(park.props.empty());
    EXPECT_FALSE(park.people.empty());
    EXPECT_FALSE(park.animals.empty());
    EXPECT_EQ(park.hazards.wormHoles.size(), 4u);
    EXPECT_EQ(park.hazards.wormArcs.size(), 2u);
    EXPECT_EQ(park.hazards.meteorZones.size(), 4u);
    EXPECT_EQ(park.hazards.bearTraps.size(), 4u);
    EXPECT_EQ(park.hazards.birds, 2);
    // Props stand below the first line of the file, so a line above 1 shows that the parser
    // recorded where the entry was found.
    EXPECT_GT(park.props[0].line, 1);
}

// One edit and the error it must cause. The first occurrence of find is swapped for replace. field
// and message are matched as fragments of the error, so they may leave out parts that are not of
// interest.
struct Broken {
    const char* what;
    std::string find, replace;
    std::string anchor; // the line the error must name (first occurrence in the broken text)
    std::string field, message;
};

// Each case starts again from the intact text, so cases do not build on each other and their order
// is free.
TEST(ParkLayout, MistakesNameFileLineAndField) {
    const std::string text = shippedText();
    // The first match gets edited, so a find string carries enough of its surroundings to pick the
    // intended entry. Fields with an index, such as paths[3].points[2], follow the order of
    // entries in the park file: putting another path ahead of that one shifts the number.
    const std::vector<Broken> cases = {
        {"pond too small", "\"radius\": 9, \"depth\": 2.5", "\"radius\": 0, \"depth\": 2.5", "\"pond\"", "pond.radius",
         "must lie in 1..40"},
        {"depth missing", ", \"depth\": 2.5 }", " }", "\"pond\"", "pond.depth", "missing"},
        {"start point in the pond", "{\"pos\": [0, 0.5, 0], \"yaw\": 0 }", "{\"pos\": [32, 0.5, 30], \"yaw\": 0 }",
         "{\"pos\": [32, 0.5, 30]", "start_points[0].pos", "lies in the pond"},
        {"start point in a wall", "{\"pos\": [0, 0.5, 0], \"yaw\": 0 }", "{\"pos\": [-9, 0.5, 22], \"yaw\": 0 }",
         "{\"pos\": [-9, 0.5, 22]", "start_points[0].pos", "lies inside a wall"},
        {"drone spawn in the pond", "{\"pos\": [0, 0, 46], \"yaw\": 180 }", "{\"pos\": [32, 0, 30], \"yaw\": 180 }",
         "{\"pos\": [32, 0, 30]", "drone_spawns[0].pos", "lies in the pond"},
        // The drone hovers by its agent's offset; its spawn point is on the ground it stands on.
        {"drone spawn in the air", "{\"pos\": [0, 0, 46], \"yaw\": 180 }", "{\"pos\": [0, 12, 46], \"yaw\": 180 }",
         "{\"pos\": [0, 12, 46]", "drone_spawns[0].pos", "height must lie in 0..5"},
        {"start point outside", "{\"pos\": [0, 0.5, 0], \"yaw\": 0 }", "{\"pos\": [90, 0.5, 0], \"yaw\": 0 }",
         "{\"pos\": [90, 0.5, 0]", "start_points[0].pos", "lies outside the park"},
        {"unknown barrier", "\"kind\": \"wall\"", "\"kind\": \"moat\"", "\"kind\": \"moat\"", "barriers[0].kind",
         "\"moat\" is not one of"},
        {"unknown decor", "\"kind\": \"tree\"", "\"kind\": \"statue\"", "\"kind\": \"statue\"", "kind",
         "\"statue\" is not one of"},
        {"empty warning pool", "\"warnings\": 6", "\"warnings\": 0", "\"warnings\": 0", "pools.warnings",
         "must lie in 1..64"},
        {"fractional pool", "\"score_banners\": 12", "\"score_banners\": 1.5", "\"score_banners\"",
         "pools.score_banners", "expected a whole number"},
        {"size not a list", "\"size\": [120, 120]", "\"size\": \"big\"", "\"size\": \"big\"", "size", "expected"},
        {"path into the pond", "[21.5, 30]", "[30, 30]", "[30, 30]", "paths[3].points[2]",
         "the path runs into the pond"},
        {"lawn over the pond", "{\"center\": [48, 0], \"size\": [12, 24]", "{\"center\": [30, 20], \"size\": [12, 24]",
         "{\"center\": [30, 20]", "lawns[5].center", "the lawn reaches into the pond"},
        {"tutorial start outside its area", "{\"pos\": [20.5, 0.5, 30], \"yaw\": -90 }",
         "{\"pos\": [-14, 0.5, 52], \"yaw\": 0 }", "{\"pos\": [-14, 0.5, 52]", "tutorial.start.pos",
         "lies outside the tutorial area"},
        {"tutorial tree in the pond", "{\"pos\": [2, 0, 30]}", "{\"pos\": [30, 0, 30]}", "{\"pos\": [30, 0, 30]}",
         "tutorial.trees[0].pos", "lies in the pond"},
        {"meteor zone in the pond", "{\"pos\": [0.5, 0, 28]}", "{\"pos\": [30, 0, 28]}", "{\"pos\": [30, 0, 28]}",
         "hazards.meteor_zones[0].pos", "lies in the pond"},
        {"worm hole in a wall", "{\"pos\": [-12, 0, -1.2]}", "{\"pos\": [-9, 0, 22]}", "{\"pos\": [-9, 0, 22]}",
         "hazards.worm_holes[0].pos", "lies inside a wall"},
        {"no birds", "\"birds\": 2", "\"birds\": 0", "\"birds\": 0", "hazards.birds", "must lie in 1..8"},
        {"nameless prop", "{\"kind\": \"bench\"", "{\"kind\": \"\"", "{\"kind\": \"\"", "props[0].kind",
         "must not be empty"},
        {"unknown movement", "{\"kind\": \"vrouw\", \"movement\": \"yoga\"",
         "{\"kind\": \"vrouw\", \"movement\": \"headstand\"", "\"headstand\"", "movement",
         "\"headstand\" is not one of"},
        {"unknown person", "{\"kind\": \"oma\", \"movement\": \"zitten\"", "{\"kind\": \"tante\", \"movement\": \"zitten\"",
         "\"tante\"", "kind", "\"tante\" is not one of"},
        {"a seat for someone standing", "\"zitten\", \"pos\": [-20.0, 0, 30.0]", "\"staan\", \"pos\": [-20.0, 0, 30.0]",
         "\"staan\", \"pos\": [-20.0, 0, 30.0]", "seat", "only a sitter"},
        {"a path for someone lying down", "{\"kind\": \"man\", \"movement\": \"joggen\", \"pos\": [27.41",
         "{\"kind\": \"man\", \"movement\": \"liggen\", \"pos\": [27.41", "\"liggen\", \"pos\": [27.41", "path",
         "only walkers"},
        {"unknown animal", "{\"kind\": \"swine\", \"pos\": [-40", "{\"kind\": \"duck\", \"pos\": [-40", "\"duck\"",
         "animals[3].kind", "\"duck\" is not one of"},
        {"unknown animal life", "\"life\": \"wander\", \"pos\": [38", "\"life\": \"sleep\", \"pos\": [38",
         "\"sleep\"", "animals[1].life", "\"sleep\" is not one of"},
        {"animal in the pond", "\"goose\", \"pos\": [22.14, 0, 25.13]", "\"goose\", \"pos\": [32, 0, 30]",
         "[32, 0, 30]", "animals[0].pos", "lies in the pond"},
        {"a path for an idle animal", "{\"kind\": \"goose\", \"life\": \"walk\"", "{\"kind\": \"goose\", \"life\": \"idle\"",
         "\"life\": \"idle\"", "animals[2].path", "only a walking animal"},
        {"a walking animal without a path", "\"yaw\": 0, \"path\": [[16, 32], [20, 40], [12, 42]] }",
         "\"yaw\": 0, \"path\": [[16, 32], [20, 40]] }", "[[16, 32], [20, 40]]", "animals[2].path",
         "a path of at least three points"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        std::string broken = text;
        const size_t at = broken.find(c.find);
        // Stops the test when the park file no longer holds the search string. Without this the
        // case would go on with a position that is not in the text.
        ASSERT_NE(at, std::string::npos);
        broken.replace(at, c.find.size(), c.replace);
        ParkLayout park;
        // 99 lies outside the 1..64 the pool accepts, so no value parsed from a file could be
        // mistaken for it in the last check below.
        park.warningPool = 99;
        std::string error;
        ASSERT_FALSE(parseParkLayout(broken, "park.json", park, error));
        const int line = lineOf(broken, c.anchor);
        ASSERT_GT(line, 0);
        EXPECT_NE(error.find("park.json:" + std::to_string(line) + ": "), std::string::npos) << error;
        // A bare "kind" also matches "props[7].kind: ", which is how some cases avoid depending on
        // an index. The colon and space still tie the match to the end of the field path.
        EXPECT_NE(error.find(c.field + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(park.warningPool, 99) << "a failed load leaves the layout untouched";
    }
}

// Lists long enough to stall the start are refused at their line, before any entry is built.
TEST(ParkLayout, OverlongListsAreRefusedByLineAndField) {
    // Loaded only for its list sizes, so the padding below adapts when the shipped park gains or
    // loses entries.
    ParkLayout shipped;
    std::string error;
    ASSERT_TRUE(loadParkLayout(kPark, shipped, error)) << error;
    // Each list is tried at one entry over its cap, where an off-by-one would show; people is also
    // tried far beyond it.
    const struct {
        const char* list;
        size_t entries; // in all, the shipped ones included
        size_t cap;
        size_t shippedEntries;
    } cases[] = {
        {"people", 251, 250, shipped.people.size()},
        {"people", 9200, 250, shipped.people.size()},
        {"animals", 61, 60, shipped.animals.size()},
        {"props", 1001, 1000, shipped.props.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.entries));
        std::string text = shippedText();
        const std::string key = "\"" + std::string(c.list) + "\": [";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        std::string extra;
        // With 40 shipped people, 211 empty objects bring the list to 251. They go in front of the
        // shipped entries, and the trailing comma relies on at least one of those following.
        for (size_t i = c.shippedEntries; i < c.entries; ++i) extra += "{}, ";
        text.insert(at + key.size(), extra);
        ParkLayout park;
        ASSERT_FALSE(parseParkLayout(text, "park.json", park, error));
        // The whole message is compared, so a complaint about one of the empty objects would fail
        // the test: the count has to be judged first. The padding has no line breaks, so the
        // list's key stays on its own line.
        EXPECT_EQ(error, "park.json:" + std::to_string(lineOf(text, key)) + ": " + c.list + ": " +
                             std::to_string(c.entries) + " entries; at most " + std::to_string(c.cap));
    }
}

// A misspelt optional key would otherwise fall back to its default without a word: each member
// no read asks for is named once, by line and path, and the park still loads.
TEST(ParkLayout, UnknownFieldsAreNamedOnceAndIgnored) {
    std::string text = shippedText();
    text.insert(text.find('{') + 1, "\"sky_colour\": \"blue\", ");
    const std::string pond = "\"radius\": 9, \"depth\": 2.5";
    // Put in front of the real radius, which stays, so the pond still has every field it needs and
    // the load can succeed.
    text.insert(text.find(pond), "\"raduis\": 12, ");
    std::vector<std::string> lines;
    // The sink receives the address of lines as an untyped pointer, so it must be taken out again
    // before lines goes out of scope. The checks in between are EXPECTs, which do not return early
    // and skip that.
    tp::Log::setSink([](std::string_view l, void* u) { static_cast<std::vector<std::string>*>(u)->emplace_back(l); },
                     &lines);
    ParkLayout park;
    std::string error;
    EXPECT_TRUE(parseParkLayout(text, "unknown.json", park, error)) << error;
    // The second parse of the same text under the same name must add no messages: two lines are
    // expected in total, not four.
    EXPECT_TRUE(parseParkLayout(text, "unknown.json", park, error)) << error;
    tp::Log::setSink(nullptr, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "unknown.json:" + std::to_string(lineOf(text, "sky_colour")) + ": sky_colour: unknown field (ignored)",
                         "unknown.json:" + std::to_string(lineOf(text, "raduis")) + ": pond.raduis: unknown field (ignored)"}));
}

TEST(ParkLayout, ErrorsAreOnePrintableLineAndADirectoryIsNamed) {
    std::string text = shippedText();
    const size_t at = text.find("\"kind\": \"wall\"");
    ASSERT_NE(at, std::string::npos);
    // 14 is the length of the text being replaced. The doubled backslashes leave JSON escapes in
    // the text, which the parser decodes to real escape, newline and delete characters; the error
    // must then spell these out as \x1B, \x0A and \x7F.
    text.replace(at, 14, "\"kind\": \"\\u001b[2J\\nwall\\u007f\"");
    ParkLayout park;
    std::string error;
    ASSERT_FALSE(parseParkLayout(text, "park.json", park, error));
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // below 0x20.
    for (char ch : error) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << error;
    EXPECT_NE(error.find("\"\\x1B[2J\\x0Awall\\x7F\" is not one of"), std::string::npos) << error;

    const std::string dir = ::testing::TempDir();
    EXPECT_FALSE(loadParkLayout(dir, park, error));
    EXPECT_EQ(error, dir + ": is a directory");
}

TEST(ParkLayout, UnreadableOrMalformedFilesAreErrors) {
    ParkLayout park;
    std::string error;
    EXPECT_FALSE(loadParkLayout("/nonexistent/park.json", park, error));
    EXPECT_EQ(error, "/nonexistent/park.json: cannot be read");

    std::string text = shippedText();
    // Erasing from the last brace to the end leaves the outermost object unclosed.
    text.erase(text.rfind('}'));
    error.clear();
    EXPECT_FALSE(parseParkLayout(text, "park.json", park, error));
    EXPECT_EQ(error.rfind("park.json:", 0), 0u) << error;
    // "park.json:" is 10 characters long, so atoi starts at the line number and stops at what
    // follows it. It gives 0 when there are no digits.
    EXPECT_GT(std::atoi(error.c_str() + 10), 0) << "names a line: " << error;

    error.clear();
    // An empty object is valid JSON, so this failure comes from a required field and not from the
    // syntax.
    EXPECT_FALSE(parseParkLayout("{}", "park.json", park, error));
    EXPECT_NE(error.find("size: expected a list of 2 numbers"), std::string::npos) << error;
}

// A stunt prop standing in a hazard's reach turns one into the other: a ring run through on a
// trap, a meteor falling on whoever takes the ring. Each hazard's reach against each prop's.
TEST(ParkLayout, NoStuntPropStandsWithinAHazardsReach) {
    ParkLayout park;
    std::string error;
    ASSERT_TRUE(loadParkLayout(kPark, park, error)) << error;
    // A circle on the ground, with a name for the failure message.
    struct Place {
        std::string name;
        glm::vec3 at;
        float reach;
    };
    std::vector<Place> hazards, props;
    auto add = [](std::vector<Place>& to, const std::string& kind, size_t i, glm::vec3 at, float reach) {
        to.push_back({kind + "[" + std::to_string(i) + "]", at, reach});
    };
    const ParkHazards& h = park.hazards;
    for (size_t i = 0; i < h.meteorZones.size(); ++i)
        add(hazards, "meteor_zones", i, h.meteorZones[i].position, MeteorZoneDef{}.radius);
    for (size_t i = 0; i < h.wormHoles.size(); ++i) add(hazards, "worm_holes", i, h.wormHoles[i].position, kWormVolumeRadius);
    for (size_t i = 0; i < h.wormArcs.size(); ++i)
        add(hazards, "worm_arcs", i, h.wormArcs[i].position, kWormArcVolumeRadius);
    for (size_t i = 0; i < h.bearTraps.size(); ++i) add(hazards, "bear_traps", i, h.bearTraps[i].position, kBearTrapWidth);
    const StuntLayout& s = park.stunts;
    // A ring of size 3 gets a reach of 1.5 + 1.0 = 2.5.
    for (size_t i = 0; i < s.rings.size(); ++i) add(props, "rings", i, s.rings[i].pose.position, s.rings[i].size * 0.5f + 1.0f); // and its frame
    for (size_t i = 0; i < s.stunts.size(); ++i) add(props, "stunts", i, s.stunts[i].pose.position, s.stunts[i].width * 0.5f);
    // The reaches of jump pads and seesaws are fixed numbers here, not read from the layout, so a
    // change in their size has to be carried over by hand.
    for (size_t i = 0; i < s.jumpPads.size(); ++i) add(props, "jumppads", i, s.jumpPads[i].position, 2.0f);
    for (size_t i = 0; i < s.seesaws.size(); ++i) add(props, "seesaws", i, s.seesaws[i].pose.position, 3.0f);
    // With either list empty the loops below would compare nothing and the test would pass.
    ASSERT_FALSE(hazards.empty());
    ASSERT_FALSE(props.empty());
    for (const Place& hz : hazards)
        for (const Place& p : props) {
            // Height is left out, so a ring hanging above a trap still counts as within its reach.
            // Reaches of 2 and 2.5 need more than 4.5 between the centres; circles that just touch
            // fail.
            const glm::vec2 d(hz.at.x - p.at.x, hz.at.z - p.at.z);
            EXPECT_GT(glm::length(d), hz.reach + p.reach) << p.name << " stands in the reach of " << hz.name;
        }
}

} // namespace
