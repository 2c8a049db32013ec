/*
 * Checks the balls and goals of the shipped park and the errors for a ball entry written wrongly.
 * The broken cases swap one ball's text for a faulty one, parse the result as park.json and
 * compare the start of the error with the expected file, line and field.
 */
#include "park/world/ParkLayout.h"
#include "../park/world/ShippedPark.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const auto shippedText = shipped_park::text;

using shipped_park::lineOf;

TEST(ToyLayout, ShippedParkPlacesBallsAndGoals) {
    ParkLayout park;
    std::string error;
    ASSERT_TRUE(parseParkLayout(shippedText(), "park.json", park, error)) << error;
    EXPECT_GE(park.balls.size(), 6u);
    EXPECT_GE(park.goals.size(), 2u);
    for (const ParkToy& t : park.balls)
        EXPECT_TRUE(park.insidePark({t.pose.position.x, t.pose.position.z}, 1.0f));
}

TEST(ToyLayout, MistakesNameFileLineAndField) {
    const std::string text = shippedText();
    // This must match the shipped text to the character, and the ball must stay the fourth in its
    // list, because the cases expect errors at balls[3].
    const std::string ball = "{\"kind\": \"basketball\", \"pos\": [2, 0, 34], \"yaw\": 0 }";
    struct Broken {
        const char* what;
        std::string replace;
        std::string field;
        std::string message;
    };
    const Broken cases[] = {
        {"unknown kind", "{\"kind\": \"beachball\", \"pos\": [2, 0, 34], \"yaw\": 0 }", "balls[3].kind",
         "is not one of"},
        {"negative size", "{\"kind\": \"basketball\", \"pos\": [2, 0, 34], \"size\": -1 }", "balls[3].size",
         "must be more than 0"},
        {"missing position", "{\"kind\": \"basketball\", \"yaw\": 0 }", "balls[3].pos", "expected"},
        {"missing kind", "{\"pos\": [2, 0, 34], \"yaw\": 0 }", "balls[3].kind", "missing"},
        {"outside the park", "{\"kind\": \"basketball\", \"pos\": [200, 0, 34] }", "balls[3].pos", ""},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        std::string broken = text;
        const size_t at = broken.find(ball);
        ASSERT_NE(at, std::string::npos);
        broken.replace(at, ball.size(), c.replace);
        ParkLayout park;
        std::string error;
        ASSERT_FALSE(parseParkLayout(broken, "park.json", park, error));
        const int line = lineOf(broken, c.replace);
        // Searching backwards from position 0 can match at the very start alone, so the error has
        // to begin with file, line and field in this order.
        EXPECT_EQ(error.rfind("park.json:" + std::to_string(line) + ": " + c.field + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
