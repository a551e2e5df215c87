// Keyboard navigation: Tab order, arrows by position, activation, sliders taking their arrows,
// the topmost canvas only, and the focused widget drawn highlighted.

#include "UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/Slider.h"

namespace {
class KeyboardTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        probe = world->createObject("Probe")->add<UiProbe>();
        canvas = makeCanvas("Canvas");
        // A 2x2 grid, declared in reading order, and a slider below it.
        a = button("A", {-200, 200});
        b = button("B", {200, 200});
        c = button("C", {-200, -200});
        d = button("D", {200, -200});
        Object* s = makeRect("S", canvas, {0, -600}, {600, 60});
        s->add<Image>();
        slider = s->add<Slider>();
        slider->setMaxValue(10);
        slider->setWholeNumbers(true);
        frames(1);
    }
    Button* button(const std::string& name, Vec2 pos) {
        Object* o = makeRect(name, canvas, pos, {200, 200});
        o->add<Image>();
        auto* btn = o->add<Button>();
        EventBinding bind;
        bind.target = Ref<Component>(probe);
        bind.handler = probe->type()->handler("Named");
        bind.arg.value = name;
        btn->onClick.bindings.push_back(bind);
        return btn;
    }
    /// One frame with a key.
    void key(bool Input::*flag) {
        world->input().*flag = true;
        frames(1);
    }
    Selectable* focus() const { return ui->focused(); }

    UiProbe* probe = nullptr;
    Object* canvas = nullptr;
    Button *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    Slider* slider = nullptr;
};
}  // namespace

TEST_F(KeyboardTest, TabCyclesInHierarchyOrderAndSkipsWhatCannotBeUsed) {
    EXPECT_EQ(focus(), nullptr);
    key(&Input::focusNext);
    EXPECT_EQ(focus(), a);
    key(&Input::focusNext);
    EXPECT_EQ(focus(), b);
    c->interactable = false;
    key(&Input::focusNext);
    EXPECT_EQ(focus(), d);
    key(&Input::focusNext);
    EXPECT_EQ(focus(), slider);
    key(&Input::focusNext);
    EXPECT_EQ(focus(), a);
    key(&Input::focusPrev);
    EXPECT_EQ(focus(), slider);
    // A focused widget that is hidden loses the focus.
    slider->object().setActive(false);
    frames(1);
    EXPECT_EQ(focus(), nullptr);
}

TEST_F(KeyboardTest, ArrowsMoveByPositionAndActivateClicks) {
    key(&Input::arrowRight);  // nothing focused yet: the first widget
    EXPECT_EQ(focus(), a);
    key(&Input::arrowRight);
    EXPECT_EQ(focus(), b);
    key(&Input::arrowDown);
    EXPECT_EQ(focus(), d);
    key(&Input::arrowLeft);
    EXPECT_EQ(focus(), c);
    key(&Input::arrowLeft);  // nothing further left: stays
    EXPECT_EQ(focus(), c);
    key(&Input::activate);
    EXPECT_EQ(probe->names, std::vector<std::string>{"C"});

    // The slider takes the arrows along its axis; up and down still move the focus.
    key(&Input::arrowDown);
    ASSERT_EQ(focus(), slider);
    key(&Input::arrowRight);
    key(&Input::arrowRight);
    key(&Input::arrowLeft);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(focus(), slider);
    key(&Input::arrowUp);
    EXPECT_TRUE(focus() == c || focus() == d);

    // A press with the pointer ends keyboard focus.
    world->input().press({1, 1});
    frames(1);
    world->input().release({1, 1});
    frames(1);
    EXPECT_EQ(focus(), nullptr);
}

TEST_F(KeyboardTest, OnlyTheTopmostCanvasWithWidgetsIsNavigated) {
    Object* dialog = makeCanvas("Dialog", 5);
    Object* ok = makeRect("Ok", dialog, {0, 0}, {300, 120});
    ok->add<Image>();
    auto* okButton = ok->add<Button>();
    frames(1);
    key(&Input::focusNext);
    EXPECT_EQ(focus(), okButton);
    key(&Input::focusNext);
    EXPECT_EQ(focus(), okButton);
    dialog->setActive(false);
    key(&Input::focusNext);
    EXPECT_EQ(focus(), a);
}

TEST_F(KeyboardTest, FocusedWidgetIsDrawnHighlighted) {
    a->highlightedColor = {1, 0, 0, 1};
    key(&Input::focusNext);
    RecordingPainter painter;
    ui->paint(*world, painter);
    ASSERT_GE(painter.commands.size(), 2u);
    // Commands: the canvas has no image; A is the first rectangle, B the second.
    EXPECT_EQ(painter.commands[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(painter.commands[1].color, (Color{1, 1, 1, 1}));
}
