// Drawing in a real GL context: Mesa's software rasteriser under SDL_VIDEODRIVER=offscreen (or a
// display when DISPLAY is set). Without any GL the tests skip and say why.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "GlWindow.h"
#include "platform/render/GlPainter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/detail/ShaderWarmer.h"
#include "preview/PreviewScene.h"

#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

struct Pixels {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    // Pixels in a rectangle whose every channel is above `lo` (bright) or below `hi` (dark).
    int count(const UiRect& r, int lo, int hi) const {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.h); ++y)
            for (int x = int(r.x); x < int(r.x + r.w); ++x) {
                const uint8_t* p = at(x, y);
                if (lo >= 0 && p[0] > lo && p[1] > lo && p[2] > lo) ++n;
                if (hi >= 0 && p[0] < hi && p[1] < hi && p[2] < hi) ++n;
            }
        return n;
    }
};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = openTestWindow(whyNot).release();
        if (window) renderer = Renderer::create(*window).release();
        if (window && !renderer) whyNot = "the renderer could not start on " + window->glDescription();
    }
    static void TearDownTestSuite() {
        delete renderer;
        delete window;
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        if (!renderer) GTEST_SKIP() << "no GL: " << whyNot;
    }
    Pixels read() {
        Pixels p;
        EXPECT_TRUE(window->readPixels(p.rgba, p.w, p.h));
        return p;
    }

    static Window* window;
    static Renderer* renderer;
    static std::string whyNot;
};
Window* RenderTest::window = nullptr;
Renderer* RenderTest::renderer = nullptr;
std::string RenderTest::whyNot;

std::string tempPng(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("mrt-render-test-" + std::to_string(getpid()));
    return (dir / name).string();
}

}  // namespace

TEST_F(RenderTest, AFrameWithMeshesAndTextIsSavedAsAPicture) {
    Vec2 size = window->drawableSize();
    PreviewScene scene = PreviewScene::build({}, size.x / size.y);
    UiRect withText{40, 400, 320, 90}, without{40, 520, 320, 90};
    renderer->drawFrame(scene.items, scene.camera, scene.light, [&](GlPainter& p) {
        RectStyle panel;
        panel.fill = {0, 0, 0, 1};
        p.drawRect(withText, panel);
        p.drawRect(without, panel);
        TextStyle t;
        t.size = 44;
        t.bold = true;
        t.color = {1, 1, 1, 1};
        p.drawText(withText, "Score 3", t);
    });
    EXPECT_GT(renderer->stats().itemsDrawn, 10);
    EXPECT_EQ(renderer->stats().sceneWidth, int(std::lround(size.x * renderer->sceneScale())));

    std::string path = tempPng("frame.png");
    ASSERT_TRUE(renderer->screenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr) << "not a PNG: " << path;
    Pixels pic;
    pic.rgba.assign(png, png + size_t(w) * size_t(h) * 4);
    pic.w = w;
    pic.h = h;
    stbi_image_free(png);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    ASSERT_EQ(w, int(size.x));
    ASSERT_EQ(h, int(size.y));

    // A lit, shaded scene, not a flat clear colour.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < pic.rgba.size(); i += 4)
        colours.insert(uint32_t(pic.rgba[i]) | uint32_t(pic.rgba[i + 1]) << 8 | uint32_t(pic.rgba[i + 2]) << 16);
    EXPECT_GT(colours.size(), 2000u);
    // The text's pixels are in its panel and nowhere in the empty one; the top row of the PNG is
    // the top of the screen.
    EXPECT_GT(pic.count(withText, 200, -1), 600);
    EXPECT_GT(pic.count(withText, -1, 30), 6000);
    EXPECT_EQ(pic.count(without, 200, -1), 0);
    EXPECT_GT(pic.count(without, -1, 30), int(without.w * without.h) - 10);
}

// Most kinds are drawn by no test scene, and a program without shadow lookups only a frame after
// the first: a shader that stops building would go unseen until a player met that material.
TEST_F(RenderTest, EveryMaterialKindBuildsWithAndWithoutShadowLookups) {
    renderer->warmUp();
    renderer->drawFrame({}, CameraParams{}, LightParams{}, {});
    EXPECT_EQ(renderer->stats().programsCompiled, 2 * int(MaterialKind::Count));
}

