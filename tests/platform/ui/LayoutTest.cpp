// Rectangle layout: anchors, pivots, sizes and scale against the canvas at two window sizes, the
// canvas scale rule, screen/local conversion, and the stale-tracking that keeps unchanged passes cheap.

#include <cmath>

#include "UiTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"

namespace {
// Compares within an absolute tolerance of 1e-3, since the values come from float scaling. EXPECT
// rather than ASSERT lets one failing call report all four components. Failures point at these
// lines, not at the caller, so a loop over cases needs a SCOPED_TRACE to tell which case failed.
void expectRect(const UiRect& got, const UiRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.w, want.w, 1e-3f);
    EXPECT_NEAR(got.h, want.h, 1e-3f);
}
}  // namespace

struct AnchorCase {
    const char* what;
    // Size is added to the span between the anchors, so it is the full size when they coincide and
    // a margin when they differ: -100 across a 1000 wide canvas gives 900. The pivot is the point
    // of the rectangle that pos places, measured from the anchors.
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    UiRect tall;   // canvas rect on the 1000x2000 canvas
    UiRect taller; // on the 1000x3000 canvas (a narrower window, scaled by width)
};

// Worked case "top bar" on the 1000x2000 canvas: the anchors span the full width, so w is 1000 +
// 0. The pivot is the top edge, placed 50 below the canvas top at 1950, and a height of 120 puts
// the bottom at 1830.
TEST_F(UiTest, RectsFollowAnchorsAndPivotAtTwoWindowSizes) {
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 950, 200, 100}, {400, 1450, 200, 100}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {10, 20, 200, 100}, {10, 20, 200, 100}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {790, 1880, 200, 100}, {790, 2880, 200, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 900, 1800}, {50, 100, 900, 2800}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 120}, {0, 1830, 1000, 120}, {0, 2830, 1000, 120}},
        {"half width, left pivot", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {0, 0}, {0, 100}, {250, 950, 500, 100}, {250, 1450, 500, 100}},
    };
    Object* canvas = makeCanvas("Canvas", 0, {1000, 2000}, 0);  // scaled by width
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        Object* o = makeRect(c.what, canvas, c.pos, c.size);
        auto* rt = o->get<RectTransform>();
        rt->setAnchors(c.anchorMin, c.anchorMax);
        rt->setPivot(c.pivot);
        world->setScreenSize({1000, 2000});
        expectRect(rt->canvasRect(), c.tall);
        // Canvas rectangles grow upwards from the bottom-left, screen rectangles downwards from
        // the top-left, so y is flipped through the top edge. For "top right" that is 2000 - 1880
        // - 100 = 20.
        expectRect(rt->screenRect(), {c.tall.x, 2000 - c.tall.y - c.tall.h, c.tall.w, c.tall.h});
        // Matching by width gives a scale of 500 / 1000 = 0.5, hence a canvas 1500 / 0.5 = 3000
        // units high. The same rectangle is read again without a frame in between, so it must
        // notice the new window size by itself.
        world->setScreenSize({500, 1500});
        expectRect(rt->canvasRect(), c.taller);
        expectRect(rt->screenRect(), {c.taller.x * 0.5f, 1500 - (c.taller.y + c.taller.h) * 0.5f, c.taller.w * 0.5f, c.taller.h * 0.5f});
        o->destroy();
    }
}

