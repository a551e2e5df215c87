/*
 * Drives a headless App through its script console to see what losing the window focus does to a
 * throw in progress. The script leaves the pointer held in mid-drag, the focus goes away and comes
 * back, and the ring's position and the stored shot count must be unchanged. A complete drag and
 * release afterwards proves that aiming still works.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/App.h"
#include "app/ScriptConsole.h"
#include "platform/core/World.h"
#include "platform/store/ProgressStore.h"

TEST(FocusPause, ADragCutShortByLostFocusEndsWithoutAThrowOrACount) {
    // The process id keeps runs at the same time apart, and removing the directory first gives the
    // store an empty start.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mrt-focus-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Options o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = dir.string();
    o.script = std::string("-");  // set up without loading; the console loads
    App app(o);
    ASSERT_TRUE(app.start());
    std::ostringstream out, err;
    auto console = app.console(out, err);
    // There is no release at the end: the pointer is still down when the focus goes.
    std::istringstream script("load SwipeTest\nstep 5\npress @AimMarker\ndrag world 0 0 9\nstep 5\ndrag world 0 0 9\nstep 5\n");
    ASSERT_EQ(console->run(script, "focus"), 0) << err.str();
    // Later checks compare with this value, so the test does not depend on the starting count.
    int before = Store::read("shotsSave");

    app.focusChanged(false);
    EXPECT_TRUE(app.pausedByFocus());
    EXPECT_EQ(app.world().time().timeScale, 0);
    Vec3 waiting = app.world().find("Ring")->position();
    // Frames still run while the time scale is 0, and the pointer must be let go within them.
    for (int i = 0; i < 60; ++i) app.frame();
    EXPECT_FALSE(app.world().input().pointerHeld);

    app.focusChanged(true);
    EXPECT_EQ(app.world().time().timeScale, 1);
    for (int i = 0; i < 30; ++i) app.frame();
    EXPECT_EQ(app.world().find("Ring")->position(), waiting) << "the cut drag throws nothing after the pause";
    EXPECT_EQ(Store::read("shotsSave"), before) << "nor counts a throw";

    // The aim works again: a whole drag and release throws and counts once.
    std::istringstream again("press @AimMarker\ndrag world 0 0 9\nstep 5\ndrag world 0 0 9\nstep 5\nrelease world 0 0 9\nstep 30\n");
    ASSERT_EQ(console->run(again, "focus"), 0) << err.str();
    EXPECT_NE(app.world().find("Ring")->position(), waiting);
    EXPECT_EQ(Store::read("shotsSave"), before + 1);
    std::filesystem::remove_all(dir);
}
