// The play scene as the game loads it (App, every engine system, --mode), checked in process.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "targets/CheckScore.h"
#include "targets/CheckScoreEntry.h"
#include "targets/SpawnManager.h"
#include "throw/AimGuide.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

namespace {
// Starts the whole game headless on the play scene and steers it through the input, as a player
// would. The data directory carries the process id, so test processes running side by side do not
// share one. TearDown destroys the app before deleting the directory it was given.
class PlayScene : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir(), ec);
    }
    static std::filesystem::path dataDir() {
        return std::filesystem::temp_directory_path() / ("mrt-playscene-" + std::to_string(::getpid()));
    }
    void start(int mode) {
        // Without this, the assignment below would build the new app while the old one still
        // lived, and the two would share static instances such as Shoot::instance.
        app.reset();
        // Leaves only lines from this start, so the failure message below quotes the right one.
        Log::clear();
        Options o;
        o.headless = true;
        o.scene = "SwipeTest";
        o.mode = mode;
        // A fixed seed keeps random choices the same from run to run.
        o.seed = 3;
        o.dataDir = dataDir().string();
        app = std::make_unique<App>(o);
        ASSERT_TRUE(app->start()) << (Log::tail().empty() ? "" : Log::tail().back());
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    World& world() { return app->world(); }
    Object* at(const std::string& path) { return world().find(path); }
    RigidBody& ringBody() { return *Shoot::instance->rb.get(); }
    Vec2 screenOf(Vec3 p) { return Camera::findMain(world())->worldToScreen(p, world().screenSize()); }
    /// Press on the marker, drag to ground point (x, z), hold, release, and wait until the ring is
    /// back on its pad. False if it never came back.
    bool throwAt(float x, float z) {
        Input& in = world().input();
        in.press(screenOf(Lock::instance->object().position()));
        frames(1);
        in.move(screenOf({x, -1, z}));
        // Holding for several frames lets the aim and its power build up before the release.
        frames(12);
        in.release(in.pointerPosition);
        frames(3);
        if (ringBody().isKinematic()) return false;  // never thrown
        for (int i = 0; i < 1200; ++i) {
            frames(1);
            if (ringBody().isKinematic()) {
                // One more frame lets the rest of the scene react to the return before the caller
                // looks.
                frames(1);
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<App> app;
};

/// Rides on the ring and keeps where it was when it first touched anything.
class FirstTouch : public Component {
public:
    // Must be cleared before each throw, or the position from an earlier one is kept.
    bool touched = false;
    Vec3 at{};
    void onContactBegin(const Contact&) override {
        if (touched) return;
        touched = true;
        // This is the ring's own position at the contact, not the contact point.
        at = object().position();
    }
};

// In mode order, so mode m uses entry m - 1. The trigger test relies on the same order for its
// arrays and tags.
const char* const kRacks[] = {"Board/defaultBottle", "Board/beerBottle", "Board/bowlingPin", "Board/bucket"};
}  // namespace

TEST_F(PlayScene, EveryModeShowsItsOwnRackAroundTheWaitingRing) {
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        start(mode);
        Camera* cam = Camera::findMain(world());
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->object().tag, "MainCamera");
        Vec3 look = cam->object().forward();
        // A z part above 0.7 means the view is within about 45 degrees of straight down the lane.
        EXPECT_GT(look.z, 0.7f) << "looks down the lane at the rack";
        EXPECT_LT(look.y, 0.0f);
        // A point behind the camera can still project to coordinates within the screen, so being
        // in front is checked as well.
        bool inFront = false;
        Vec2 rack = cam->worldToScreen(at(kRacks[mode - 1])->position(), world().screenSize(), &inFront);
        EXPECT_TRUE(inFront && rack.x > 0 && rack.x < world().screenSize().x && rack.y > 0 && rack.y < world().screenSize().y)
            << "the rack is on screen at " << rack.x << ", " << rack.y;

        Object* ring = at("Ring");
        ASSERT_TRUE(ring && Shoot::instance);
        EXPECT_EQ(ring->position(), Shoot::kPadPosition);
        EXPECT_TRUE(ringBody().isKinematic());
        EXPECT_TRUE(Shoot::instance->grounded);
        EXPECT_NE(ring->get<TorusCollider>(), nullptr);
        Object* sensor = at("Ring/RingEnter");
        ASSERT_NE(sensor, nullptr);
        EXPECT_EQ(sensor->tag, "RingEnter");
        ASSERT_NE(sensor->get<SphereCollider>(), nullptr);
        EXPECT_TRUE(sensor->get<SphereCollider>()->isTrigger);

        // Looks up the hidden racks too, since each must exist and be switched off by itself.
        for (int r = 0; r < 4; ++r) EXPECT_EQ(at(kRacks[r])->activeSelf(), r == mode - 1) << kRacks[r];
        auto* spawn = world().findComponent<SpawnManager>();
        ASSERT_NE(spawn, nullptr);
        EXPECT_GE(spawn->bottleList.size(), 14u);
        EXPECT_GE(spawn->beerList.size(), 8u);
        EXPECT_GE(spawn->pinList.size(), 5u);
        std::set<std::string> slots;
        for (Object* c : at("Board/bowlingPin")->children()) slots.insert(c->tag);
        for (const char* tag : {"Empty1", "Empty2", "Empty3"}) EXPECT_TRUE(slots.count(tag)) << tag;
    }
}

