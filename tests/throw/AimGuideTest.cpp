// The landing guide in the play scene as the game loads it: where it shows the ring coming down
// against where a real throw first touches something, and when it is shown at all.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "throw/AimGuide.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

namespace {
/// Rides on the ring and keeps where it was when it first touched anything.
class FirstTouch : public Component {
public:
    bool touched = false;
    Vec3 at{};
    void onContactBegin(const Contact&) override {
        if (touched) return;
        touched = true;
        at = object().position();
    }
};

class AimGuideInPlay : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir(), ec);
    }
    static std::filesystem::path dataDir() {
        return std::filesystem::temp_directory_path() / ("mrt-aimguide-" + std::to_string(::getpid()));
    }
    void start() {
        Log::clear();
        Options o;
        o.headless = true;
        o.scene = "SwipeTest";
        o.mode = 1;  // no wind, which the guide leaves out
        o.seed = 5;
        o.dataDir = dataDir().string();
        app = std::make_unique<App>(o);
        ASSERT_TRUE(app->start()) << (Log::tail().empty() ? "" : Log::tail().back());
        frames(2);
        guide = app->world().findComponent<AimGuide>();
        ASSERT_NE(guide, nullptr);
        ASSERT_NE(guide->landingMark.get(), nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    Vec2 screenOf(Vec3 p) { return Camera::findMain(app->world())->worldToScreen(p, app->world().screenSize()); }
    bool markShown() { return guide->landingMark->activeInHierarchy(); }

    std::unique_ptr<App> app;
    AimGuide* guide = nullptr;
};
}  // namespace

TEST_F(AimGuideInPlay, ShowsWhereTheThrowFirstComesDown) {
    start();
    // Ground points under the pointer: a short throw in front of the deck, the open deck beside the
    // rack on either side, and a long one that clears the deck's side onto the floor.
    struct Case {
        float x, z;
    };
    for (auto [x, z] : {Case{0, 4}, Case{-3, 12}, Case{4, 16}, Case{-7, 20}}) {
        SCOPED_TRACE(testing::Message() << "drag to " << x << ", " << z);
        Shoot& ring = *Shoot::instance.get();
        FirstTouch* touch = ring.object().get<FirstTouch>();
        if (!touch) touch = ring.object().add<FirstTouch>();
        touch->touched = false;
        EXPECT_FALSE(markShown()) << "nothing to show before the drag";

        Input& in = app->world().input();
        in.press(screenOf(Lock::instance->object().position()));
        frames(1);
        in.move(screenOf({x, -1, z}));
        frames(20);
        ASSERT_TRUE(markShown());
        Vec3 predicted = guide->landingMark->position();
        in.release(in.pointerPosition);
        frames(3);
        ASSERT_FALSE(ring.rb->isKinematic()) << "thrown";
        EXPECT_FALSE(markShown()) << "hidden in flight";
        for (int i = 0; i < 600 && !touch->touched; ++i) frames(1);
        ASSERT_TRUE(touch->touched);
        float miss = Vec2{predicted.x - touch->at.x, predicted.z - touch->at.z}.length();
        EXPECT_LT(miss, 0.3f) << "predicted " << predicted.x << ", " << predicted.z << "; came down at " << touch->at.x
                              << ", " << touch->at.z;
        // Back on the pad (or lying where it may be thrown again) before the next case.
        for (int i = 0; i < 600 && !ring.rb->isKinematic(); ++i) frames(1);
        if (!ring.rb->isKinematic()) {
            app->world().loadSceneNow("SwipeTest");
            frames(2);
            guide = app->world().findComponent<AimGuide>();
        }
        frames(30);
    }
}
