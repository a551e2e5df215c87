// The toy counts outlive the process: two runs of the game binary on one data folder, the first
// catching a toy in the play scene, the second reading the counts in play and on the collection screen.

#include <gtest/gtest.h>

#include <string>

#include "support/Scratch.h"

TEST(ToyPersist, ACaughtToyIsStoredWithinItsBoundAndReadBackNextRun) {
    TempDir data("mrt-toys");
    CommandRun first = runGameScript("bonus_catch_first.script", data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    CommandRun second = runGameScript("bonus_catch_second.script", data);
    EXPECT_EQ(second.exitCode, 0) << second.output;
}