// The warmer draws on its own thread in a context of its own while the frame goes on: it must get
// through every kind of step there, and leave the window's context current and drawing.
TEST_F(RenderTest, TheShaderWarmerDrawsEveryStepAndLeavesTheWindowsContextAlone) {
    using render::detail::ShaderWarmer;
    using render::detail::WarmStep;
    Vec2 size = window->drawableSize();
    PreviewScene scene = PreviewScene::build({}, size.x / size.y);
    UiRect box{40, 400, 200, 100};
    auto frame = [&](Color fill) {
        renderer->drawFrame(scene.items, scene.camera, scene.light, [&](GlPainter& p) {
            RectStyle panel;
            panel.fill = fill;
            p.drawRect(box, panel);
        });
        return read();
    };
    // The frames after the first build the programs without shadow lookups, one a frame.
    Pixels before;
    for (int k = 0; k < 8; ++k) before = frame({0, 0, 0, 1});
    ShaderWarmer warmer;
    warmer.begin({{WarmStep::Pass::Opaque, MaterialKind::Plastic},
                  {WarmStep::Pass::Sky},
                  {WarmStep::Pass::Transparent, MaterialKind::Glass},
                  {WarmStep::Pass::Resolve}},
                 {false, 4, int(size.x), int(size.y)});
    Pixels during = frame({0, 0, 0, 1});
    // The four and the meshes' vertex function.
    EXPECT_EQ(warmer.finish(), 5);
    EXPECT_EQ(during.rgba, before.rgba);
    Pixels after = frame({1, 1, 1, 1});
    EXPECT_EQ(after.count(box, 250, -1), int(box.w * box.h));
}

TEST_F(RenderTest, TheRingIsDrawnAroundAnOpenHole) {
    // Straight down onto a red ring: the hole shows the background, the tube shows red.
    RenderItem ring;
    ring.mesh = Meshes::build("torus");
    ring.material = Materials::find("unlit");
    ring.tint = {1, 0, 0, 1};
    ring.model = Mat4::identity();
    CameraParams cam;
    cam.position = {0, 5, 0};
    cam.view = Mat4::view(cam.position, Quat::euler({90, 0, 0}));
    cam.fovY = 40;
    renderer->drawFrame({ring}, cam, LightParams{}, {});
    Pixels p = read();
    Vec2 size = window->drawableSize();
    float pxPerUnit = size.y * 0.5f / (5.0f * std::tan(20 * kDegToRad));
    int cx = p.w / 2, cy = p.h / 2;
    auto red = [](const uint8_t* c) { return c[0] > 180 && c[1] < 60 && c[2] < 60; };
    EXPECT_FALSE(red(p.at(cx, cy)));
    EXPECT_FALSE(red(p.at(cx + int(0.5f * pxPerUnit), cy)));
    for (int sx : {-1, 1}) {
        EXPECT_TRUE(red(p.at(cx + sx * int(0.9f * pxPerUnit), cy)));
        EXPECT_TRUE(red(p.at(cx, cy + sx * int(0.9f * pxPerUnit))));
    }
    EXPECT_FALSE(red(p.at(cx, cy + int(1.2f * pxPerUnit))));  // beyond the tube (the view is taller than wide)
}

