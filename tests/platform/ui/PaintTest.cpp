// What the painter is asked to draw: order, clips, colours and tints, sprites, mirroring, and the
// line breaking of text.

#include "UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/Text.h"

using Kind = RecordingPainter::Kind;

namespace {
// Builds small UI trees, has the UI system paint them into a recorder and checks the recorded
// commands by index. Those indexes follow the order in which a test creates its elements, since
// later siblings paint later. Each test gets a new fixture, so the recorder starts empty.
class PaintTest : public UiTest {
protected:
    Image* image(const std::string& name, Object* parent, Vec2 pos, Vec2 size, Color color = {1, 1, 1, 1}) {
        Object* o = makeRect(name, parent, pos, size);
        auto* img = o->add<Image>();
        img->color = color;
        return img;
    }
    RecordingPainter painter;
};
}  // namespace

TEST_F(PaintTest, CanvasesAndElementsPaintBackToFrontWithMasksAsClips) {
    // Created first but sorted higher, so its blue rectangle must still come last: sort order
    // decides, not creation order.
    Object* front = makeCanvas("Front", 2);
    Object* back = makeCanvas("Back", 1);
    image("F", front, {0, 0}, {10, 10}, {0, 0, 1, 1});
    image("A", back, {0, 0}, {100, 100}, {1, 0, 0, 1});
    Image* maskImage = image("M", back, {0, 0}, {50, 50}, {0, 1, 0, 1});
    // The mask sits on the green image's own object. That image is drawn before the clip is
    // pushed, and only its children fall between push and pop.
    maskImage->object().add<Mask>();
    image("Inside", &maskImage->object(), {0, 0}, {80, 80}, {1, 1, 0, 1});
    image("After", back, {0, 0}, {20, 20}, {1, 0, 1, 1});
    Image* hidden = image("Hidden", back, {0, 0}, {20, 20});
    hidden->object().setActive(false);
    ui->paint(*world, painter);

    std::vector<Kind> kinds;
    std::vector<Color> colors;
    for (const auto& c : painter.commands) {
        kinds.push_back(c.kind);
        // Clip commands are left out here, so seven kinds go with five colours.
        if (c.kind == Kind::Rect) colors.push_back(c.color);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Rect, Kind::Rect, Kind::PushClip, Kind::Rect, Kind::PopClip, Kind::Rect, Kind::Rect}));
    EXPECT_EQ(colors, (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}}));
    // A 50 px square centred on the 1080x1920 screen starts at 540 - 25 = 515 and 960 - 25 = 935.
    EXPECT_EQ(painter.commands[2].rect, (UiRect{515, 935, 50, 50}));
}

TEST_F(PaintTest, SpritesTintsAndMirroringReachTheStyle) {
    world->setScreenSize({540, 960});  // half scale: sizes in the style are screen pixels
    Object* canvas = makeCanvas("Canvas");
    Image* pill = image("Pill", canvas, {0, 0}, {400, 100});
    pill->sprite = "pill";
    pill->outlineColor = {0, 0, 0, 1};
    pill->outlineWidth = 4;
    Image* circle = image("Circle", canvas, {0, 300}, {100, 100});
    circle->sprite = "circle";
    Image* arrow = image("Arrow", canvas, {0, -300}, {100, 50});
    arrow->sprite = "icon:arrow";
    arrow->object().get<RectTransform>()->setLocalScale({-1, 1, 1});
    Image* bar = image("Bar", canvas, {0, 600}, {400, 40});
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.25f;
    auto* button = pill->object().add<Button>();
    button->pressedColor = {0.5f, 0.5f, 0.5f, 1};

    // This is the pill's centre on the halved screen. The frame that follows lets the button take
    // the press before painting.
    world->input().press({270, 480});
    frames(1);
    ui->paint(*world, painter);
    // Stops the test here on a wrong count, because the checks below index up to command 3.
    ASSERT_EQ(painter.commands.size(), 4u);
    const auto& p = painter.commands[0];
    EXPECT_EQ(p.rect, (UiRect{170, 455, 200, 50}));
    // Half the drawn height of 50, which makes the ends of the pill round.
    EXPECT_FLOAT_EQ(p.rectStyle.cornerRadius, 25);
    EXPECT_FLOAT_EQ(p.rectStyle.outlineWidth, 2);
    EXPECT_EQ(p.color, (Color{0.5f, 0.5f, 0.5f, 1})) << "pressed tint";
    EXPECT_TRUE(painter.commands[1].rectStyle.ellipse);
    // The recorded name is the sprite's without its "icon:" prefix.
    const auto* icon = painter.find("arrow");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->flipX);
    EXPECT_FALSE(icon->flipY);
    // The bar is 200x20 on screen and centred at y 480 - 300 = 180, so its top is 170; a quarter
    // of 200 leaves 50 of width.
    EXPECT_EQ(painter.commands[3].rect, (UiRect{170, 170, 50, 20})) << "a quarter filled from the left";

    world->input().release({270, 480});
    frames(1);
    // Without this, command 0 could still be the pressed pill from the first paint.
    painter.clear();
    ui->paint(*world, painter);
    EXPECT_EQ(painter.commands[0].color, button->highlightedColor) << "the pointer rests over it";
}