TEST_F(UiTest, ChildrenLayOutInTheirParentsScaledSpace) {
    Object* canvas = makeCanvas("Canvas", 0, {1080, 1920});
    Object* parent = makeRect("Parent", canvas, {100, 100}, {400, 200});
    auto* prt = parent->get<RectTransform>();
    prt->setAnchors({0, 0}, {0, 0});
    prt->setPivot({0, 0});
    prt->setLocalScale({2, 2, 1});
    Object* child = makeRect("Child", parent, {10, 0}, {50, 50});
    auto* crt = child->get<RectTransform>();

    // The child is centred in its parent: 200 + 10 - 25 = 185 across and 100 - 25 = 75 up in the
    // parent's units. The parent's scale of 2 and its corner at 100,100 turn that into 470,250,
    // with the 50 unit sides doubled.
    expectRect(crt->canvasRect(), {470, 250, 100, 100});
    EXPECT_EQ(crt->rect().w, 50);  // own units stay unscaled
    EXPECT_EQ(crt->parentRect(), prt);
    EXPECT_EQ(crt->canvas(), canvas->get<Canvas>());

    // Mirroring: the rectangle stays in place, drawn flipped.
    crt->setLocalScale({-1, 1, 1});
    expectRect(crt->canvasRect(), {470, 250, 100, 100});
    EXPECT_TRUE(crt->mirroredX());
    EXPECT_FALSE(crt->mirroredY());

    // Positions in canvas and parent space move the anchored position.
    crt->setPosition({620, 300, 0});
    // Undoing the parent's offset and scale gives (620 - 100) / 2 = 260 in parent space. The
    // anchored position counts from the anchor at the parent's centre, 200, which leaves 60.
    EXPECT_NEAR(crt->anchoredPosition().x, 60, 1e-4f);
    EXPECT_NEAR(crt->localPosition().x, 260, 1e-4f);
    crt->setLocalPosition({200, 100, 0});
    EXPECT_NEAR(crt->anchoredPosition().x, 0, 1e-4f);
    // The way back: 100 + 200 * 2 = 500.
    EXPECT_NEAR(crt->position().x, 500, 1e-4f);
}

struct ScaleCase {
    Vec2 screen;
    float match, scale;
};

// The blend is geometric, not a plain average: width ratio to the power (1 - match) times height
// ratio to the power match. For 1080x960 at match 0.5 the ratios 1 and 0.5 give sqrt(0.5), about
// 0.707, where an average would give 0.75. When both ratios are equal, match has no effect.
TEST_F(UiTest, CanvasScaleBlendsWidthAndHeight) {
    auto* canvas = makeCanvas("Canvas", 0, {1080, 1920})->get<Canvas>();
    const ScaleCase cases[] = {{{1080, 1920}, 0.5f, 1},   {{540, 960}, 0.3f, 0.5f}, {{1080, 960}, 0, 1},
                               {{1080, 960}, 1, 0.5f},    {{1080, 960}, 0.5f, std::sqrt(0.5f)}, {{2160, 1920}, 0.5f, std::sqrt(2.0f)}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        world->setScreenSize(c.screen);
        canvas->match = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        // The canvas size is the window measured in canvas units. The tolerance is wider than for
        // the scale because these values run to a thousand and more.
        EXPECT_NEAR(canvas->size().x, c.screen.x / c.scale, 1e-2f);
    }
}

// The screen point is in window pixels with y downwards; the local point is in the rectangle's
// units with y upwards, counted from its pivot.
struct LocalCase {
    Vec2 screenSize, screen, local;
};

TEST_F(UiTest, ScreenPointsConvertToTheRectsOwnSpace) {
    // A 200x200 pad pivoted at its bottom-left corner, like the joystick's background.
    Object* canvas = makeCanvas("Canvas", 0, {1000, 2000}, 0);
    auto* pad = makeRect("Pad", canvas, {100, 100}, {200, 200})->get<RectTransform>();
    pad->setAnchors({0, 0}, {0, 0});
    pad->setPivot({0, 0});
    // Fourth case traced: at half size the scale is 0.5, so 100,900 becomes 100 / 0.5 = 200 across
    // and (1000 - 900) / 0.5 = 200 up. Taking off the pivot at 100,100 leaves 100,100.
    const LocalCase cases[] = {
        {{1000, 2000}, {200, 1800}, {100, 100}},  // centre
        {{1000, 2000}, {300, 1700}, {200, 200}},  // top right
        {{1000, 2000}, {50, 1950}, {-50, -50}},   // outside, below left
        {{500, 1000}, {100, 900}, {100, 100}},    // centre at half the window size
        {{500, 1000}, {150, 850}, {200, 200}},
    };
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y << " on " << c.screenSize.x);
        world->setScreenSize(c.screenSize);
        Vec2 local;
        ASSERT_TRUE(pad->screenPointToLocal(c.screen, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
        // The round trip checks that both conversions use the same scale, flip and pivot.
        Vec2 back = pad->localToScreen(local);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    }
    // A scaled rectangle reports its own, unscaled units; a flat one cannot convert.
    world->setScreenSize({1000, 2000});
    pad->setLocalScale({2, 2, 1});
    Vec2 local;
    ASSERT_TRUE(pad->screenPointToLocal({300, 1700}, local));
    // The point lies 200 canvas units right of the pivot, which is 100 of the pad's own units at
    // scale 2.
    EXPECT_NEAR(local.x, 100, 1e-3f);
    pad->setLocalScale({0, 1, 1});
    // A zero scale has no inverse. The marker value shows that a failed conversion leaves the
    // output argument untouched.
    local = {7, 7};
    EXPECT_FALSE(pad->screenPointToLocal({300, 1700}, local));
    EXPECT_EQ(local, (Vec2{7, 7}));
    // Not under a canvas: nothing to convert against.
    auto* loose = world->createObject("Loose")->add<RectTransform>();
    EXPECT_FALSE(loose->screenPointToLocal({1, 1}, local));
}

