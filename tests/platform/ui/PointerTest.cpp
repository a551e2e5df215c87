// Pointer routing: the topmost raycast target across canvases and siblings gets the press, masks
// clip hits, game components on UI elements get press/drag/release, presses on interactive UI do
// not reach 3D objects, and scroll views clamp and take drags from the items they hold.

#include "UiTest.h"
#include "platform/core/Camera.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {
class PointerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        probe = world->createObject("Probe")->add<UiProbe>();
    }
    /// A 200x200 button at `pos` whose click names `name` on the probe.
    Object* button(const std::string& name, Object* parent, Vec2 pos) {
        Object* o = makeRect(name, parent, pos, {200, 200});
        o->add<Image>();
        auto* b = o->add<Button>();
        EventBinding bind;
        bind.target = Ref<Component>(probe);
        bind.handler = probe->type()->handler("Named");
        bind.arg.value = name;
        b->onClick.bindings.push_back(bind);
        return o;
    }
    void tap(Vec2 p) {
        world->input().press(p);
        frames(1);
        world->input().release(p);
        frames(1);
    }
    UiProbe* probe = nullptr;
};
}  // namespace

TEST_F(PointerTest, TopmostTargetTakesThePress) {
    struct Case {
        const char* what;
        std::vector<std::string> clicked;
    };
    // Two canvases overlap at the centre; the one declared first sorts higher.
    Object* high = makeCanvas("High", 1);
    Object* low = makeCanvas("Low", 0);
    button("low", low, {0, 0});
    button("high", high, {0, 0});
    tap(screenAt({0, 0}));
    EXPECT_EQ(probe->names, std::vector<std::string>{"high"});

    // Equal sort order: the later canvas is on top.
    high->get<Canvas>()->sortOrder = 0;
    probe->names.clear();
    tap(screenAt({0, 0}));
    EXPECT_EQ(probe->names, std::vector<std::string>{"low"});

    // Within a canvas the later sibling is on top, and a hidden one is not there at all.
    Object* top = button("later sibling", low, {50, 0});
    probe->names.clear();
    tap(screenAt({50, 0}));
    top->setActive(false);
    tap(screenAt({50, 0}));
    EXPECT_EQ(probe->names, (std::vector<std::string>{"later sibling", "low"}));

    // A plain raycast image on top blocks what is under it, without taking the press from 3D.
    Object* cover = makeRect("Cover", low, {0, 0}, {100, 100});
    cover->add<Image>();
    probe->names.clear();
    probe->pressTaken.clear();
    tap(screenAt({0, 0}));
    EXPECT_TRUE(probe->names.empty());
    EXPECT_EQ(probe->pressTaken, std::vector<bool>{false});
    // Unless it does not catch the pointer.
    cover->get<Image>()->raycastTarget = false;
    tap(screenAt({0, 0}));
    EXPECT_EQ(probe->names, std::vector<std::string>{"low"});
}

TEST_F(PointerTest, MasksClipHits) {
    Object* canvas = makeCanvas("Canvas");
    Object* view = makeRect("View", canvas, {0, 0}, {300, 300});
    view->add<Mask>();
    button("half hidden", view, {200, 0});  // spans x 100..300, the mask ends at 150
    tap(screenAt({120, 0}));
    tap(screenAt({250, 0}));
    EXPECT_EQ(probe->names, std::vector<std::string>{"half hidden"});
    EXPECT_EQ(ui->raycast(*world, screenAt({250, 0})), nullptr);
}

TEST_F(PointerTest, GameComponentOnAnElementGetsPressDragAndRelease) {
    Object* canvas = makeCanvas("Canvas");
    Object* pad = makeRect("Pad", canvas, {0, 0}, {300, 300});
    pad->add<Image>();
    auto* stick = pad->add<PointerProbe>();
    Object* knob = makeRect("Knob", pad, {0, 0}, {100, 100});
    knob->add<Image>();  // a press on the knob reaches the pad's component

    Input& in = world->input();
    in.press(screenAt({10, 0}));
    frames(1);
    EXPECT_EQ(stick->downs, 1);
    EXPECT_EQ(probe->pressTaken, std::vector<bool>{true});
    frames(2);  // held without moving: no drag
    EXPECT_EQ(stick->drags, 0);
    in.move(screenAt({40, 0}));
    frames(1);
    in.move(screenAt({900, 0}));  // far outside: the press that began on it keeps its drags
    frames(1);
    EXPECT_EQ(stick->drags, 2);
    EXPECT_EQ(stick->last, screenAt({900, 0}));
    in.release(screenAt({900, 0}));
    frames(1);
    EXPECT_EQ(stick->ups, 1);
    EXPECT_EQ(stick->downs, 1);
}

