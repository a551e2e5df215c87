// Toy catches: the counters, their bounds in memory and in the store, the banners, and the collection
// screen that reads the store back.

#include <gtest/gtest.h>

#include <string>

#include "BonusFixture.h"
#include "bonus/ToyTable.h"

namespace {
class ToyCatch : public BonusFixture {
protected:
    /// Opens the play fixture with the store as it stands and loads the counters as the ring does.
    void openAndLoad(bool clampBeforeTheCatch) {
        open();
        frames(1);
        counters().loadCounters();
        if (clampBeforeTheCatch) frames(1);
    }
    void catchToy(int n) {
        // The fixture's three toys carry toyA, toyB and toyC; the other toys share a stand-in trigger.
        Object& trigger = n < 3 ? toy(n) : *world->find("OtherToy");
        trigger.setActive(true);
        CheckToyEnter::catchToy(n, trigger);
    }
};
}  // namespace

TEST_F(ToyCatch, TheBoundsAreFixedWhateverTheSceneHolds) {
    open();
    EXPECT_EQ(counters().maxToy, 99);
    EXPECT_EQ(counters().minToy, 0);
}

TEST_F(ToyCatch, ACatchStoresTheNewCountWithinItsBoundsAndFlushes) {
    // The stored count may stand one above maxToy (a catch right after the clamp), never more, even
    // when the catch comes before the first clamp of a freshly loaded count.
    struct Case { int toy; int before; int stored; int inMemoryNextFrame; };
    const Case cases[] = {{2, 0, 1, 1},    {0, 98, 99, 99},   {0, 99, 100, 99}, {1, 100, 100, 99},
                          {1, 150, 100, 99}, {10, -5, 1, 1},  {9, 7, 8, 8}};
    for (bool clampFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("toy " + std::to_string(c.toy) + " from " + std::to_string(c.before) +
                         (clampFirst ? ", clamped before the catch" : ", caught before any clamp"));
            SetUp();
            const std::string key(Toys::kKeys[static_cast<size_t>(c.toy)]);
            Store::write(key, c.before);
            Store::flush();
            openAndLoad(clampFirst);
            const auto flushes = Store::flushCount();
            catchToy(c.toy);
            EXPECT_EQ(Store::read(key), c.stored);
            EXPECT_EQ(Store::flushCount(), flushes + 1);
            EXPECT_EQ(Store::current().unflushedCount(), 0u);
            frames(1);
            EXPECT_EQ(counters().counter(c.toy), c.inMemoryNextFrame);
            EXPECT_EQ(Store::read(key), c.stored) << "the clamp in memory never writes";
            TearDown();
        }
    }
}

TEST_F(ToyCatch, ACatchApplaudsShowsItsBannerHidesTheToyAndSwitchesThePartsOff) {
    openAndLoad(true);
    ASSERT_EQ(platform().allBottles.size(), 3u);
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(world->find("Banners/B" + std::to_string(i))->activeSelf()) << "first frame hides " << i;
    timer().toySwitch = 1;
    platform().MoveToy();
    SoundLog::clear();
    catchToy(2);
    EXPECT_FALSE(toy(2).activeSelf());
    EXPECT_TRUE(world->find("Banners/B2")->activeSelf());
    for (int i = 0; i < 11; ++i)
        if (i != 2) {
            EXPECT_FALSE(world->find("Banners/B" + std::to_string(i))->activeSelf()) << i;
        }
    for (int t = 0; t < 3; ++t) {
        EXPECT_FALSE(part(t, 1).activeSelf()) << t;
        EXPECT_FALSE(part(t, 2).activeSelf()) << t;
    }
    EXPECT_TRUE(platform().playHeart);
    auto played = SoundLog::drain();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "applause");
}

TEST_F(ToyCatch, TwoCatchesOfDifferentToysShowEachUnderItsOwnLabel) {
    openAndLoad(true);
    catchToy(2);
    catchToy(9);
    catchToy(9);
    ASSERT_TRUE(world->loadSceneNow("Collection"));
    frames(1);
    CollectionManager& screen = *CollectionManager::instance.get();
    Ref<Text> CollectionManager::*const labels[] = {&CollectionManager::toy1, &CollectionManager::toy2, &CollectionManager::toy3,
                                                   &CollectionManager::toy4, &CollectionManager::toy5, &CollectionManager::toy6,
                                                   &CollectionManager::toy7, &CollectionManager::toy8, &CollectionManager::toy9,
                                                   &CollectionManager::toy10, &CollectionManager::toy11};
    for (int n = 0; n < 11; ++n) {
        SCOPED_TRACE(n);
        const Text* label = (screen.*labels[n]).get();
        ASSERT_NE(label, nullptr) << "every toy has its label in the scene";
        EXPECT_EQ(label->getText(), n == 2 ? "1" : n == 9 ? "2" : "0");
    }
    EXPECT_EQ(screen.toyC, 1);
    EXPECT_EQ(screen.toyJ, 2);

    Store::write("toyA", 5);
    frames(1);
    EXPECT_EQ((screen.*labels[0]).get()->getText(), "0") << "the screen shows the store as it was when it opened";
}
