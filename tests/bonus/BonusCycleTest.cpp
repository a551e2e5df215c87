// The bonus clocks, the platform's shuffle and coin, and what each shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BonusFixture.h"
#include "platform/core/Random.h"

// The time is rounded to whole milliseconds first, then cut to whole seconds: 59.9996 becomes
// 60000 ms and reads 1:00, while 59.9994 becomes 59999 ms and still reads 0:59. Hours are dropped,
// so 3600 reads 0:00 and 3661 reads 1:01. A tiny negative such as -0.0004 rounds to zero and must
// not print a minus sign.
TEST(BonusTimeText, MinutesAndPaddedSecondsOfTheRoundedMillisecond) {
    struct Case { float seconds; const char* text; };
    const Case cases[] = {{60, "1:00"},    {59.9996f, "1:00"}, {59.9994f, "0:59"}, {9.5f, "0:09"}, {0.3f, "0:00"},
                          {0, "0:00"},     {125, "2:05"},      {3600, "0:00"},     {3661, "1:01"}, {-0.0004f, "0:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(BonusTimerControl::timeText(c.seconds), c.text);
    }
}

namespace {
class Cycle : public BonusFixture {};
constexpr float kDt = 0.25f;  // exact in binary (and below the frame-time cap), so 240 frames are 60 seconds
}  // namespace

// Walks two cycles and checks both clocks, the switch, the labels and the toys at the frames where
// something changes. The countdown takes 240 frames of 0.25 s. The window's first step falls on
// that same 240th frame, so it ends on frame 240 + 239 = 479, where both clocks return to 60 while
// the switch is still 1. The switch drops one frame later, and the second cycle repeats the rows
// at 240 + 479 = 719 and 241 + 479 = 720.
TEST_F(Cycle, SixtySecondsOfCountdownThenSixtyWithOneToy) {
    open();
    struct Row { int frame; float timer, waiting; int toySwitch; const char* text; const char* left; bool windowClock; int toysShown; };
    // toysShown -1: the first frame of a window or of a countdown, where the platform's hiding and the
    // timer run in an order the engine does not fix. The frame that ends the countdown also starts the
    // window clock, so a cycle is 479 frames.
    const Row rows[] = {
        {1, 59.75f, 60, 0, "0:59", "0:00", false, 0},   {239, 0.25f, 60, 0, "0:00", "0:00", false, 0},
        {240, 0, 59.75f, 0, "0:00", "0:59", true, -1},  {241, 0, 59.5f, 1, "0:00", "0:59", true, 1},
        {478, 0, 0.25f, 1, "0:00", "0:00", true, 1},    {479, 60, 60, 1, "0:00", "0:00", true, 1},
        {480, 59.75f, 60, 0, "0:59", "0:00", false, -1}, {481, 59.5f, 60, 0, "0:59", "0:00", false, 0},
        {719, 0, 59.75f, 0, "0:00", "0:59", true, -1},  {720, 0, 59.5f, 1, "0:00", "0:59", true, 1},
    };
    int at = 0, shownInWindow = -1;
    for (const Row& r : rows) {
        SCOPED_TRACE("frame " + std::to_string(r.frame));
        // Frame numbers in the rows are absolute and must ascend, since only the difference to the
        // previous row is run.
        frames(r.frame - at, kDt);
        at = r.frame;
        EXPECT_FLOAT_EQ(timer().timer, r.timer);
        EXPECT_FLOAT_EQ(timer().waitingTime, r.waiting);
        EXPECT_EQ(timer().toySwitch, r.toySwitch);
        EXPECT_EQ(label("Canvas/Countdown"), r.text);
        EXPECT_EQ(label("Canvas/Left"), r.left);
        // Both clocks share one formatted string, so it has to match the label of whichever clock
        // ran last. Only rows where the two labels differ can tell them apart.
        EXPECT_EQ(timer().timerFormatted, r.windowClock ? label("Canvas/Left") : label("Canvas/Countdown"));
        if (r.toysShown < 0) continue;
        std::vector<int> s = shown();
        ASSERT_EQ(static_cast<int>(s.size()), r.toysShown);
        // One window keeps one toy: the one placed on its second frame stays until the window ends.
        if (r.frame == 241) shownInWindow = s[0];
        // The toy of frame 241 is compared only within its own window; the toy at frame 720 may be
        // another one, as the order is shuffled.
        if (r.frame == 478 || r.frame == 479) {
            EXPECT_EQ(s[0], shownInWindow);
        }
    }
}

// Clock values set before the first frame stand in for those a scene might hold. With 60 and 30,
// the countdown ends on frame 240 with 29.75 s left, the window ends 119 frames later on frame
// 359, and both clocks reset to 60. After 240 more frames the next window stands at 59.75, and two
// frames later at 59.25, so the 30 is not used again.
TEST_F(Cycle, TheScenesValuesShapeOnlyTheFirstWindow) {
    struct Case { const char* why; float timer, waiting; int frames; float timerAfter, waitingAfter; int toySwitch; int toysShown; };
    const Case cases[] = {
        {"both 0: a window that ends at once", 0, 0, 1, 60, 60, 1, 1},
        {"both 0, two frames on: a countdown hides the toy", 0, 0, 3, 59.5f, 60, 0, 0},
        {"a 30 s window: the switch stays on from its first frame", 60, 30, 240, 0, 29.75f, 1, 1},
        {"a 30 s window ends after 30 s", 60, 30, 359, 60, 60, 1, 1},
        {"then 60 s windows", 60, 30, 359 + 240 + 2, 0, 59.25f, 1, 1},
        {"above 60: the window never ends", 60, 90, 240 + 800, 0, 90, 1, 1},
        {"a frame longer than the time left", 0.2f, 60, 1, 0, 59.75f, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The test framework has already run SetUp once and runs TearDown again after the body, so
        // both must bear being repeated. Each case thereby gets a scene of its own and forgotten
        // instances.
        SetUp();
        open();
        // These must be set after the scene has loaded, which would overwrite them, and before any
        // frame has counted down from the scene's values.
        timer().timer = c.timer;
        timer().waitingTime = c.waiting;
        frames(c.frames, kDt);
        EXPECT_FLOAT_EQ(timer().timer, c.timerAfter);
        EXPECT_FLOAT_EQ(timer().waitingTime, c.waitingAfter);
        EXPECT_EQ(timer().toySwitch, c.toySwitch);
        // A step longer than the time left, such as 0.25 s out of 0.2 s, must stop at zero and not
        // show a negative time.
        EXPECT_EQ(label("Canvas/Countdown").find('-'), std::string::npos);
        EXPECT_EQ(label("Canvas/Left").find('-'), std::string::npos);
        if (c.toysShown >= 0) {
            EXPECT_EQ(static_cast<int>(shown().size()), c.toysShown);
        }
        TearDown();
    }
}

TEST_F(Cycle, AReloadStartsTheClocksAgainFromTheScene) {
    open();
    frames(260, kDt);  // into the window, a toy shown
    ASSERT_EQ(timer().toySwitch, 1);
    // Opened again without SetUp, so the old instances are not reset by the fixture. The new
    // scene's components have to take over the instance pointers themselves, or timer() would
    // still reach the old clocks.
    open();
    const BonusTimerControl* fresh = world->find("Timer")->get<BonusTimerControl>();
    frames(1, kDt);
    EXPECT_EQ(BonusTimerControl::instance.get(), fresh);
    EXPECT_EQ(BonusPlatform::instance.get(), world->find("Platform")->get<BonusPlatform>());
    EXPECT_FLOAT_EQ(timer().timer, 59.75f);
    EXPECT_FLOAT_EQ(timer().waitingTime, 60);
    EXPECT_EQ(timer().toySwitch, 0);
    EXPECT_EQ(label("Canvas/Left"), "0:00");
    EXPECT_TRUE(shown().empty());
}

namespace {
class Platform : public BonusFixture {
protected:
    // One frame is run so that the toys are hidden and the scene has started before a test calls
    // the platform's methods directly. T0 is still first in the array at this point, which later
    // tests rely on.
    void SetUp() override {
        BonusFixture::SetUp();
        open();
        frames(1);
    }
    // An empty reference is listed as "-", so a lost toy shows up as a difference in the order.
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const ObjectRef& r : platform().allBottles) names.push_back(r.get() ? r.get()->name : "-");
        return names;
    }
};
}  // namespace

