// The best score of a mode outlives the process: two runs of the game binary on one data folder.

#include <gtest/gtest.h>

#include <string>

#include "support/Scratch.h"

TEST(BestPersist, TheModesBestIsReadBackOnTheNextRun) {
    TempDir data("mrt-best");
    CommandRun first = runGameScript("best_persist_first.script", data, "--mode 3");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    CommandRun second = runGameScript("best_persist_second.script", data, "--mode 3");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}
