/*
 * Feeds finished runs, each a score and a cause word, into DemoSummary and compares the exact
 * closing text.
 */
#include "app/DemoSummary.h"

#include <gtest/gtest.h>

using namespace tp;

TEST(DemoSummary, SaysHowTheRunsEndedInPlainWords) {
    const struct {
        const char* cause;
        const char* words;
    } table[] = {
        {"stok", "caught by the police"}, {"water", "fell in the pond"},
        {"meteor", "hit by a meteor"},    {"none", "still running when the demo stopped"},
        {"lava", "ended by \"lava\""},
    };
    // An unknown cause such as lava is quoted as it stands rather than dropped.
    for (const auto& row : table) EXPECT_EQ(DemoSummary::plainCause(row.cause), row.words) << row.cause;
}

TEST(DemoSummary, CountsRunsKeepsTheBestScoreAndListsTheMostFrequentEndFirst) {
    DemoSummary s;
    EXPECT_EQ(s.text(), "Demo over: no run was played\n");
    s.add(1200, "water");
    EXPECT_EQ(s.text(), "Demo over: 1 run, best score 1200\n  fell in the pond: 1\n");
    s.add(5280, "stok");
    s.add(300, "stok");
    s.add(900, "none");
    EXPECT_EQ(s.runs(), 4);
    EXPECT_EQ(s.bestScore(), 5280);
    // stok was first added after water but leads with 2 against 1, so the lines follow the counts,
    // not the order of arrival.
    EXPECT_EQ(s.text(), "Demo over: 4 runs, best score 5280\n"
                        "  caught by the police: 2\n"
                        "  fell in the pond: 1\n"
                        "  still running when the demo stopped: 1\n");
}