TEST_F(PointerTest, InteractivePressDoesNotReachTheSceneBehind) {
    struct Case {
        const char* what;
        Vec2 at;
        bool taken;
    };
    Object* canvas = makeCanvas("Canvas");
    button("play", canvas, {0, 0});
    Object* label = makeRect("Label", canvas, {0, 400}, {400, 100});
    label->add<Text>()->text = "Score";
    Object* panel = makeRect("Panel", canvas, {0, -400}, {400, 100});
    panel->add<Image>();
    const Case cases[] = {
        {"button", screenAt({0, 0}), true},
        {"label (not a raycast target)", screenAt({0, 400}), false},
        {"plain image", screenAt({0, -400}), false},
        {"nothing", screenAt({400, 800}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->pressTaken.clear();
        tap(c.at);
        EXPECT_EQ(probe->pressTaken, std::vector<bool>{c.taken});
    }
    // A widget that cannot be used still stands in front of the scene.
    canvas->findChild("play")->get<Button>()->interactable = false;
    probe->pressTaken.clear();
    tap(screenAt({0, 0}));
    EXPECT_EQ(probe->pressTaken, std::vector<bool>{true});
}

TEST_F(PointerTest, ElementsDestroyedDuringAPressAreForgotten) {
    Object* canvas = makeCanvas("Canvas");
    Object* pad = makeRect("Pad", canvas, {0, 0}, {300, 300});
    pad->add<Image>();
    pad->add<PointerProbe>();
    Input& in = world->input();
    in.press(screenAt({0, 0}));
    frames(1);
    EXPECT_EQ(ui->pressedObject(), pad);
    pad->destroy();
    in.move(screenAt({50, 0}));
    frames(2);
    in.release(screenAt({50, 0}));
    frames(1);
    EXPECT_EQ(ui->pressedObject(), nullptr);
    EXPECT_EQ(ui->raycast(*world, screenAt({0, 0})), nullptr);
    // The next element there works as usual.
    button("next", canvas, {0, 0});
    tap(screenAt({0, 0}));
    EXPECT_EQ(probe->names, std::vector<std::string>{"next"});
}

TEST_F(PointerTest, PressOnAButtonNeverReachesTheObjectBehindIt) {
    // The UI system was installed first (as installSystems does), the 3D pointer routing after it.
    world->ownSystem(std::make_unique<PhysicsSystem>());
    Object* eye = world->createObject("Camera");
    eye->setPosition({0, 0, -10});
    eye->add<Camera>();
    Object* box = world->createObject("Box");
    box->add<BoxCollider>()->size = {2, 2, 2};
    auto* behind = box->add<PointerProbe>();
    Object* canvas = makeCanvas("Canvas");
    button("play", canvas, {0, 0});  // 200 px square over the middle of the box (about 330 px wide)
    frames(1);

    tap(screenAt({0, 0}));
    EXPECT_EQ(probe->names, std::vector<std::string>{"play"});
    EXPECT_EQ(behind->downs, 0);
    EXPECT_EQ(behind->ups, 0);
    // Beside the button the box is pressed as usual.
    tap(screenAt({130, 0}));
    EXPECT_EQ(behind->downs, 1);
    EXPECT_EQ(probe->pressTaken, (std::vector<bool>{true, false}));
}

namespace {
/// A 400x400 masked viewport at the canvas centre holding a 1200-high list pinned at its top.
class ScrollTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        Object* canvas = makeCanvas("Canvas");
        Object* viewObject = makeRect("View", canvas, {0, 0}, {400, 400});
        viewObject->add<Image>();
        viewObject->add<Mask>();
        scroll = viewObject->add<ScrollRect>();
        scroll->horizontal = false;
        scroll->inertia = false;
        Object* list = world->createObject("List", viewObject);
        content = list->add<RectTransform>();
        content->setAnchors({0, 1}, {1, 1});
        content->setPivot({0.5f, 1});
        content->setSize({0, 1200});
        scroll->content = content;
        Object* item = makeRect("Item", list, {0, 0}, {300, 100});
        item->get<RectTransform>()->setAnchors({0.5f, 1}, {0.5f, 1});
        item->get<RectTransform>()->setAnchoredPosition({0, -100});  // centred 100 below the top
        item->add<Image>();
        toggle = item->add<Toggle>();
        frames(1);
    }
    void drag(Vec2 from, Vec2 to) {
        Input& in = world->input();
        in.press(from);
        frames(1);
        for (int i = 1; i <= 4; ++i) {
            in.move(from + (to - from) * (static_cast<float>(i) / 4));
            frames(1);
        }
        in.release(to);
        frames(1);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Toggle* toggle = nullptr;
};
}  // namespace

TEST_F(ScrollTest, ClampedDragStaysInsideTheBounds) {
    struct Case {
        const char* what;
        float dragUp, y;
    };
    const Case cases[] = {{"up by 300", 300, 300}, {"up past the end", 2000, 800}, {"down past the start", -3000, 0}, {"up by 150", 150, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drag(screenAt({0, -150}), screenAt({0, -150 + c.dragUp}));
        EXPECT_NEAR(content->anchoredPosition().y, c.y, 1e-3f);
        content->setAnchoredPosition({0, 0});
    }
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-5f);  // at the top
    scroll->setNormalizedPosition({0, 0});
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f);
    scroll->setNormalizedPosition({0, 0.25f});
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);
    // Content set out of bounds by code is brought back.
    scroll->setContentPosition({0, -50});
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    // A list shorter than the view rests at its top.
    content->setSize({0, 200});
    content->setAnchoredPosition({0, 120});
    frames(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(ScrollTest, ElasticStretchesPastTheEdgeAndSpringsBack) {
    scroll->movementType = ScrollMovement::Elastic;
    Input& in = world->input();
    in.press(screenAt({0, -150}));
    frames(1);
    in.move(screenAt({0, -250}));  // pull 100 down past the start
    frames(1);
    float y = content->anchoredPosition().y;
    EXPECT_LT(y, 0);
    EXPECT_GT(y, -100);
    in.release(screenAt({0, -250}));
    frames(60);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

TEST_F(ScrollTest, InertiaGlidesOnAfterAFlingWithinTheBounds) {
    scroll->inertia = true;
    drag(screenAt({0, -150}), screenAt({0, 50}));
    float released = content->anchoredPosition().y;
    frames(5);
    EXPECT_GT(content->anchoredPosition().y, released);
    frames(600);
    EXPECT_LE(content->anchoredPosition().y, 800 + 1e-3f);
    EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
}

TEST_F(ScrollTest, TheWheelOverTheViewScrollsWithinTheBounds) {
    struct Case {
        const char* what;
        Vec2 at, notches;
        float y;
    };
    const Case cases[] = {{"down two notches", {0, 0}, {0, -2}, 240},
                          {"down far past the end", {0, 0}, {0, -30}, 800},
                          {"up one from the end", {0, 100}, {0, 1}, 680},  // over the item: still the view's
                          {"up far past the start", {0, 0}, {0, 30}, 0},
                          {"outside the view", {0, 300}, {0, -2}, 0},
                          {"sideways on a vertical view", {0, 0}, {3, 0}, 0}};
    Input& in = world->input();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in.move(screenAt(c.at));
        in.wheel = c.notches;
        frames(1);
        EXPECT_NEAR(content->anchoredPosition().y, c.y, 1e-3f);
        EXPECT_EQ(in.wheel, (Vec2{0, 0}));  // one frame's turn, used once
    }
    EXPECT_FALSE(toggle->isOn());
    // A view that scrolls only sideways takes the up-down wheel as left-right.
    scroll->horizontal = true;
    scroll->vertical = false;
    content->setAnchors({0, 1}, {0, 1});
    content->setPivot({0, 1});
    content->setSize({1200, 400});
    frames(1);
    in.move(screenAt({0, 0}));
    in.wheel = {0, -1};
    frames(1);
    EXPECT_NEAR(content->anchoredPosition().x, -120, 1e-3f);
}

TEST_F(ScrollTest, DraggingAnItemScrollsInsteadOfTappingIt) {
    Vec2 item = screenAt({0, 100});  // the item's centre, inside the view's top part
    drag(item, item + Vec2{0, -60});
    EXPECT_NEAR(content->anchoredPosition().y, 60, 1e-3f);  // the list follows the finger from the press
    EXPECT_FALSE(toggle->isOn());

    // A move below the threshold is still a tap.
    content->setAnchoredPosition({0, 0});
    drag(item, item + Vec2{0, -4});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}
