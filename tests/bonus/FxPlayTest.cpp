// The celebrations and a ceremony in the play scene, through the game binary run headless (real
// physics, fixed seed, a fresh data folder per case).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/Scratch.h"

namespace {
CommandRun play(const TempDir& dir, const std::string& name, const std::string& script) {
    std::ofstream(dir / name) << script;
    return runCommand("SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY "' --headless --seed 1 --mode 1 --data-dir '" +
                      (dir / "data") + "' --script '" + (dir / name) + "'");
}
}  // namespace

TEST(FxPlay, The250thThrowScoresWithConfettiAndOpensTheHallOnce) {
    TempDir dir("mrt-fx");
    CommandRun first = play(dir, "first.script", R"(load SwipeTest
store set shotsSave 249
step 2
expect active UnlockCanvas/Disco == false
press @AimMarker
drag world 0 -1 10
step 11
release world 0 -1 10
expect store shotsSave == 250
step 1
expect active UnlockCanvas/Disco == true
expect store savingcheckShot == 1
wait 3
expect ScoreManager.myscore == 1
expect PlayParticles.countPlyParticle == 0
expect active Confetti == true
wait 3
expect active UnlockCanvas/Disco == false
quit
)");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    CommandRun second = play(dir, "second.script", R"(load SwipeTest
step 3
expect store shotsSave == 250
expect active UnlockCanvas/Disco == false
quit
)");
    EXPECT_EQ(second.exitCode, 0) << second.output;
}
