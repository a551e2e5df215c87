/*
 * Checks that the bar, slider, number and colour of the power meter agree with the aim, and that a
 * separate power slider can aim too. A held drag sets the target's z, from which the bar takes its
 * length and depth; the slider and number then follow the length. As these pass values on in
 * separate frame steps, the helpers run several frames before anything is compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "throw/ChangeColorOnScale.h"
#include "throw/Lock.h"
#include "throw/PlayerController.h"
#include "throw/ScalePower.h"
#include "throw/Shoot.h"
#include "throw/powerBar.h"

namespace {
class PowerMeter : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadText(readFixture("fixtures/throw/power.json"), "power.json");
        frames(1);
    }
    Lock& lock() { return *Lock::instance.get(); }
    Object& bar() { return *world->find("Meter/Bar"); }
    float sliderValue() { return world->find("Canvas/PowerSlider")->get<Slider>()->value(); }
    std::string label() { return world->find("Canvas/PowerNumber")->get<Text>()->text; }
    Slider& input() { return *world->find("Canvas/PowerInput")->get<Slider>(); }

    /// Drag frames with the pointer held over ground point z; enough for every display to settle
    /// whatever order the frame steps run in.
    void holdOver(float z) {
        for (int i = 0; i < 3; ++i) {
            lock().onPointerDrag(PointerEvent{});
            lock().target = {0, 0, z};  // what the drag frame's ray found
            frames(1);
        }
    }
    void release() {
        world->input().press({10, 10});
        world->input().release({10, 10});
        frames(2);
    }
    // At rest the slider reads 0, whereas a drag at the same shortest length of 8 reads 2.67.
    void expectAtRest() {
        EXPECT_EQ(bar().localScale(), (Vec3{2, 2, 8}));
        EXPECT_FLOAT_EQ(bar().localPosition().z, 8);
        EXPECT_FLOAT_EQ(sliderValue(), 0);
        EXPECT_EQ(label(), "0");
    }
};
}  // namespace

TEST_F(PowerMeter, NoAimShowsTheShortestBarAndZero) {
    expectAtRest();
    EXPECT_EQ(bar().localPosition().x, 1) << "only the depth is the meter's";
    EXPECT_EQ(bar().localPosition().y, 0.5f);
    EXPECT_EQ(ScalePower::instance->min, 8);
    EXPECT_EQ(ScalePower::instance->max, 12);
}

// The length is z + 2 held within 8 to 15, the depth is z held within 8 to 13, and the slider
// shows a third of the length to two decimals. For z 8 that gives length 10, depth 8 and 3.33; z
// 20 is first cut to 13, hence 15, 13 and 5.
TEST_F(PowerMeter, DragTable) {
    struct Case {
        float z;            // ground point under the pointer
        float length, depth;
        float slider;
        const char* label;  // 0 while the bar is at its shortest
    };
    for (const Case& c : {Case{-3, 8, 8, 2.67f, "0"}, {0, 8, 8, 2.67f, "0"}, {6, 8, 8, 2.67f, "0"},
                          {6.5f, 8.5f, 8, 2.83f, "2.83"}, {7, 9, 8, 3, "3"}, {8, 10, 8, 3.33f, "3.33"},
                          {10, 12, 10, 4, "4"}, {11.5f, 13.5f, 11.5f, 4.5f, "4.5"}, {13, 15, 13, 5, "5"},
                          {20, 15, 13, 5, "5"}}) {
        SCOPED_TRACE(c.z);
        holdOver(c.z);
        EXPECT_EQ(bar().localScale(), (Vec3{2, 2, c.length}));
        EXPECT_EQ(ScalePower::instance->temp, bar().localScale());
        EXPECT_FLOAT_EQ(bar().localPosition().z, c.depth);
        EXPECT_EQ(bar().localPosition().x, 1);
        EXPECT_FLOAT_EQ(sliderValue(), c.slider);
        EXPECT_EQ(label(), c.label);
        // At the shortest bar the colour position is 0; above that it must equal the power bar's
        // own value.
        EXPECT_DOUBLE_EQ(ChangeColorOnScale::instance->t, c.length <= 8 ? 0 : powerBar::instance->t);
    }
    release();
    expectAtRest();
    // The 15 comes from the last row of the table, even though the bar itself is back at 8.
    EXPECT_FLOAT_EQ(ScalePower::instance->temp.z, 15) << "the last aim's scale is kept";
}

TEST_F(PowerMeter, PowerSliderAimsAndSetsTheForceButNeverBelowTheRingsLeast) {
    Shoot& ring = *Shoot::instance.get();
    world->find("Canvas/PowerInput")->setActive(true);
    frames(1);
    EXPECT_EQ(input().minValue(), 0);
    EXPECT_EQ(input().maxValue(), 12);
    EXPECT_EQ(input().value(), 0) << "starts at 0";

    input().setValue(12);
    frames(2);
    EXPECT_FLOAT_EQ(ring.force, 12);
    EXPECT_FLOAT_EQ(lock().target.z, 12);
    EXPECT_TRUE(lock().shoot);
    EXPECT_FALSE(lock().dragging) << "the slider aims but never starts a throw";
    EXPECT_FALSE(ring.shoot);
    // The target of 12 gives a length of 12 + 2 = 14, and a third of that is 4.67.
    EXPECT_EQ(bar().localScale(), (Vec3{2, 2, 14}));
    EXPECT_FLOAT_EQ(sliderValue(), 4.67f);
    EXPECT_EQ(label(), "0") << "without a drag the number keeps what it showed";

    // Run after the ring's own clamp, the slider at its low end still hands on a usable strength.
    for (float value : {0.0f, 3.0f, 6.5f}) {
        SCOPED_TRACE(value);
        input().setValue(value);
        // Called directly with no frame after it, so the ring's own clamp has no chance to raise a
        // force that is too low. The target still gets the raw value: 3 aims at z 3 with force
        // 6.5.
        world->find("Canvas/PowerInput")->get<PlayerController>()->PowerSlider();
        EXPECT_FLOAT_EQ(ring.force, 6.5f);
        EXPECT_FLOAT_EQ(lock().target.z, value);
    }
}
