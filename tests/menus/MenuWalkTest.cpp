// The scripted walk through the menu screens in the game binary: every button reaches its screen and
// back, with no missing reference on the way, and the privacy link reaches the browser.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/Scratch.h"

TEST(MenuWalk, EveryButtonReachesItsScreenAndBack) {
    TempDir dir("mrt-menu-walk");
    // Stands in for the browser: records the address it was given.
    std::filesystem::create_directory(dir.path() / "bin");
    const std::string opener = dir / "bin/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (dir / "opened") << ".tmp' && mv '" << (dir / "opened")
                          << ".tmp' '" << (dir / "opened") << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    CommandRun r = runCommand("PATH='" + (dir / "bin") + "':\"$PATH\" SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY "' --headless --seed 1 --data-dir '" +
                              dir.str() + "' --script '" MRT_TEST_DIR "/scripts/menu_walk.script' 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("never"), std::string::npos) << "Quit ends the run at once\n" << r.output;
    for (const char* fault : {"is registered in this scene", "could not be loaded", "no object at path", "no SoundOptions", "QuitApp"})
        EXPECT_EQ(r.output.find(fault), std::string::npos) << fault << "\n" << r.output;

    // The opener runs on its own; give it a moment to write.
    for (int i = 0; i < 100 && !std::filesystem::exists(dir / "opened"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::stringstream opened;
    opened << std::ifstream(dir / "opened").rdbuf();
    EXPECT_EQ(opened.str(), "https://movira.example/ringtoss/vidavezezoziza-privacy-policy/");
}
