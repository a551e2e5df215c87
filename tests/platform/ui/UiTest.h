#pragma once
// Shared fixture for the UI toolkit's tests: a world with the UI system, a 1080x1920 screen (one
// screen pixel per reference pixel of a 1080x1920 canvas), the script console, and two probes.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptConsole.h"
#include "platform/content/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

/// Receives UI events through scene bindings; lives on a plain object so it takes no presses.
class UiProbe : public Component {
public:
    int clicks = 0;
    std::vector<std::string> names;
    std::vector<bool> toggles;
    std::vector<float> slides;
    std::vector<bool> pressTaken;  // Input::pressTakenByUi as seen in the frames that had a press

    void Clicked() { ++clicks; }
    void Named(std::string s) { names.push_back(std::move(s)); }
    void Toggled(bool on) { toggles.push_back(on); }
    void Slid(float v) { slides.push_back(v); }
    void onFrame(float) override {
        if (world().input().pointerDown) pressTaken.push_back(world().input().pressTakenByUi);
    }
};

/// Counts pointer hooks; on a UI element it stands for a game component such as a joystick.
class PointerProbe : public Component {
public:
    int downs = 0, drags = 0, ups = 0;
    Vec2 last{};
    void onPointerDown(const PointerEvent& e) override { ++downs, last = e.position; }
    void onPointerDrag(const PointerEvent& e) override { ++drags, last = e.position; }
    void onPointerUp(const PointerEvent& e) override { ++ups, last = e.position; }
};

/// Screen point of a reference-pixel offset from the canvas centre (with the fixture's 1:1 screen).
inline Vec2 screenAt(Vec2 fromCentre) { return {540 + fromCentre.x, 960 - fromCentre.y}; }

class UiTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world->setScreenSize({1080, 1920});
        ui = world->ownSystem(std::make_unique<UiSystem>());
        console = std::make_unique<ScriptConsole>(*world, [this] { world->frame(1.0f / 60); }, out, err);
    }
    void TearDown() override {
        console.reset();
        WorldTest::TearDown();
    }

    /// Runs console lines; fails the test on the first that does not succeed.
    void run(std::initializer_list<std::string> lines) {
        int n = 0;
        for (const std::string& l : lines) {
            err.str("");
            ASSERT_EQ(console->execute(l, ++n), ScriptConsole::kOk) << l << "\n" << err.str();
        }
    }
    std::string get(const std::string& form) {
        out.str("");
        run({"get " + form});
        std::string s = out.str();
        auto eq = s.find(" = ");
        return eq == std::string::npos ? s : s.substr(eq + 3, s.size() - eq - 4);
    }

    template <class T>
    T* comp(const std::string& path) {
        Object* o = world->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->get<T>() : nullptr;
    }
    RectTransform* rect(const std::string& path) { return comp<RectTransform>(path); }

    /// A canvas object with a driven rectangle.
    Object* makeCanvas(const std::string& name, int sortOrder = 0, Vec2 reference = {1080, 1920}, float match = 0.5f) {
        Object* o = world->createObject(name);
        o->add<RectTransform>();
        auto* c = o->add<Canvas>();
        c->referenceResolution = reference;
        c->match = match;
        c->sortOrder = sortOrder;
        return o;
    }
    /// An element under `parent` anchored at the parent's centre.
    Object* makeRect(const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
        Object* o = world->createObject(name, parent);
        auto* rt = o->add<RectTransform>();
        rt->setAnchoredPosition(pos);
        rt->setSize(size);
        return o;
    }

    std::ostringstream out, err;
    std::unique_ptr<ScriptConsole> console;
    UiSystem* ui = nullptr;
};
