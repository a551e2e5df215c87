// Buttons, toggles and sliders bound from a scene file: each event fires once per change, whether
// the change comes from the pointer, the console or code, and never for a value already held.

#include "UiTest.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

REGISTER_COMPONENT(UiProbe, handler("Clicked", &UiProbe::Clicked), handler("Named", &UiProbe::Named),
                   handler("Toggled", &UiProbe::Toggled), handler("Slid", &UiProbe::Slid));
REGISTER_COMPONENT(PointerProbe);

namespace {
class WidgetsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadText(readFixture("fixtures/ui/widgets.json"), "widgets.json");
        frames(1);
        probe = comp<UiProbe>("Probe");
        music = comp<UiProbe>("MusicProbe");
        effects = comp<UiProbe>("EffectsProbe");
        slider = comp<Slider>("Canvas/Power");
    }
    UiProbe *probe = nullptr, *music = nullptr, *effects = nullptr;
    Slider* slider = nullptr;
};

// Screen points of the fixture's widgets (one screen pixel per reference pixel).
const Vec2 kPlay = screenAt({0, 400});
const Vec2 kMusic = screenAt({-200, 100});
const Vec2 kEffects = screenAt({200, 100});
std::string at(Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
}  // namespace

TEST_F(WidgetsTest, SceneValuesLoadAndRangeComesBeforeValue) {
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(slider->maxValue(), 12);
    EXPECT_TRUE(slider->wholeNumbers());
    EXPECT_TRUE(comp<Toggle>("Canvas/Music")->isOn());
    EXPECT_FALSE(comp<Toggle>("Canvas/Effects")->isOn());
    EXPECT_EQ(comp<Text>("Canvas/Play/Label")->alignment, TextAlign::MiddleCenter);
    // Loading fired nothing.
    EXPECT_TRUE(probe->slides.empty());
    EXPECT_TRUE(music->toggles.empty());
    // The handle and fill follow the value: 3 of 12.
    EXPECT_FLOAT_EQ(rect("Canvas/Power/Fill")->anchorMax().x, 0.25f);
    EXPECT_NEAR(rect("Canvas/Power/Area/Handle")->screenCenter().x, 540 - 400 + 200, 1e-3f);
    // The check marks show the values.
    EXPECT_EQ(comp<Image>("Canvas/Music/Check")->alpha, 1);
    EXPECT_EQ(comp<Image>("Canvas/Effects/Check")->alpha, 0);
}

TEST_F(WidgetsTest, ButtonClicksOnceOnReleaseOverItself) {
    struct Case {
        const char* what;
        Vec2 pressAt, releaseAt;
        int clicks;
    };
    const Case cases[] = {
        {"tap", kPlay, kPlay, 1},
        {"tap on the label (labels let presses through)", kPlay + Vec2{150, 0}, kPlay + Vec2{150, 0}, 1},
        {"dragged off before the release", kPlay, kPlay + Vec2{0, 300}, 0},
        {"pressed elsewhere, released over it", kPlay + Vec2{0, 300}, kPlay, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->clicks = 0;
        probe->names.clear();
        run({"press " + at(c.pressAt), "drag " + at(c.releaseAt), "release " + at(c.releaseAt)});
        EXPECT_EQ(probe->clicks, c.clicks);
        EXPECT_EQ(probe->names.size(), static_cast<size_t>(c.clicks));
    }
    EXPECT_EQ(probe->names, std::vector<std::string>{});

    run({"click Canvas/Play"});
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->names, std::vector<std::string>{"play"});

    // A button that cannot be used neither clicks nor lets the console pretend it did.
    run({"set Canvas/Play#Button.interactable false", "press " + at(kPlay), "release " + at(kPlay)});
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_NE(console->execute("click Canvas/Play", 1), ScriptConsole::kOk);
}

