/*
 * Every easing is checked for what an animation relies on: exact values at both ends, clamping
 * outside them and a name that converts both ways. Selected points and a fine scan then pin down
 * the shapes, including how far the curves may leave the range from 0 to 1.
 */
#include <gtest/gtest.h>

#include "platform/anim/Easing.h"

namespace {
// The list is kept by hand: an easing missing here skips the end point and name checks.
constexpr Easing kAll[] = {Easing::Step,      Easing::Linear,    Easing::EaseIn,      Easing::EaseOut,     Easing::EaseInOut,
                           Easing::BackIn,    Easing::BackOut,   Easing::BackInOut,   Easing::BounceIn,    Easing::BounceOut,
                           Easing::BounceInOut, Easing::ElasticIn, Easing::ElasticOut, Easing::ElasticInOut};
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Easing e : kAll) {
        SCOPED_TRACE(std::string(easingName(e)));
        EXPECT_EQ(ease(e, 0), 0.0f);
        EXPECT_EQ(ease(e, 1), 1.0f);
        // Progress outside [0, 1] is clamped, so a late frame never overshoots the last key.
        EXPECT_EQ(ease(e, -0.5f), 0.0f);
        EXPECT_EQ(ease(e, 1.5f), 1.0f);
        // Near the ends the curves meet them (a jump there would show as a pop on the last frame).
        if (e != Easing::Step) {
            // Step is left out because it still gives 0 at 0.99 and jumps to 1 only at the end.
            EXPECT_NEAR(ease(e, 1e-4f), 0.0f, 0.01f);
            EXPECT_NEAR(ease(e, 1 - 1e-4f), 1.0f, 0.01f);
        }
    }
}

TEST(Easing, ShapesInBetween) {
    struct Case { Easing e; float t, value, tolerance; };
    // The polynomial values are cubic: 0.5 cubed is 0.125, its mirror is 1 - 0.125 = 0.875, and 4
    // * 0.25 cubed is 0.0625.
    const Case cases[] = {
        {Easing::Step, 0.99f, 0, 0},
        {Easing::Linear, 0.25f, 0.25f, 1e-6f},
        {Easing::EaseIn, 0.5f, 0.125f, 1e-6f},
        {Easing::EaseOut, 0.5f, 0.875f, 1e-6f},
        {Easing::EaseInOut, 0.5f, 0.5f, 1e-6f},
        {Easing::EaseInOut, 0.25f, 0.0625f, 1e-6f},
        {Easing::BounceOut, 1 / 2.75f, 1, 1e-5f},  // the first landing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(easingName(c.e)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(ease(c.e, c.t), c.value, c.tolerance);
    }
}

TEST(Easing, OvershootAndBounceStayWhereTheyShould) {
    // Each extreme starts at an end value of the curve, so it moves only if the curve goes beyond
    // that value.
    float backOutMax = 0, backInMin = 0, bounceMin = 1, bounceMax = 0, elasticMax = 0;
    for (int i = 1; i < 1000; ++i) {
        // Runs from 0.001 to 0.999; both ends are left out because they are checked exactly
        // elsewhere.
        float t = static_cast<float>(i) / 1000;
        backOutMax = std::max(backOutMax, ease(Easing::BackOut, t));
        backInMin = std::min(backInMin, ease(Easing::BackIn, t));
        bounceMin = std::min(bounceMin, ease(Easing::BounceOut, t));
        bounceMax = std::max(bounceMax, ease(Easing::BounceOut, t));
        elasticMax = std::max(elasticMax, ease(Easing::ElasticOut, t));
    }
    EXPECT_GT(backOutMax, 1.05f);  // shoots about 10 % past the end
    EXPECT_LT(backOutMax, 1.15f);
    EXPECT_LT(backInMin, -0.05f);  // pulls back first
    EXPECT_GE(bounceMin, 0.0f);    // a bounce never goes below the floor or above the end
    EXPECT_LE(bounceMax, 1.0f + 1e-5f);
    EXPECT_GT(elasticMax, 1.2f);
}

TEST(Easing, NamesRoundTripAndUnknownOnesAreRefused) {
    for (Easing e : kAll) {
        Easing back = Easing::Linear;
        ASSERT_TRUE(easingFromName(easingName(e), back)) << easingName(e);
        EXPECT_EQ(back, e);
        EXPECT_NE(easingNames().find(easingName(e)), std::string_view::npos);
    }
    Easing out = Easing::BackOut;
    EXPECT_FALSE(easingFromName("bouncy", out));
    // Names are case-sensitive and begin in lower case, as in "backOut". A refused name must also
    // leave the output as it was.
    EXPECT_FALSE(easingFromName("EaseIn", out));
    EXPECT_EQ(out, Easing::BackOut);
}
