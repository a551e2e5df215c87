// Whole throws in the play scene, through the game binary run headless with the scripts of
// tests/scripts/ (real physics world, fixed seed, a fresh data folder per case).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Scratch.h"

namespace {
CommandRun play(const std::string& script, int mode, const TempDir& data) {
    return runGameScript(script, data, "--mode " + std::to_string(mode));
}
}  // namespace

TEST(ScriptedPlay, WholeThrows) {
    struct Case {
        const char* script;
        int mode;
    };
    for (auto [script, mode] : {Case{"throw_scores.script", 1}, {"miss_resets_score.script", 1},
                                {"release_in_flight.script", 1}}) {
        SCOPED_TRACE(script);
        TempDir data("mrt-throw");
        CommandRun r = play(script, mode, data);
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
}

TEST(ScriptedPlay, ThrowCountSurvivesARestart) {
    TempDir data("mrt-throw");
    CommandRun first = play("shots_persist_first.script", 1, data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    CommandRun second = play("shots_persist_second.script", 1, data);
    EXPECT_EQ(second.exitCode, 0) << second.output;
}