// Redrawing only what changed must give the picture a whole redraw gives: things moved, recoloured,
// hidden and shown, a caster's shadow moving across the floor, and several changes far apart; with
// anti-aliasing too, whose samples are resolved only where the view changed.
TEST_F(RenderTest, DrawingOnlyWhatChangedGivesTheWholePicture) {
    for (int samples : {1, 4, 0}) {
        SCOPED_TRACE("samples " + std::to_string(samples));
        Vec2 size = window->drawableSize();
        PreviewOptions o;
        o.camera = "fixed";
        PreviewScene scene = PreviewScene::build(o, size.x / size.y);
        ASSERT_GT(scene.items.size(), 12u);
        struct Step {
            const char* what;
            std::function<void(std::vector<RenderItem>&)> change;
        };
        Step steps[] = {
            {"nothing", [](std::vector<RenderItem>&) {}},
            {"the ring moves", [](std::vector<RenderItem>& it) { it[3].model = Mat4::translation({1.2f, 0.4f, 2}) * it[3].model; }},
            {"a bottle and the toy move, far apart",
             [](std::vector<RenderItem>& it) {
                 it[8].model = Mat4::translation({0.4f, 0, -0.6f}) * it[8].model;
                 it.back().model = Mat4::translation({0, 0.3f, 0}) * it.back().model;
             }},
            {"the pad turns red", [](std::vector<RenderItem>& it) { it[2].tint = {1, 0.2f, 0.2f, 1}; }},
            {"a bottle goes", [](std::vector<RenderItem>& it) { it.erase(it.begin() + 10); }},
            {"a box appears", [](std::vector<RenderItem>& it) {
                 RenderItem box;
                 box.mesh = Meshes::build("box");
                 box.material = Materials::find("painted");
                 box.model = Mat4::trs({-2, 0, 9}, Quat::euler({0, 30, 0}), {1.5f, 1.5f, 1.5f});
                 it.push_back(box);
             }},
        };
        std::vector<RenderItem> items = scene.items;
        RenderOptions part;
        part.antialiasSamples = samples;
        RenderOptions whole = part;
        whole.incremental = false;
        renderer->setOptions(part);
        // Twice: the first frame of a camera that moved (as it did last round) is drawn coarser.
        for (int k = 0; k < 2; ++k) renderer->drawFrame(items, scene.camera, scene.light, {});
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(items);
            renderer->setOptions(part);
            renderer->drawFrame(items, scene.camera, scene.light, {});
            bool inPart = !renderer->stats().wholeView;
            int redrawn = renderer->stats().redrawnPixels;
            Pixels a = read();
            renderer->setOptions(whole);
            renderer->drawFrame(items, scene.camera, scene.light, {});
            Pixels b = read();
            renderer->setOptions(part);
            ASSERT_EQ(a.rgba.size(), b.rgba.size());
            int off = 0, worst = 0;
            for (size_t i = 0; i < a.rgba.size(); ++i) {
                int d = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
                worst = std::max(worst, d);
                off += d > 2 ? 1 : 0;
            }
            EXPECT_EQ(off, 0) << "worst " << worst;
            // Small changes are drawn in part, and nothing changed draws nothing.
            EXPECT_TRUE(inPart);
            if (std::string(step.what) == "nothing") EXPECT_EQ(redrawn, 0);
            else EXPECT_GT(redrawn, 0);
            // The whole redraw leaves the renderer knowing the picture again: a second frame without a
            // change draws nothing.
            renderer->drawFrame(items, scene.camera, scene.light, {});
            renderer->drawFrame(items, scene.camera, scene.light, {});
            EXPECT_EQ(renderer->stats().redrawnPixels, 0);
        }
        // A camera move redraws the whole view.
        CameraParams moved = scene.camera;
        moved.view = Mat4::translation({0.1f, 0, 0}) * moved.view;
        renderer->drawFrame(items, moved, scene.light, {});
        EXPECT_TRUE(renderer->stats().wholeView);
    }
}