TEST_F(UiTest, ChangesReachDescendantsAndUnchangedPassesStayStale) {
    Object* canvas = makeCanvas("Canvas");
    Object* panel = makeRect("Panel", canvas, {0, 0}, {400, 400});
    Object* a = makeRect("A", panel, {0, 0}, {100, 100});
    Object* other = makeRect("Other", canvas, {300, 0}, {200, 200});
    auto* art = a->get<RectTransform>();
    frames(2);

    // Taken after two frames so that the work of first setting up the rectangles is not counted.
    uint64_t epoch = RectTransform::layoutEpoch();
    frames(3);
    ui->layout(*world);
    EXPECT_EQ(RectTransform::layoutEpoch(), epoch) << "a frame with nothing changed must not mark rectangles stale";

    panel->get<RectTransform>()->setAnchoredPosition({-100, 50});
    // No frame runs between the change and this read, so the getter itself must bring a stale
    // rectangle up to date. The panel's centre moves from 540,960 to 440,910 on screen, and A's
    // corner lies 50 before that on both axes.
    expectRect(art->screenRect(), {390, 860, 100, 100});
    // Re-parenting is seen through the object's transform version.
    a->setParent(other, false);
    expectRect(art->screenRect(), {790, 910, 100, 100});
    // So is a new window size.
    world->setScreenSize({540, 960});
    // Both window sides halve, so the scale is 0.5 whatever the match value, and the previous
    // rectangle halves throughout.
    expectRect(art->screenRect(), {395, 455, 50, 50});
    // Setting a value it already has is not a change.
    epoch = RectTransform::layoutEpoch();
    // These repeat the values the rectangle already holds. Setters have to compare before marking
    // anything stale, or code that sets the same layout every frame would force a fresh layout
    // each time.
    art->setSize({100, 100});
    art->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_EQ(RectTransform::layoutEpoch(), epoch);
}

TEST_F(UiTest, ChangeAboveReachesRectsBelowThatWereNotReadBetween) {
    Object* canvas = makeCanvas("Canvas");
    Object* panel = makeRect("Panel", canvas, {0, 0}, {400, 400});
    Object* plain = world->createObject("Plain", panel);  // no rectangle: the leaf lays out in the panel
    auto* leaf = makeRect("Leaf", plain, {0, 0}, {100, 100})->get<RectTransform>();
    auto* sibling = makeRect("Sibling", canvas, {300, 0}, {200, 200})->get<RectTransform>();
    frames(2);
    expectRect(leaf->screenRect(), {490, 910, 100, 100});

    // Only the leaf is read after its grandparent grows; the rectangle beside the panel keeps its place.
    panel->get<RectTransform>()->setLocalScale({2, 2, 1});
    // The change has to pass through the object without a rectangle. The leaf doubles around the
    // panel's centre at 540,960, so its corner is 100 before it on both axes.
    expectRect(leaf->screenRect(), {440, 860, 200, 200});
    expectRect(sibling->screenRect(), {740, 860, 200, 200});
    // A rectangle given to the object in between becomes the leaf's parent.
    auto* between = plain->add<RectTransform>();
    between->setAnchoredPosition({50, 0});
    frames(1);
    // The 50 unit shift happens inside the panel scaled by 2, so it moves the leaf by 100 on
    // screen, from 440 to 540.
    expectRect(leaf->screenRect(), {540, 860, 200, 200});
}