TEST_F(PlayScene, EveryScoringTriggerIsShownAgainByItsMode) {
    start(1);
    // The entry's lists name the triggers to show again, and the walk below finds the triggers
    // really present in the racks. Comparing the two catches a trigger that was added to the scene
    // but not to its list.
    CheckScoreEntry* entry = CheckScoreEntry::instance.get();
    ASSERT_NE(entry, nullptr);
    const std::vector<ObjectRef>* arrays[] = {&entry->bottles, &entry->beerBottle, &entry->pinBottle, &entry->bucket};
    const char* tags[] = {"Bottles", "Bottles", "Pins", "Bucket"};
    // Counted so that the test cannot pass by finding no triggers at all.
    int triggers = 0;
    for (int r = 0; r < 4; ++r) {
        std::set<Object*> listed;
        for (const ObjectRef& o : *arrays[r]) listed.insert(o.get());
        Object* rack = at(kRacks[r]);
        ASSERT_NE(rack, nullptr);
        std::vector<Object*> stack{rack};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            // Children are pushed before the check for CheckScore, so the walk also goes down
            // through objects that have none.
            for (Object* c : o->children()) stack.push_back(c);
            if (!o->get<CheckScore>()) continue;
            ++triggers;
            SCOPED_TRACE(o->path());
            EXPECT_TRUE(listed.count(o)) << "a trigger that hid itself would never come back";
            auto* sphere = o->get<SphereCollider>();
            ASSERT_NE(sphere, nullptr);
            EXPECT_TRUE(sphere->isTrigger);
            EXPECT_EQ(o->parent()->tag, tags[r]) << "scores on a target of its mode";
        }
        // The set drops repeats, so the sizes match only if each entry is a different object.
        EXPECT_EQ(listed.size(), arrays[r]->size()) << "no trigger listed twice";
    }
    EXPECT_GE(triggers, 14 + 8 + 5 + 1);
}

TEST_F(PlayScene, WallsMoveAndTurn) {
    start(1);
    Object* up = at("MoveWall");
    Object* side = at("MoveWallSide");
    Object* turn = at("RotateWall");
    ASSERT_TRUE(up && side && turn);
    // Local poses are noted first, so the checks measure the change over the half second: one unit
    // a second for the two sliding walls and 60 degrees a second for the turning one.
    Vec3 upFrom = up->localPosition(), sideFrom = side->localPosition();
    Quat turnFrom = turn->localRotation();
    frames(30);  // half a second
    EXPECT_NEAR(up->localPosition().y - upFrom.y, 0.5f, 0.05f) << "rises from its lower bound";
    EXPECT_NEAR(side->localPosition().x - sideFrom.x, -0.5f, 0.05f);
    EXPECT_NEAR(angleBetween(turnFrom, turn->localRotation()), 30.0f, 1.5f);
}