// A moving camera's frames are drawn coarser, and the first frame at rest sharp again, however
// the options set the two scales.
TEST_F(RenderTest, AMovingCameraIsDrawnAtTheMovingScale) {
    Vec2 size = window->drawableSize();
    PreviewOptions o;
    o.camera = "fixed";
    PreviewScene scene = PreviewScene::build(o, size.x / size.y);
    CameraParams moved = scene.camera;
    moved.view = Mat4::translation({0.2f, 0, 0}) * moved.view;
    struct Case {
        float sceneScale, movingScale, expectMoving;
    } cases[] = {{0.75f, 0.6f, 0.6f}, {0.5f, 0.6f, 0.5f}, {0.75f, 1.0f, 0.75f}, {1.0f, 0.1f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sceneScale) + " moving " + std::to_string(c.movingScale));
        RenderOptions opt;
        opt.movingScale = c.movingScale;
        opt.antialiasSamples = 1;  // a change of samples alone redraws the view whole
        renderer->setOptions(opt);
        renderer->setSceneScale(c.sceneScale);
        for (int k = 0; k < 2; ++k) renderer->drawFrame(scene.items, scene.camera, scene.light, {});
        EXPECT_EQ(renderer->stats().sceneWidth, int(std::lround(size.x * c.sceneScale)));
        renderer->drawFrame(scene.items, moved, scene.light, {});
        EXPECT_EQ(renderer->stats().sceneWidth, int(std::lround(size.x * c.expectMoving)));
        EXPECT_TRUE(renderer->stats().wholeView);
        renderer->drawFrame(scene.items, moved, scene.light, {});
        EXPECT_EQ(renderer->stats().sceneWidth, int(std::lround(size.x * c.sceneScale)));
        // Back to the still scale, the view is drawn whole; at the same scale, not at all.
        EXPECT_EQ(renderer->stats().wholeView, c.expectMoving != c.sceneScale);
        renderer->drawFrame(scene.items, moved, scene.light, {});
        EXPECT_EQ(renderer->stats().redrawnPixels, 0);
    }
    // Left to the renderer, a software rasteriser spends samples only on the still view.
    renderer->setOptions({});
    renderer->setSceneScale(0.75f);
    for (int k = 0; k < 2; ++k) renderer->drawFrame(scene.items, scene.camera, scene.light, {});
    int still = renderer->stats().sceneSamples;
    renderer->drawFrame(scene.items, moved, scene.light, {});
    int moving = renderer->stats().sceneSamples;
    bool software = window->glDescription().find("llvmpipe") != std::string::npos;
    EXPECT_EQ(still, software ? 4 : moving);
    EXPECT_EQ(moving, software ? 1 : still);
}

TEST_F(RenderTest, ClipRectanglesAndOpacityLimitWhatIsDrawn) {
    renderer->drawFrame({}, CameraParams{}, LightParams{}, [](GlPainter& p) {
        RectStyle black;
        black.fill = {0, 0, 0, 1};
        p.drawRect({0, 0, p.size().x, p.size().y}, black);
        RectStyle white;
        white.fill = {1, 1, 1, 1};
        p.pushClip({20, 30, 100, 60});
        p.pushClip({0, 0, 80, 500});  // nested: the overlap of both
        p.drawRect({0, 0, 400, 400}, white);
        p.popClip();
        p.popClip();
        p.pushOpacity(0.5f);
        p.drawRect({300, 300, 50, 50}, white);
        p.popOpacity();
        p.drawRect({400, 300, 50, 50}, white);
    });
    Pixels px = read();
    EXPECT_GT(px.at(50, 60)[0], 250);   // inside both clips
    EXPECT_LT(px.at(100, 60)[0], 5);    // inside the outer clip only
    EXPECT_LT(px.at(50, 100)[0], 5);    // below the clips
    EXPECT_LT(px.at(10, 10)[0], 5);
    int half = px.at(325, 325)[0];
    EXPECT_GT(half, 100);
    EXPECT_LT(half, 220);
    EXPECT_GT(px.at(425, 325)[0], 250);
}

TEST_F(RenderTest, ThumbnailsAndIconsShowUpAsImages) {
    ASSERT_TRUE(renderer->makeThumbnail("test-life-ring", Meshes::build("torus"), Materials::find("ring_life"), {1, 1, 1, 1},
                                        128, Quat::euler({-70, 0, 0})));
    EXPECT_FALSE(renderer->makeThumbnail("test-none", kNoMesh, kNoMaterial, {1, 1, 1, 1}, 128));
    UiRect pic{100, 100, 200, 200}, icon{100, 400, 120, 120};
    renderer->drawFrame({}, CameraParams{}, LightParams{}, [&](GlPainter& p) {
        RectStyle bg;
        bg.fill = {0, 0, 0, 1};
        p.drawRect({0, 0, p.size().x, p.size().y}, bg);
        EXPECT_TRUE(p.hasImage("test-life-ring"));
        p.drawImage("test-life-ring", pic);
        p.drawIcon("heart", icon, {1, 1, 1, 1}, false, false);
        p.drawIcon("no-such-icon", {300, 400, 60, 60}, {1, 1, 1, 1}, false, false);
    });
    Pixels px = read();
    int reds = 0, whites = 0;
    for (int y = int(pic.y); y < int(pic.y + pic.h); ++y)
        for (int x = int(pic.x); x < int(pic.x + pic.w); ++x) {
            const uint8_t* c = px.at(x, y);
            reds += c[0] > 150 && c[1] < 90;
            whites += c[0] > 170 && c[1] > 170 && c[2] > 170;
        }
    EXPECT_GT(reds, 500);
    EXPECT_GT(whites, 500);
    EXPECT_LT(px.at(int(pic.x + pic.w / 2), int(pic.y + pic.h / 2))[1], 40);  // the hole is see-through
    EXPECT_GT(px.count(icon, 200, -1), 3000);
    EXPECT_LT(px.at(int(icon.x + 3), int(icon.y + 3))[0], 30);  // the heart's corner is empty
    EXPECT_GT(px.at(330, 430)[0], 200);  // an unknown icon still shows as a dot
}