TEST_F(UiTest, ElementMovedToAnotherCanvasIsHitThere) {
    Object* below = makeCanvas("Below", 0);
    Object* above = makeCanvas("Above", 1);
    Object* moved = makeRect("Moved", below, {0, 0}, {100, 100});
    moved->add<Image>();
    makeRect("Cover", above, {0, 0}, {100, 100})->add<Image>();
    // Running frames first means the element has already been handled under its old canvas, so the
    // later hit depends on the move being noticed.
    frames(2);
    EXPECT_EQ(ui->raycast(*world, {540, 960}), world->find("Above/Cover"));
    moved->setParent(above, false);  // the last child of the top canvas: drawn and hit first
    frames(1);
    EXPECT_EQ(ui->raycast(*world, {540, 960}), moved);
}

TEST_F(UiTest, ColumnStacksShownChildrenAndFitsItsHeight) {
    Object* canvas = makeCanvas("Canvas");
    Object* list = makeRect("List", canvas, {0, 0}, {300, 10});
    auto* group = list->add<LayoutGroup>();
    group->spacing = 10;
    group->paddingTop = 5;
    group->paddingBottom = 7;
    group->fitContent = true;
    Object* a = makeRect("A", list, {0, 0}, {300, 100});
    Object* b = makeRect("B", list, {0, 0}, {300, 50});
    Object* c = makeRect("C", list, {0, 0}, {300, 80});
    frames(1);
    auto* lrt = list->get<RectTransform>();
    // Comes to 262: spacing goes between children only, so three children have two gaps. The
    // starting height of 10 is replaced.
    EXPECT_FLOAT_EQ(lrt->size().y, 5 + 100 + 10 + 50 + 10 + 80 + 7);
    // The list is pivoted at its centre, so fitting moves its top edge too. The top is therefore
    // read back, here and again after a child is hidden.
    float top = lrt->canvasRect().y + lrt->canvasRect().h;
    EXPECT_NEAR(a->get<RectTransform>()->canvasRect().y + 100, top - 5, 1e-3f);
    EXPECT_NEAR(c->get<RectTransform>()->canvasRect().y, top - 5 - 100 - 10 - 50 - 10 - 80, 1e-3f);

    b->setActive(false);
    frames(1);
    // Hiding the middle child removes its height and one gap: 262 - 50 - 10 = 202.
    EXPECT_FLOAT_EQ(lrt->size().y, 5 + 100 + 10 + 80 + 7);
    top = lrt->canvasRect().y + lrt->canvasRect().h;
    EXPECT_NEAR(c->get<RectTransform>()->canvasRect().y + 80, top - 5 - 100 - 10, 1e-3f);
}

TEST_F(UiTest, SpawnedCopyKeepsItsLayoutAndJoinsTheCanvas) {
    Object* canvas = makeCanvas("Canvas");
    Object* original = makeRect("Card", canvas, {-300, 200}, {200, 120});
    auto* ort = original->get<RectTransform>();
    ort->setAnchors({0, 1}, {0, 1});
    ort->setPivot({0, 1});
    ort->setLocalScale({-1, 1, 1});
    original->add<Image>()->sprite = "panel";
    frames(1);
    Object* copy = world->spawn(*original, canvas);
    auto* crt = copy->get<RectTransform>();
    // Moving the copy must not depend on the original, whose pivot 300 units left of the canvas
    // keeps its 200 unit width out of view. A hit below can therefore only be the copy.
    crt->setAnchoredPosition({400, -500});
    frames(1);
    EXPECT_EQ(crt->size(), ort->size());
    EXPECT_EQ(crt->pivot(), ort->pivot());
    EXPECT_TRUE(crt->mirroredX());
    // Asking for the centre avoids working out on which side of the pivot the mirrored rectangle
    // lies.
    EXPECT_EQ(ui->raycast(*world, crt->screenCenter()), copy);
}