TEST_F(PlayScene, BucketJumpsAfterEveryThrow) {
    start(4);
    Object* bucket = at("Board/bucket");
    float y = bucket->position().y;
    std::set<int> places;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The four throws aim at x -1, -0.5, 0 and 0.5, all at z 10.5.
        ASSERT_TRUE(throwAt(0.5f * float(i) - 1.0f, 10.5f));
        Vec3 p = bucket->position();
        EXPECT_GE(p.x, -8.0f);
        EXPECT_LE(p.x, 7.0f);
        // The bucket moves to whole x positions and keeps its height and depth.
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_FLOAT_EQ(p.z, 25.0f);
        EXPECT_FLOAT_EQ(p.y, y);
        // The request to move has been used up, so it cannot move the bucket a second time.
        EXPECT_FALSE(Shoot::instance->movePlace);
        places.insert(int(p.x));
    }
    // A repeated place is allowed, as a random choice may give one; standing still through all
    // four throws is not.
    EXPECT_GT(places.size(), 1u);
}

TEST_F(PlayScene, TheLandingGuideShowsWhereTheThrowFirstComesDown) {
    start(1);  // no wind, which the guide leaves out
    // Ground points under the pointer: a short throw in front of the deck, the open deck beside the
    // rack on either side, and a long one that clears the deck's side onto the floor.
    struct Case {
        float x, z;
    };
    for (auto [x, z] : {Case{0, 4}, Case{-3, 12}, Case{4, 16}, Case{-7, 20}}) {
        SCOPED_TRACE(testing::Message() << "drag to " << x << ", " << z);
        // Looked up anew in each round, because the end of the previous one may have started a new
        // app and destroyed the old scene's objects.
        auto* guide = world().findComponent<AimGuide>();
        ASSERT_TRUE(guide && guide->landingMark.get());
        Object& mark = *guide->landingMark.get();
        Shoot& ring = *Shoot::instance.get();
        FirstTouch* touch = ring.object().get<FirstTouch>();
        // The component stays on the ring between rounds, so it is added just once per app.
        if (!touch) touch = ring.object().add<FirstTouch>();
        touch->touched = false;
        EXPECT_FALSE(mark.activeInHierarchy()) << "nothing to show before the drag";

        Input& in = world().input();
        in.press(screenOf(Lock::instance->object().position()));
        frames(1);
        in.move(screenOf({x, -1, z}));
        frames(20);
        ASSERT_TRUE(mark.activeInHierarchy());
        // Copied while the guide is still shown, as the release hides it.
        Vec3 predicted = mark.position();
        in.release(in.pointerPosition);
        frames(3);
        ASSERT_FALSE(ringBody().isKinematic()) << "thrown";
        EXPECT_FALSE(mark.activeInHierarchy()) << "hidden in flight";
        for (int i = 0; i < 600 && !touch->touched; ++i) frames(1);
        ASSERT_TRUE(touch->touched);
        // Compares only x and z, because the ring's height at its first contact depends on what it
        // hits.
        float miss = Vec2{predicted.x - touch->at.x, predicted.z - touch->at.z}.length();
        EXPECT_LT(miss, 0.3f) << "predicted " << predicted.x << ", " << predicted.z << "; came down at " << touch->at.x
                              << ", " << touch->at.z;
        // Back on the pad before the next case; a short throw lies on start ground, so start over.
        for (int i = 0; i < 600 && !ringBody().isKinematic(); ++i) frames(1);
        // From here on ring, mark and touch may refer to destroyed objects, so nothing after this
        // line may use them.
        if (!ringBody().isKinematic()) start(1);
        frames(30);
    }
}
