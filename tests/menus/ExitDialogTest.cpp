// The back key and the exit dialog in every scene a run can start in, the one dialog that outlives
// scene loads, and the throw the dialog must not leave behind.

#include <string>
#include <vector>

#include "menus/AppQuit.h"
#include "menus/CloseApp.h"
#include "menus/CloseAppUI.h"
#include "platform/core/Camera.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/ProgressStore.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"
#include "MenuSceneFixture.h"

namespace {
AppQuit& dialog(World& w) { return *w.findWithTag("QuitApp")->get<AppQuit>(); }
}  // namespace

TEST_F(MenuScene, TheBackKeyOpensTheDialogOrGoesBackInEveryFirstScene) {
    // `after` is the scene after one back press; the dialog opens only where there is no screen before.
    struct Case { const char* scene; int mode; bool opens; const char* after; bool hasAim; };
    const Case cases[] = {
        {"MainMenu", 0, true, "MainMenu", false},
        {"SwipeTest", 1, true, "SwipeTest", true},
        {"Options", 0, false, "MainMenu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        start(c.scene, c.mode);
        ASSERT_NE(world().findWithTag("QuitApp"), nullptr);
        EXPECT_FALSE(dialogOpen());
        backKey();
        EXPECT_EQ(world().sceneName(), c.after);
        EXPECT_EQ(dialogOpen(), c.opens);
        if (c.hasAim) {
            EXPECT_FALSE(shown("AimMarker")) << "no throw can start behind the dialog";
        }
        if (!c.opens) continue;

        backKey();
        EXPECT_TRUE(dialogOpen()) << "a second press keeps it open";
        if (c.hasAim) {
            EXPECT_FALSE(shown("AimMarker"));
        }
        dialog(world()).Back();
        frames(1);
        EXPECT_FALSE(dialogOpen());
        if (c.hasAim) {
            EXPECT_TRUE(shown("AimMarker"));
        }
        EXPECT_EQ(quits, 0);
        dialog(world()).Quit();
        EXPECT_EQ(quits, 1);
    }
}

TEST_F(MenuScene, TheFirstDialogServesEveryLaterScene) {
    start("MainMenu");
    Object* first = world().findWithTag("QuitApp");
    const CloseApp* watcher = CloseApp::instance.get();
    ASSERT_TRUE(first && watcher && CloseAppUI::instance);
    for (const char* scene : {"Options", "SwipeTest", "MainMenu"}) {
        SCOPED_TRACE(scene);
        world().loadScene(scene);
        frames(2);
        std::vector<Object*> dialogs;
        world().findAllWithTag("QuitApp", dialogs);
        ASSERT_EQ(dialogs.size(), 1u) << "the scene's own copy removed itself";
        EXPECT_EQ(dialogs[0], first);
        EXPECT_EQ(CloseApp::instance.get(), watcher);
    }
    backKey();
    EXPECT_TRUE(dialogOpen());
}

// A release while the dialog hides the marker goes unseen by the aim; it must not come back as a
// throw at the next release anywhere once the dialog is closed.
TEST_F(MenuScene, NoThrowIsLeftOverFromADragTheDialogCutShort) {
    struct Case { const char* name; bool releaseDuringDialog; bool dragAfter; int throws; };
    const Case cases[] = {
        {"released behind the dialog, then a tap", true, false, 0},
        {"still held when the dialog closes, then a tap", false, false, 0},
        {"a new drag after the dialog", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("SwipeTest", 1);
        const int before = Store::read("shotsSave");
        Input& in = world().input();
        Camera* cam = Camera::findMain(world());
        auto screenOf = [&](Vec3 p) { return cam->worldToScreen(p, world().screenSize()); };
        const Vec2 aim = screenOf({0.16f, -1, 9.84f});
        in.press(screenOf(Lock::instance->object().position()));
        frames(1);
        in.move(aim);
        frames(12);
        ASSERT_TRUE(Lock::instance->dragging);
        backKey();
        ASSERT_TRUE(dialogOpen());
        if (c.releaseDuringDialog) {
            in.release(aim);
            frames(2);
        }
        dialog(world()).Back();
        frames(1);
        if (!c.releaseDuringDialog) {
            in.release(aim);
            frames(2);
        }
        // A tap on the ground, away from the marker.
        in.press(screenOf({3, -1, 4}));
        frames(1);
        in.release(in.pointerPosition);
        frames(3);
        if (c.dragAfter) {
            frames(60);  // the marker glides back to the pad
            in.press(screenOf(Lock::instance->object().position()));
            frames(1);
            in.move(aim);
            frames(12);
            in.release(aim);
            frames(3);
        }
        EXPECT_EQ(Store::read("shotsSave") - before, c.throws);
        EXPECT_EQ(!Shoot::instance->rb->isKinematic(), c.throws > 0) << "the ring flies only after a real drag";
    }
}