// MoveToy works on the first entry of the array. A coin below 0.5 puts it at x = -10, and 0.5 or
// more at x = 10. The place is set even when the switch is 0; the switch decides only whether the
// toy is visible.
TEST_F(Platform, TheCoinPicksThePlaceAndTheSwitchWhetherItShows) {
    struct Case { float coin; int toySwitch; Vec3 place; bool shownAfterAFrame; };
    const Case cases[] = {{0.25f, 1, {-10, -2.5f, 18}, true}, {0.5f, 1, {10, -2.5f, 18}, true},
                          {0.75f, 1, {10, -2.5f, 18}, true},  {0.25f, 0, {-10, -2.5f, 18}, false},
                          {0.75f, 0, {10, -2.5f, 18}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coin);
        SCOPED_TRACE(c.toySwitch);
        SetUp();
        // The coin is written directly instead of drawn from a seed, so the boundary value 0.5 is
        // tested exactly.
        platform().randomChance = c.coin;
        timer().toySwitch = c.toySwitch;
        platform().MoveToy();
        Object& first = *platform().allBottles[0].get();
        EXPECT_FLOAT_EQ(first.localPosition().x, c.place.x);
        EXPECT_FLOAT_EQ(first.localPosition().y, c.place.y);
        EXPECT_FLOAT_EQ(first.localPosition().z, c.place.z);
        // Mid-countdown clocks that leave the switch as the case set it for the next frame.
        timer().timer = 30;
        timer().waitingTime = 59;
        frames(1);
        EXPECT_EQ(first.activeInHierarchy(), c.shownAfterAFrame);
        TearDown();
    }
}

