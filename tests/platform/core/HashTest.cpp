#include <gtest/gtest.h>

#include "platform/core/Hash.h"

// The sound cache's files carry these values, so the hash must stay the published FNV-1a.
TEST(Hash, IsFnv1aByBytesAndOneStepPerWord) {
    EXPECT_EQ(Fnv1a().h, 0xcbf29ce484222325ull);
    EXPECT_EQ(Fnv1a().bytes("a", 1).h, 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Fnv1a().bytes("foobar", 6).h, 0x85944171f73967e8ull);
    // A word is one step, so a word holding one byte hashes as that byte.
    EXPECT_EQ(Fnv1a().word('a').h, Fnv1a().bytes("a", 1).h);
    // Values of the engine's types: a change in any part changes the key.
    Fnv1a base;
    base.add(Vec3{1, 2, 3}).add(Color{1, 0, 0, 1}).add(true).add(7);
    EXPECT_NE(Fnv1a().add(Vec3{1, 2, 3.0001f}).add(Color{1, 0, 0, 1}).add(true).add(7).h, base.h);
    EXPECT_NE(Fnv1a().add(Vec3{1, 2, 3}).add(Color{1, 0, 0, 1}).add(false).add(7).h, base.h);
    EXPECT_EQ(Fnv1a().add(Vec3{1, 2, 3}).add(Color{1, 0, 0, 1}).add(true).add(7).h, base.h);
}
