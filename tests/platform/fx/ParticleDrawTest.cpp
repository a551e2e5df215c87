// Particles drawn in a real GL context (Mesa's software rasteriser under SDL_VIDEODRIVER=offscreen);
// without GL the tests skip and say why.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/fx/Particles.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

// Sets up a small scene of a floor and a block and draws it with the current particles into a
// pixel buffer that tests can compare.
class ParticleDraw : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        window = openTestWindow(whyNot);
        if (window) renderer = Renderer::create(*window);
        // One check covers both failures, because without a window the renderer stays null.
        // Skipping in SetUp also keeps the test body from running.
        if (!renderer) GTEST_SKIP() << "no GL: " << whyNot;
        RenderItem floor;
        floor.mesh = Meshes::build("box");
        floor.material = Materials::find("painted");
        // Centred at y -0.5 and 1 high, the floor has its top at y 0, and the block centred at 0.5
        // stands on it.
        floor.model = Mat4::trs({0, -0.5f, 6}, Quat::identity(), {12, 1, 16});
        RenderItem block = floor;
        block.model = Mat4::trs({1.5f, 0.5f, 5}, Quat::euler({0, 30, 0}), {1, 1, 1});
        block.tint = {0.2f, 0.5f, 0.9f, 1};
        items = {floor, block};
        camera.position = {0, 2.5f, -4};
        camera.view = Mat4::view(camera.position, Quat::euler({12, 0, 0}));
    }
    // Options and particles are handed over before the frame is drawn, and the pixels are read
    // back straight after it.
    std::vector<uint8_t> draw(bool incremental) {
        RenderOptions o;
        o.incremental = incremental;
        renderer->setOptions(o);
        renderer->setParticles(fx.particles());
        renderer->drawFrame(items, camera, light, {});
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(window->readPixels(rgba, w, h));
        return rgba;
    }
    // Counts pixels, not channels: the first of red, green or blue that is off by more than 2
    // settles the pixel. Alpha is ignored, and so is the tail of the longer buffer.
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(int(a[i + k]) - int(b[i + k])) > 2) {
                    ++n;
                    break;
                }
        return n;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::vector<RenderItem> items;
    CameraParams camera;
    LightParams light;
    ParticleSystem fx{512};
};

}  // namespace

TEST_F(ParticleDraw, RedrawingOnlyWhatChangedKeepsUpWithMovingParticles) {
    std::vector<uint8_t> empty = draw(false);
    int callsWithout = renderer->stats().drawCalls;
    draw(true);  // the first frame after a whole redraw without tracking is whole again
    BurstDesc d;
    d.count = 300;
    d.sizeStart = d.sizeEnd = 0.3f;
    d.colorEnd = {1, 1, 1, 1};
    d.randomHue = true;
    fx.seed(7);
    fx.burst(d, {0, 1.5f, 4});
    struct Step { const char* what; int frames; };
    // The steps add up over the loop, so the pictures show the burst after 0, 6 and 26 steps.
    for (auto [what, n] : {Step{"just burst", 0}, {"flying", 6}, {"falling", 20}}) {
        SCOPED_TRACE(what);
        for (int i = 0; i < n; ++i) fx.step(1.0f / 60);
        // The partial redraw comes first, while the renderer still has the last picture to build
        // on; the whole redraw of the same particles then serves as the reference.
        std::vector<uint8_t> part = draw(true);
        EXPECT_FALSE(renderer->stats().wholeView);
        std::vector<uint8_t> whole = draw(false);
        EXPECT_EQ(differing(part, whole), 0) << "no trail of last frame's particles, nothing missing";
        // Without this, two pictures that both lack the particles would pass the comparison above.
        EXPECT_GT(differing(whole, empty), 500) << "the particles show";
        EXPECT_EQ(renderer->stats().drawCalls, callsWithout + 1) << "all particles in one draw";
        draw(true);  // the renderer knows the picture again after a whole redraw
    }
    fx.clear();
    std::vector<uint8_t> gone = draw(true);
    EXPECT_EQ(differing(gone, empty), 0) << "the last particles are cleared away";
    // The frame before this one still had to wipe the old particles, so the count of zero can be
    // expected from the second frame on.
    draw(true);
    EXPECT_EQ(renderer->stats().redrawnPixels, 0) << "without particles nothing is redrawn";
    draw(false);
    EXPECT_EQ(renderer->stats().drawCalls, callsWithout);
}

TEST_F(ParticleDraw, ParticlesBehindSceneryAreHidden) {
    std::vector<uint8_t> empty = draw(false);
    BurstDesc d;
    d.count = 50;
    // With no speed and no gravity the burst stays within 0.2 of y -2, below the floor's underside
    // at y -1.
    d.speed = 0;
    d.speedJitter = 0;
    d.gravity = {};
    d.radius = 0.2f;
    d.sizeStart = d.sizeEnd = 0.2f;
    d.colorEnd = {1, 1, 1, 1};
    fx.burst(d, {0, -2, 6});  // under the floor
    EXPECT_EQ(differing(draw(false), empty), 0);
}
