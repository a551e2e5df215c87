// The game binary end to end: exit codes of the command line and of scripted headless runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/Scratch.h"

namespace {
// Runs the game with the given arguments and returns its exit code and output. A script adds a
// headless run with a data folder of its own; the folder object lives until the command has
// returned.
CommandRun runGame(const std::string& args, const std::string& script = "") {
    TempDir dir("mrt-binary");
    // The neighbouring literals and macros join into one string at compile time; the dummy audio
    // driver spares the run a sound device.
    std::string cmd = "MRT_ASSETS='" MRT_TEST_DIR "/fixtures/assets' SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY "' " + args;
    if (!script.empty()) {
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before the game starts.
        std::ofstream(dir.path() / "run.script") << script;
        cmd += " --headless --data-dir '" + dir.str() + "' --script '" + (dir / "run.script") + "'";
    }
    return runCommand(cmd);
}
}  // namespace

TEST(GameBinary, CommandLineExitCodes) {
    EXPECT_EQ(runGame("--help").exitCode, 0);
    EXPECT_EQ(runGame("--version").exitCode, 0);
    CommandRun bad = runGame("--no-such-flag");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.output, "movira-ring-toss: unknown option \"--no-such-flag\" (see --help)\n");

    TempDir folder("mrt-binary");
    // Passes an existing folder as the script, a path that can be found but not read as a file.
    CommandRun notAFile = runGame("--headless --data-dir '" + folder.str() + "' --script '" + folder.str() + "'");
    EXPECT_EQ(notAFile.exitCode, 2) << notAFile.output;
    EXPECT_NE(notAFile.output.find("cannot read script " + folder.str() + ": it is a folder"), std::string::npos) << notAFile.output;
}

TEST(GameBinary, ScriptedRunsReportThroughTheirExitCode) {
    struct Case { const char* script; int exitCode; const char* output; };
    // Exit code 0 means the script ran through or quit, 1 a failed expectation, 2 a line that
    // could not be carried out. In the sound case "end" must follow directly after a single click
    // line, so the second "sound log" may print nothing.
    const Case cases[] = {
        {"load Tiny\nstep 5\nactive Thing\nstore set shotsSave 3\nexpect store shotsSave == 3\n", 0, "Thing active = true"},
        {"load Tiny\nexpect active Thing == false\n", 1, "line 2: expect failed"},
        {"load Tiny\nload Nowhere\n", 2, "line 2: scene Nowhere could not be loaded"},
        {"load Tiny\nquit\necho never\n", 0, ""},
        {"load Tiny\nstep 1\nsound log\nsound log\necho end\n", 0, "click from Thing at 1.00\nend\n"},
        {"load Tiny\nscreenshot /tmp/x.png\n", 2, "line 2: screenshot needs a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CommandRun r = runGame("--seed 1", c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
        // One script echoes this word after quit; finding it would mean that lines after quit
        // still ran.
        EXPECT_EQ(r.output.find("never"), std::string::npos);
    }
}

// Without a display SDL would fall back to a driver that draws nowhere and the game would run unseen;
// the drivers meant for tests must still work when asked for by name.
TEST(GameBinary, AWindowedStartWithoutADisplaySaysSoInOneLine) {
    TempDir dir("mrt-binary");
    std::ofstream(dir.path() / "quit.script") << "quit\n";
    const std::string game = "MRT_ASSETS='" MRT_TEST_DIR "/fixtures/assets' SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY
                             "' --scene Tiny --data-dir '" + dir.str() + "' --script '" + (dir / "quit.script") + "'";
    // Both display variables and any driver choice are removed, so the machine running the test
    // cannot supply a window. Standard error is merged in, which lets the line count below cover
    // both streams.
    CommandRun none = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game + " 2>&1");
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_NE(none.output.find("no display"), std::string::npos) << none.output;
    EXPECT_NE(none.output.find("--headless"), std::string::npos) << none.output;
    EXPECT_EQ(std::count(none.output.begin(), none.output.end(), '\n'), 1) << none.output;

    CommandRun named = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + game + " 2>&1");
    // Skips only when the window could not be opened; any other failure goes on to the exit code
    // check and fails there.
    if (named.exitCode != 0 && named.output.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "GL cannot start here: " << named.output;
    EXPECT_EQ(named.exitCode, 0) << named.output;
}