TEST_F(WidgetsTest, ToggleFiresOncePerChangeAndTheGroupSwitchesTheOtherOff) {
    // Tapping the one that is on: a group without switch-off keeps it on and fires nothing.
    run({"press " + at(kMusic), "release " + at(kMusic)});
    EXPECT_TRUE(music->toggles.empty());

    run({"press " + at(kEffects), "release " + at(kEffects)});
    EXPECT_EQ(effects->toggles, std::vector<bool>{true});
    EXPECT_EQ(music->toggles, std::vector<bool>{false});
    EXPECT_EQ(get("Canvas/Music#Toggle.isOn"), "false");
    frames(1);
    EXPECT_EQ(comp<Image>("Canvas/Music/Check")->alpha, 0);
    EXPECT_EQ(comp<Image>("Canvas/Effects/Check")->alpha, 1);

    // The console sets the value as a tap would; the value it already has fires nothing.
    run({"set Canvas/Effects#Toggle.isOn true", "set Canvas/Music#Toggle.isOn true"});
    EXPECT_EQ(effects->toggles, (std::vector<bool>{true, false}));
    EXPECT_EQ(music->toggles, (std::vector<bool>{false, true}));

    // Code too; and a group that allows switching off lets a tap clear it.
    comp<Toggle>("Canvas/Music")->setIsOn(true);
    EXPECT_EQ(music->toggles.size(), 2u);
    comp<ToggleGroup>("Canvas/Sound")->allowSwitchOff = true;
    run({"click Canvas/Music"});
    EXPECT_EQ(music->toggles, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(comp<ToggleGroup>("Canvas/Sound")->anyOn());
}

TEST_F(WidgetsTest, SliderFiresOncePerChangeOfItsRoundedClampedValue) {
    struct Case {
        const char* text;
        float value;
        bool fires;
    };
    const Case cases[] = {{"3", 3, false}, {"7.4", 7, true}, {"7.2", 7, false}, {"6.5", 7, false},
                          {"20", 12, true}, {"-4", 0, true}, {"0", 0, false}};
    std::vector<float> fired;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        run({std::string("set Canvas/Power#Slider.value ") + c.text});
        if (c.fires) fired.push_back(c.value);
        EXPECT_EQ(slider->value(), c.value);
        EXPECT_EQ(probe->slides, fired);
    }
    EXPECT_EQ(get("Canvas/Power#Slider.value"), "0");
    // A new range that clamps the value is a change as well.
    slider->setValue(10);
    slider->setMaxValue(8);
    EXPECT_EQ(probe->slides.back(), 8);
    EXPECT_EQ(probe->slides.size(), fired.size() + 2);
}

TEST_F(WidgetsTest, SliderHandleDragsThroughThePointer) {
    Vec2 handle = rect("Canvas/Power/Area/Handle")->screenCenter();
    // Grabbed off-centre: the point under the finger stays on the handle, so no jump on press.
    Vec2 grab = handle + Vec2{20, 0};
    run({"press " + at(grab)});
    EXPECT_EQ(slider->value(), 3);
    EXPECT_TRUE(probe->slides.empty());
    // 800 px for 12 steps: 100 px is 1.5 steps, rounded up to 5; then 6.
    run({"drag " + at(grab + Vec2{100, 0}), "drag " + at(grab + Vec2{200, 0}), "drag " + at(grab + Vec2{210, 0}),
         "release " + at(grab + Vec2{210, 0})});
    EXPECT_EQ(probe->slides, (std::vector<float>{5, 6}));
    EXPECT_FLOAT_EQ(rect("Canvas/Power/Fill")->anchorMax().x, 0.5f);

    // A press beside the handle jumps the value there; past the end it holds at the maximum.
    run({"press " + at(screenAt({350, -200})), "drag " + at(screenAt({900, -200})), "release " + at(screenAt({900, -200}))});
    EXPECT_EQ(probe->slides, (std::vector<float>{5, 6, 11, 12}));
}

TEST_F(WidgetsTest, ConsoleReadsAndSetsRegisteredFields) {
    EXPECT_EQ(get("Canvas/Play/Label#Text.text"), "Play");
    run({"set Canvas/Play/Label#Text.text Go", "set Canvas/Play/Label#Text.alignment topLeft",
         "set Canvas/Play#RectTransform.size 500 200 0"});
    EXPECT_EQ(comp<Text>("Canvas/Play/Label")->text, "Go");
    EXPECT_EQ(get("Canvas/Play/Label#Text.alignment"), "topLeft");
    EXPECT_EQ(rect("Canvas/Play")->screenRect().w, 500);
    EXPECT_EQ(get("Canvas/Play#RectTransform.size"), "(500, 200, 0)");

    // An unknown name keeps the value and says what is accepted.
    run({"set Canvas/Play/Label#Text.alignment middle"});
    EXPECT_EQ(comp<Text>("Canvas/Play/Label")->alignment, TextAlign::TopLeft);
    EXPECT_TRUE(Log::contains("Canvas/Play/Label#Text.alignment: unknown value \"middle\""));
}

TEST_F(UiTest, SceneWithAnUnknownChoiceIsRefusedNamingTheField) {
    std::vector<Object*> roots;
    std::string error;
    const char* scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "alignment": "centre"}]}]}]})";
    EXPECT_FALSE(SceneLoader::build(*world, "menu.json", scene, roots, error));
    EXPECT_NE(error.find("menu.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Canvas/Title#Text.alignment: unknown value \"centre\""), std::string::npos) << error;
    EXPECT_TRUE(roots.empty());
}
