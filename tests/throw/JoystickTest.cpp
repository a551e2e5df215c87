/*
 * Feeds pointer events straight to an on-screen stick built in code and checks its direction and
 * knob, then checks the random-looking placement of two side objects. A screen point is turned
 * into the background's own coordinates, scaled to -1..1 around its centre and cut to length 1;
 * the knob shows the result at 100 units per unit of direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"
#include "throw/Left.h"
#include "throw/Right.h"
#include "throw/VirtualController.h"

namespace {
class Joystick : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world->setScreenSize({1080, 1920});
        Object* canvas = world->createObject("Canvas");
        canvas->add<RectTransform>();
        canvas->add<Canvas>();
        bg = world->createObject("Bg", canvas);
        bgRect = bg->add<RectTransform>();
        // With the pivot in the corner, local coordinates run from 0 to 300, which is what at()
        // relies on.
        bgRect->setPivot({0, 0});
        bgRect->setAnchoredPosition({0, 0});
        bgRect->setSize({300, 300});
        bg->add<Image>();
        Object* knob = world->createObject("Knob", bg);
        knobRect = knob->add<RectTransform>();
        knob->add<Image>();
        // Added last, when the background's image and the knob child are already there for it.
        stick = bg->add<VirtualController>();
        frames(1);
    }
    /// The screen point at (u, v) of the background, 0..1 on each axis.
    Vec2 at(float u, float v) { return bgRect->localToScreen({u * 300, v * 300}); }

    Object* bg = nullptr;
    RectTransform* bgRect = nullptr;
    RectTransform* knobRect = nullptr;
    VirtualController* stick = nullptr;
};

// At (1, 1) the raw direction is (1, 1) with length 1.414, so it is scaled to 0.7071 on each axis.
// At (0.75, 0.5) it is (0.5, 0), short enough to stay, and the knob sits at 50.
TEST_F(Joystick, DirectionIsClampedToOneAndTheKnobStaysWithinAThird) {
    struct Case {
        float u, v, x, y;
    };
    for (Case c : {Case{0.5f, 0.5f, 0, 0}, Case{1, 1, 0.7071f, 0.7071f}, Case{0.75f, 0.5f, 0.5f, 0},
                   Case{3, 0.5f, 1, 0}, Case{0.5f, -4, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.u << "," << c.v);
        stick->onPointerDrag(PointerEvent{at(c.u, c.v), {}, at(c.u, c.v)});
        EXPECT_NEAR(stick->InputDirection.x, c.x, 1e-3);
        EXPECT_NEAR(stick->InputDirection.y, c.y, 1e-3);
        EXPECT_NEAR(knobRect->anchoredPosition().x, c.x * 100, 0.1);
        EXPECT_NEAR(knobRect->anchoredPosition().y, c.y * 100, 0.1);
    }
    stick->onPointerUp(PointerEvent{});
    EXPECT_EQ(stick->InputDirection.x, 0);
    EXPECT_EQ(stick->InputDirection.y, 0);
    EXPECT_EQ(knobRect->anchoredPosition().x, 0);
}

// A zero scale squeezes the background into one point, so no screen point can be mapped back into
// it. The drag must then keep the direction (1, 0) left by the press.
TEST_F(Joystick, APointThatCannotBeProjectedChangesNothing) {
    stick->onPointerDown(PointerEvent{at(1, 0.5f), {}, at(1, 0.5f)});
    bgRect->setLocalScale({0, 0, 1});
    stick->onPointerDrag(PointerEvent{at(0, 0), {}, at(0, 0)});
    EXPECT_NEAR(stick->InputDirection.x, 1, 1e-4);
    EXPECT_NEAR(knobRect->anchoredPosition().x, 100, 0.1);
}

TEST_F(Joystick, PlacementStaysOnItsSideOnEveryActivation) {
    Object* l = world->createObject("L");
    l->add<Left>();
    Object* r = world->createObject("R");
    r->add<Right>();
    for (int i = 0; i < 200; ++i) {
        // Switching off first makes each switching on a real activation, and the many rounds give
        // a rare position outside the bounds a chance to show up.
        l->setActive(false), l->setActive(true), r->setActive(false), r->setActive(true);
        Vec3 lp = l->localPosition(), rp = r->localPosition();
        ASSERT_TRUE(lp.x >= -120 && lp.x <= -81 && lp.y >= 0 && lp.y <= 99) << lp.x << "," << lp.y;
        ASSERT_TRUE(rp.x >= 80 && rp.x <= 119 && rp.y <= 0 && rp.y >= -99) << rp.x << "," << rp.y;
    }
}
}  // namespace