TEST_F(Platform, ShowingAToyTurnsItsPartsOnAndACatchTurnsEveryToysPartsOff) {
    timer().toySwitch = 1;
    platform().playHeart = true;
    part(0, 1).setActive(false);
    part(0, 2).setActive(false);
    platform().MoveToy();
    // Being active in the hierarchy also requires the toy itself to be on, so this covers both the
    // toy and its parts.
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(part(0, i).activeInHierarchy()) << i;
    EXPECT_FALSE(platform().playHeart) << "a shown toy clears the heart";

    platform().DisableChilds();
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        // The parts' own switches are read here because toys 1 and 2 are hidden anyway: their
        // parts would count as inactive in the hierarchy even if DisableChilds had skipped them.
        EXPECT_TRUE(part(t, 0).activeSelf()) << "the base stays";
        EXPECT_FALSE(part(t, 1).activeSelf());
        EXPECT_FALSE(part(t, 2).activeSelf());
    }
    EXPECT_TRUE(platform().playHeart);
}

// Each call shuffles the order left by the call before, and three toys have 3! = 6 orders, all of
// which must turn up within the 200 seeds.
TEST_F(Platform, TheShuffleIsASeededPermutationThatReachesEveryOrder) {
    const std::vector<std::string> sceneOrder{"T0", "T1", "T2"};
    std::set<std::vector<std::string>> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random::seed(seed);
        platform().Randomize();
        std::vector<std::string> now = order();
        std::vector<std::string> sorted = now;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, sceneOrder) << "nothing lost or doubled";
        EXPECT_GE(platform().randomChance, 0.0f);
        EXPECT_LE(platform().randomChance, 1.0f);
        seen.insert(now);
    }
    EXPECT_EQ(seen.size(), 6u) << "the entry at i may stay or swap with any later one";

    // Puts the array back into scene order. The shuffle starts from the order it finds, so the
    // same seed repeats a result only from the same starting order.
    auto sceneArray = [&] {
        platform().allBottles = {world->find("Platform/T0")->ref(), world->find("Platform/T1")->ref(),
                                 world->find("Platform/T2")->ref()};
    };
    sceneArray();
    Random::seed(9);
    platform().Randomize();
    std::vector<std::string> first = order();
    float coin = platform().randomChance;
    // Further shuffles move both the generator and the array on, so the match below can come only
    // from seeding and restoring them.
    for (int i = 0; i < 5; ++i) platform().Randomize();
    sceneArray();
    Random::seed(9);
    platform().Randomize();
    EXPECT_EQ(order(), first) << "a seed repeats the run";
    EXPECT_EQ(platform().randomChance, coin);
}

// With one toy there is nothing to swap, and with none the methods must not reach for a first
// entry.
TEST_F(Platform, ShortAndEmptyArraysKeepWorking) {
    platform().allBottles.resize(1);
    platform().Randomize();
    EXPECT_EQ(order(), std::vector<std::string>{"T0"});

    platform().allBottles.clear();
    platform().playHeart = false;
    platform().Randomize();
    platform().MoveToy();
    platform().DisableChilds();
    frames(1);
    // DisableChilds raises the heart when there are toys, but with an empty array the flag must
    // still be down at the end.
    EXPECT_FALSE(platform().playHeart);
}
