/*
 * Checks that the JSON reader turns a mistake into one message with the file, the line and the
 * path of the field. readLayout() loads a text, walks a small layout through the reader's checks
 * and returns "ok" or the error, so the table test compares plain strings. The remaining tests
 * cover colours, escapes, deep nesting and an unreadable file.
 */
#include "platform/assets/DataReader.h"

#include <gtest/gtest.h>

using namespace tp;

namespace {

// Reads a tiny layout the way a loader does and returns the reader's verdict.
std::string readLayout(const char* text) {
    DataReader r("park.json");
    // Syntax errors end here. Field errors are kept by the reader instead, so the walk below needs
    // no check after each read and asks once at the end.
    if (!r.loadText(text)) return r.error();
    DataField root = r.root();
    root["name"].string();
    for (DataField p : root["props"].list()) {
        p["kind"].requireOneOf(p["kind"].string(), {"tree", "bench"});
        p["pos"].vec3();
        // The argument is the default for an absent field: the first case has no yaw, tint or
        // count and is still "ok", while name, read without one, is reported as missing.
        double yaw = p["yaw"].number(0.0);
        p["yaw"].requireRange(yaw, -360, 360);
        p["tint"].color(glm::vec4(1.0f));
    }
    root["count"].integer(3);
    return r.ok() ? "ok" : r.error();
}

TEST(DataReader, NamesFileLineAndFieldOfEachMistake) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "park", "props": [{"kind": "tree", "pos": [1, 0, 2]}]})", "ok"},
        {"{\"name\": \"park\",\n \"props\": [\n  {\"kind\": \"tree\", \"pos\": [1, 0]}\n]}",
         "park.json:3: props[0].pos: expected 3 numbers, found 2"},
        {"{\"name\": \"park\",\n \"props\": [\n  {\"kind\": \"swing\", \"pos\": [1, 0, 2]}]}",
         "park.json:3: props[0].kind: \"swing\" is not one of tree, bench"},
        {"{\"props\": []}", "park.json:1: name: missing"},
        {"{\"name\": 5, \"props\": []}", "park.json:1: name: expected a string, found a number"},
        {"{\"name\": \"p\",\n\"props\": [{\"kind\": \"tree\", \"pos\": [0,0,0],\n \"yaw\": 900}]}",
         "park.json:3: props[0].yaw: must lie in -360..360, found 900"},
        {"{\"name\": \"p\", \"props\": [{\"kind\": \"tree\", \"pos\": [0,0,0], \"tint\": \"#12ZZ56\"}]}",
         "park.json:1: props[0].tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"#12ZZ56\""},
        {"{\"name\": \"p\", \"props\": [], \"count\": 2.5}", "park.json:1: count: expected a whole number, found 2.5"},
        {"{\"name\": \"p\",\n\n \"props\": [}", "park.json:3: unexpected character '}'"},
        {"{\"name\": \"p\", \"name\": \"q\"}", "park.json:1: field 'name' appears twice"},
        {"{\"name\": \"p\"", "park.json:1: unterminated object"},
        {"", "park.json:1: unexpected end of file"},
        {"{\"name\": \"unterminated}", "park.json:1: unterminated string"},
    };
    for (auto& [text, expected] : cases) EXPECT_EQ(readLayout(text), expected) << text;
}

TEST(DataReader, ColoursEscapesAndDeepNesting) {
    DataReader r("x.json");
    ASSERT_TRUE(r.loadText(R"({"a": "#FF000080", "b": [0, 0.5, 1], "s": "caf\u00e9 \"q\"\n"})"));
    glm::vec4 a = r.root()["a"].color();
    EXPECT_FLOAT_EQ(a.x, 1.0f);
    // Hex 80 is 128 of 255.
    EXPECT_NEAR(a.w, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(r.root()["b"].color().y, 0.5f);
    EXPECT_EQ(r.root()["s"].string(), "caf\xC3\xA9 \"q\"\n");
    EXPECT_TRUE(r.ok());

    // The brackets are never closed, yet the depth limit must answer before the end of the text is
    // noticed.
    std::string deep(10000, '[');
    DataReader d("deep.json");
    EXPECT_FALSE(d.loadText(deep));
    EXPECT_EQ(d.error(), "deep.json:1: nesting too deep");
}

TEST(DataReader, MissingFileIsAClearError) {
    DataReader r("/nonexistent/park.json");
    EXPECT_FALSE(r.loadFile());
    EXPECT_EQ(r.error(), "/nonexistent/park.json: cannot be read");
}

} // namespace
