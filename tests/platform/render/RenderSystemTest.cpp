// The scene side of drawing: MeshRenderer and Light components from a scene file, seen through the
// main Camera by the RenderSystem.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stb/stb_image.h>

#include "GlWindow.h"
#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "support/TestWorld.h"

namespace {

// Loads a small scene, draws it through the world, and checks both the list of items the
// RenderSystem gathered and the pixels in the window. The window is opened once for the suite,
// while SetUp attaches a new RenderSystem and loads this text for each test. A change to an object
// shows in the system's results only after the next world->draw(). The camera looks straight down
// from a height of 5, so the flat ring appears as a circle around the middle of the view.
const char* kScene = R"({"objects": [
  {"name": "Cam", "position": [0, 5, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 40, "background": [0, 0, 1, 1]}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 2.5, "shadowDistance": 30}]},
  {"name": "Ring", "components": [{"type": "MeshRenderer", "mesh": "torus", "material": "unlit", "color": [1, 0, 0, 1]}]},
  {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "mesh": "box"}]},
  {"name": "Typo", "components": [{"type": "MeshRenderer", "mesh": "tours", "material": "glas"}]}
]})";

class RenderSystemTest : public WorldTest {
protected:
    static void SetUpTestSuite() {
        // The static raw pointer takes over ownership here, and TearDownTestSuite deletes it. It
        // stays null without GL, with the reason left in whyNot.
        window = openTestWindow(whyNot).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        WorldTest::SetUp();
        // Skipping returns from SetUp at once, so nothing below touches a null window, and the
        // test body does not run.
        if (!window) GTEST_SKIP() << "no GL: " << whyNot;
        // The world owns the system; the raw pointer kept here is only for looking at it and must
        // not be deleted.
        system = world->ownSystem(std::make_unique<RenderSystem>(*window));
        if (!system->ok()) GTEST_SKIP() << "no renderer on " << window->glDescription();
        loadText(kScene);
    }
    // Reads the whole picture back for one pixel, at four bytes each: in a view 800 wide, (10, 2)
    // starts at byte (2 * 800 + 10) * 4 = 6440. The point must lie inside the view, and a failed
    // read counts as not red.
    bool red(int x, int y) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        if (!window->readPixels(px, w, h)) return false;
        const uint8_t* c = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return c[0] > 180 && c[1] < 60 && c[2] < 60;
    }

    static Window* window;
    static std::string whyNot;
    RenderSystem* system = nullptr;
};
Window* RenderSystemTest::window = nullptr;
std::string RenderSystemTest::whyNot;

}  // namespace

TEST_F(RenderSystemTest, DrawsShownMeshRenderersFromTheMainCamera) {
    world->draw();
    ASSERT_EQ(system->items().size(), 1u);  // hidden and misspelt ones are not drawn
    EXPECT_TRUE(Log::contains("unknown mesh \"tours\""));
    EXPECT_EQ(system->camera().fovY, 40);
    EXPECT_NEAR(system->camera().position.y, 5, 1e-5f);
    EXPECT_EQ(system->light().intensity, 2.5f);
    EXPECT_EQ(system->light().shadowDistance, 30);
    // The light shines along its object's forward axis.
    Vec3 forward = world->find("Sun")->forward();
    EXPECT_NEAR(dot(system->light().direction.normalized(), forward), 1, 1e-4f);

    Vec2 d = window->drawableSize();
    // Half the 40 degree view covers 5 * tan(20°), about 1.82 units, at the ring's distance. With
    // a view 720 pixels high that is 360 / 1.82, about 198 pixels per unit.
    float pxPerUnit = d.y * 0.5f / (5.0f * std::tan(20 * kDegToRad));
    int cx = int(d.x) / 2, cy = int(d.y) / 2;
    // 0.9 is the radius of the ring's centre circle, so this pixel falls in the middle of the
    // tube.
    EXPECT_TRUE(red(cx + int(0.9f * pxPerUnit), cy));
    EXPECT_FALSE(red(cx, cy));

    // Moving the object moves the drawing; hiding it takes it away.
    Object* ring = world->find("Ring");
    // A shift by the ring's own radius brings the hole to the pixel that was red before.
    ring->setPosition({0.9f, 0, 0});
    world->draw();
    EXPECT_FALSE(red(cx + int(0.9f * pxPerUnit), cy));
    ring->setActive(false);
    world->draw();
    EXPECT_TRUE(system->items().empty());
    world->find("Hidden")->setActive(true);
    world->draw();
    // The one item is now the box: the ring is still inactive and the misspelt mesh still has
    // nothing to draw.
    EXPECT_EQ(system->items().size(), 1u);
}

TEST_F(RenderSystemTest, FieldsAreRegisteredForSceneFiles) {
    const ComponentType* t = Registry::find("MeshRenderer");
    ASSERT_NE(t, nullptr);
    for (const char* f : {"mesh", "material", "color", "castShadows"}) EXPECT_NE(t->field(f), nullptr) << f;
    const ComponentType* l = Registry::find("Light");
    ASSERT_NE(l, nullptr);
    for (const char* f : {"color", "intensity", "ambient", "groundAmbient", "shadowDistance"}) EXPECT_NE(l->field(f), nullptr) << f;

    auto* mr = world->find("Ring")->get<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->mesh, "torus");
    EXPECT_EQ(mr->color, (Color{1, 0, 0, 1}));
    // A name changed at run time is looked up again.
    MeshId before = mr->meshId();
    mr->mesh = "bottle";
    EXPECT_NE(mr->meshId(), before);
    EXPECT_EQ(mr->meshId(), Meshes::find("bottle"));
}

TEST_F(RenderSystemTest, ScreenshotDrawsTheWorldAndWritesAPngOrABmp) {
    // The process id keeps test runs at the same time out of each other's folder. The test does
    // not create the folder, so the first screenshot has to.
    auto dir = std::filesystem::temp_directory_path() / ("mrt-rs-test-" + std::to_string(getpid()));
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(system->screenshot(*world, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // The same frame as an uncompressed BMP holds the same pixels.
    std::string bmp = (dir / "shot.BMP").string();
    ASSERT_TRUE(system->screenshot(*world, bmp));
    int w[2], h[2], n;
    // Asking for 3 channels makes both buffers width * height * 3 bytes, whatever each format
    // stores.
    unsigned char* a = stbi_load(path.c_str(), &w[0], &h[0], &n, 3);
    unsigned char* b = stbi_load(bmp.c_str(), &w[1], &h[1], &n, 3);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(w[0], w[1]);
    EXPECT_EQ(h[0], h[1]);
    // Both formats are lossless here, so the bytes must match exactly, without a tolerance.
    EXPECT_EQ(std::memcmp(a, b, size_t(w[0]) * size_t(h[0]) * 3), 0);
    stbi_image_free(a);
    stbi_image_free(b);
    // A folder that cannot be made: a clear failure, no crash.
    EXPECT_FALSE(system->screenshot(*world, "/proc/no-such-dir/shot.png"));
    EXPECT_TRUE(Log::contains("screenshot /proc/no-such-dir/shot.png"));
    std::filesystem::remove_all(dir);
}

TEST_F(RenderSystemTest, WithoutACameraOnlyTheUiIsDrawn) {
    world->find("Cam")->setActive(false);
    world->draw();
    // The ring is still active, so the empty list comes from the missing camera alone.
    EXPECT_TRUE(system->items().empty());
    EXPECT_TRUE(Log::contains("no shown Camera"));
}
