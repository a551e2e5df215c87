// The best score of a mode outlives the process: two runs of the game binary on one data folder.

#include <gtest/gtest.h>

#include <string>

#include "support/Scratch.h"

namespace {
CommandRun play(const std::string& script, const TempDir& data) {
    return runCommand("SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY "' --headless --seed 1 --mode 3 --data-dir '" + data.str() +
                      "' --script '" MRT_TEST_DIR "/scripts/" + script + "'");
}
}  // namespace

TEST(BestPersist, TheModesBestIsReadBackOnTheNextRun) {
    TempDir data("mrt-best");
    CommandRun first = play("best_persist_first.script", data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    CommandRun second = play("best_persist_second.script", data);
    EXPECT_EQ(second.exitCode, 0) << second.output;
}
