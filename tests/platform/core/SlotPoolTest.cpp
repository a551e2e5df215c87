/*
 * Checks that a handle, a slot index plus a generation, stops resolving once its slot is freed,
 * even after the slot is taken again. The tests go through allocate, free and allocate, and
 * compare the old generation with the new state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/SlotPool.h"

TEST(SlotPool, FreedSlotIsReusedButOldHandleStaysStale) {
    SlotPool<std::string> pool;
    uint32_t a = pool.allocate();
    pool[a] = "first";
    uint32_t oldGen = pool.generation(a);
    EXPECT_NE(oldGen, 0u);
    ASSERT_NE(pool.get(a, oldGen), nullptr);

    pool.free(a);
    EXPECT_FALSE(pool.valid(a, oldGen));
    EXPECT_EQ(pool.get(a, oldGen), nullptr);

    uint32_t b = pool.allocate();
    EXPECT_EQ(b, a);
    EXPECT_EQ(pool[b], "") << "a reused slot starts from a fresh value";
    EXPECT_FALSE(pool.valid(a, oldGen));
    EXPECT_TRUE(pool.valid(b, pool.generation(b)));
    EXPECT_FALSE(pool.valid(b + 1, pool.generation(b))) << "an index past the end is never valid";
    // Generation 0 is kept out of use, so a zeroed handle matches no slot.
    EXPECT_FALSE(pool.valid(b, 0));
}

TEST(SlotPool, FreeReleasesWhatTheSlotOwned) {
    SlotPool<std::shared_ptr<int>> pool;
    auto owned = std::make_shared<int>(7);
    uint32_t i = pool.allocate();
    pool[i] = owned;
    // One count is the local pointer, the other the copy in the slot; free must drop the latter at
    // once, not at the next reuse.
    EXPECT_EQ(owned.use_count(), 2);
    pool.free(i);
    EXPECT_EQ(owned.use_count(), 1);
}

TEST(SlotPool, GenerationWrapSkipsZero) {
    SlotPool<int, uint8_t> pool;
    uint32_t i = pool.allocate();
    // An 8-bit generation has 256 values, so 600 reuses take it through the wrap more than once.
    for (int n = 0; n < 600; ++n) {
        pool.free(i);
        ASSERT_EQ(pool.allocate(), i);
        ASSERT_NE(pool.generation(i), 0) << "after " << n << " reuses";
    }
}

TEST(SlotPool, SharedClockNeverRepeatsAHandleAcrossPools) {
    uint32_t clock = 0;
    uint32_t gone;
    {
        SlotPool<int> first(clock);
        uint32_t i = first.allocate();
        gone = first.generation(i);
    }
    // The second pool carries on from the count the first one left in clock, so its slot 0 gets a
    // different generation.
    SlotPool<int> second(clock);
    uint32_t i = second.allocate();
    EXPECT_EQ(i, 0u);
    EXPECT_FALSE(second.valid(i, gone)) << "a handle from a pool that is gone must not resolve in a new one";
}

TEST(SlotPoolDeathTest, FreeingASlotTwiceStopsWithWhereAndWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SlotPool<int> pool;
    uint32_t i = pool.allocate();
    pool.free(i);
    EXPECT_DEATH(pool.free(i), "SlotPool\\.h:[0-9]+: check `live\\(index\\)` failed: SlotPool::free of a slot that is not taken");
}
