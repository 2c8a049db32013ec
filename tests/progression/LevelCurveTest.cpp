// The XP a level needs: L x step + 150, the step rising by 5 every ten levels up to 60.
#include "progression/progressController.h"

#include <gtest/gtest.h>

// The step of a band applies to the whole level, so the need jumps where a band begins: level 9
// takes 9 x 15 + 150 = 285, level 10 takes 10 x 20 + 150 = 350.
TEST(LevelCurve, EachBandHasItsStepAndStoredLevelsOutsideTheRangeAreClamped) {
    // Both sides of a band edge are listed. Below 0 counts as level 0 and above 9999 as 9999;
    // unclamped, 2000000000 x 60 would overflow an int.
    const std::pair<int, int> cases[] = {{0, 150},
                                         {1, 165},
                                         {9, 285},
                                         {10, 350},
                                         {19, 530},
                                         {20, 650},
                                         {30, 1050},
                                         {40, 1550},
                                         {50, 2150},
                                         {60, 2850},
                                         {70, 3650},
                                         {80, 4550},
                                         {89, 5045},
                                         {90, 5550},
                                         {100, 6150},
                                         {-7, 150},
                                         {2000000000, 9999 * 60 + 150}};
    for (auto [level, need] : cases)
        EXPECT_EQ(progressController::xpNeeded(level), need) << "level " << level;
}