TEST_F(PaintTest, TextIsScaledAlignedAndBroken) {
    world->setScreenSize({540, 960});
    Object* canvas = makeCanvas("Canvas");
    Object* o = makeRect("Label", canvas, {0, 0}, {200, 100});
    auto* t = o->add<Text>();
    t->text = "one two three";
    t->fontSize = 40;  // 20 px on screen, 10 px per character with the recording painter
    t->alignment = TextAlign::TopRight;
    t->color = {1, 0, 0, 0.5f};
    ui->paint(*world, painter);
    ASSERT_EQ(painter.count(Kind::Text), 1u);
    const auto& c = painter.commands[0];
    // Ten characters fit on a line: "one two" takes 70 px, while adding " three" would need 130.
    // Both lines travel in one command, joined by a newline.
    EXPECT_EQ(c.text, "one two\nthree");  // the box is 100 px wide on screen
    EXPECT_FLOAT_EQ(c.textStyle.size, 20);
    EXPECT_EQ(c.textStyle.align, TextAlign::TopRight);
    EXPECT_EQ(c.color, (Color{1, 0, 0, 0.5f}));
}

// One call of the line breaker: the box in pixels, the wrapping and overflow choices, and the
// expected lines joined by newlines.
struct BreakCase {
    const char* text;
    float width, height;
    bool wrap;
    TextOverflow overflow;
    const char* lines;
};

// Width counts characters, not bytes: three two-byte letters in 10 px break after the second. A
// break at a space drops the whole run of spaces, while a word wider than the box is split. With
// "a b c d" in 15x12, one line of three characters fits: truncating gives "a b", but an ellipsis
// needs room of its own and leaves "a" plus the mark, with no space between. Truncating an
// unwrapped line does keep its trailing space, as in "hello ".
TEST(TextLines, BreakAndShortenAsAsked) {
    // Size 10: 5 px per character, 12 px per line.
    const BreakCase cases[] = {
        {"hello world", 100, 100, true, TextOverflow::Overflow, "hello world"},
        {"hello world", 30, 100, true, TextOverflow::Overflow, "hello\nworld"},
        {"hello   world", 30, 100, true, TextOverflow::Overflow, "hello\nworld"},
        {"hello world", 30, 100, false, TextOverflow::Overflow, "hello world"},
        {"hello world", 30, 100, false, TextOverflow::Ellipsis, "hello\xE2\x80\xA6"},
        {"hello world", 30, 100, false, TextOverflow::Truncate, "hello "},
        {"a b c d", 15, 24, true, TextOverflow::Ellipsis, "a b\nc d"},
        {"a b c d", 15, 12, true, TextOverflow::Ellipsis, "a\xE2\x80\xA6"},
        {"a b c d", 15, 12, true, TextOverflow::Truncate, "a b"},
        {"a b c d", 15, 1, true, TextOverflow::Truncate, "a b"},  // at least one line
        {"abcdefgh", 15, 100, true, TextOverflow::Overflow, "abc\ndef\ngh"},
        {"line1\n\nline2", 100, 100, false, TextOverflow::Overflow, "line1\n\nline2"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 10, 100, true, TextOverflow::Overflow, "\xC3\xA9\xC3\xA9\n\xC3\xA9"},
        {"", 10, 10, true, TextOverflow::Ellipsis, ""},
    };
    // Supplies the fixed character widths that the expected breaks rely on.
    RecordingPainter measure;
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.width << "x" << c.height);
        EXPECT_EQ(breakTextLines(c.text, 10, false, c.width, c.height, c.wrap, c.overflow, measure), c.lines);
    }
}
