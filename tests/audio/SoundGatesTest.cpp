// Each sound gate of the play scene as the console's `sound log` reports it, in the game binary run
// headless: tests/scripts/sound_gates.script prints a "== title" line before each log.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "support/Scratch.h"

namespace {
/// The log lines under each "== title" marker, keyed by the title.
std::map<std::string, std::string> sections(const std::string& output) {
    std::map<std::string, std::string> out;
    std::istringstream in(output);
    std::string line, title;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0)
            out[title = line.substr(3)];
        else if (!title.empty() && line.find(" from ") != std::string::npos)
            out[title] += line + "\n";
    }
    return out;
}
}  // namespace

TEST(SoundGates, EachSwitchSilencesOnlyWhatItGates) {
    TempDir data("mrt-sound");
    CommandRun r = runCommand("SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY "' --headless --seed 1 --mode 1 --data-dir '" + data.str() +
                              "' --script '" MRT_TEST_DIR "/scripts/sound_gates.script' 2>/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto log = sections(r.output);
    struct Case { const char* section; const char* expected; };
    const Case cases[] = {
        {"start: music", "music from Music at 0.45\n"},
        {"effects off: no throw, impact, applause or click; the new scene's music", "music from Music at 0.45\n"},
        {"the toggles themselves make no sound", ""},
        {"music off: the click, and the next scene stays silent", "click from SoundManager at 0.56 (one-shot)\n"},
        {"music on again: nothing starts before the next scene", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        ASSERT_TRUE(log.count(c.section)) << r.output;
        EXPECT_EQ(log[c.section], c.expected);
    }
    const std::string& effects = log["effects on: the throw, its impacts and the applause"];
    for (const char* player : {"from Throw at 0.70", "from Clap at 0.70", "from Impact at 0.70"})
        EXPECT_NE(effects.find(player), std::string::npos) << player << "\n" << effects;
    EXPECT_EQ(effects.find("from Music"), std::string::npos);
}