namespace {

struct EventCase {
    const char* name;
    std::vector<SDL_Event> in;
    std::vector<WindowEventType> out;
};

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event key(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    return e;
}
SDL_Event wheel(float notches, bool flipped, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}
SDL_Event pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
}

}  // namespace

TEST_F(RenderTest, WindowEventsBecomePlainEventsWithoutDoubleCountingTouch) {
    using T = WindowEventType;
    const std::vector<EventCase> cases = {
        {"touch with its synthetic mouse copy",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 270, 240),
          finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f),
          mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 270, 480)},
         {T::PointerDown, T::PointerMove, T::PointerUp}},
        {"a second finger is not the primary pointer",
         {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), finger(SDL_FINGERUP, 2, 0.9f, 0.9f),
          finger(SDL_FINGERUP, 1, 0.1f, 0.1f)},
         {T::PointerDown, T::PointerUp}},
        {"mouse", {mouse(SDL_MOUSEBUTTONDOWN, 0, 10, 20), mouse(SDL_MOUSEBUTTONUP, 0, 12, 22)}, {T::PointerDown, T::PointerUp}},
        {"back from keyboard and gamepad", {key(SDLK_ESCAPE), key(SDLK_AC_BACK), pad(SDL_CONTROLLER_BUTTON_B)}, {T::Back, T::Back, T::Back}},
        {"navigation keys", {key(SDLK_TAB, KMOD_LSHIFT), key(SDLK_RETURN), pad(SDL_CONTROLLER_BUTTON_DPAD_UP)}, {T::Key, T::Key, T::Key}},
        {"the wheel, not a touch's copy of it", {wheel(1, false), wheel(1, false, SDL_TOUCH_MOUSEID)}, {T::Wheel}},
    };
    std::vector<WindowEvent> out;
    window->pollEvents(out);  // whatever the window said at opening
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_Event e : c.in) SDL_PushEvent(&e);
        out.clear();
        window->pollEvents(out);
        ASSERT_EQ(out.size(), c.out.size());
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(int(out[i].type), int(c.out[i]));
    }
    // Positions are drawable pixels: a touch in the middle lands in the middle.
    SDL_Event down = finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f), up = finger(SDL_FINGERUP, 3, 0.5f, 0.25f);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    out.clear();
    window->pollEvents(out);
    ASSERT_EQ(out.size(), 2u);
    Vec2 d = window->drawableSize();
    EXPECT_NEAR(out[0].position.x, d.x * 0.5f, 1);
    EXPECT_NEAR(out[0].position.y, d.y * 0.25f, 1);
    SDL_Event tab = key(SDLK_TAB, KMOD_LSHIFT);
    SDL_PushEvent(&tab);
    out.clear();
    window->pollEvents(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(int(out[0].key), int(WindowKey::Tab));
    EXPECT_TRUE(out[0].shift);
    // Up is up whichever way the system turns the wheel ("natural" scrolling flips it).
    for (SDL_Event e : {wheel(1.5f, false), wheel(-1.5f, true)}) SDL_PushEvent(&e);
    out.clear();
    window->pollEvents(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].wheel, (Vec2{0, 1.5f}));
    EXPECT_EQ(out[1].wheel, (Vec2{0, 1.5f}));
}
