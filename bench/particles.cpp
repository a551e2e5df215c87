// Particles:
//
//   BM_ParticleBurst500     a 500-particle confetti burst simulated frame by frame through its life
//                           (a new one as the last dies): microseconds and heap allocations a frame.
//   BM_ParticleDraw500      the same burst drawn over a small scene by Mesa off screen, redrawing
//                           only what changed: milliseconds and allocations a frame, draw calls.
//   BM_PlayFrameConfetti    the play scene's whole frame (components, UI, drawing, swap) with a
//                           confetti burst always under way (arg 1) against none (arg 0).
//
// Offscreen unless a display driver is asked for; for 2-core figures:
//   taskset -c 0,1 env LP_NUM_THREADS=2 bench_particles

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "bonus/PlayParticles.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/fx/Particles.h"
#include "platform/os/Paths.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Window.h"

namespace {

BurstDesc confetti() {
    BurstDesc d;
    d.count = 500;
    d.speed = 11;
    d.spread = 38;
    d.drag = 1.6f;
    d.gravity = {0, -7, 0};
    d.sizeStart = 0.42f;
    d.sizeEnd = 0.36f;
    d.colorEnd = {1, 1, 1, 0};
    d.randomHue = true;
    d.spin = 540;
    d.radius = 0.6f;
    return d;
}

void BM_ParticleBurst500(benchmark::State& state) {
    ParticleSystem fx;
    const BurstDesc d = confetti();
    for (int i = 0; i < 300; ++i) {  // warm: the pool and the code paths
        if (fx.liveCount() == 0) fx.burst(d, {0, 0.5f, 17});
        fx.step(1.0f / 60);
    }
    long long alloc0 = g_allocations.load();
    long live = 0;
    for (auto _ : state) {
        if (fx.liveCount() == 0) fx.burst(d, {0, 0.5f, 17});
        fx.step(1.0f / 60);
        live += fx.liveCount();
        benchmark::DoNotOptimize(fx.particles().data());
    }
    double frames = double(state.iterations());
    state.counters["allocs"] = double(g_allocations.load() - alloc0) / frames;
    state.counters["live"] = double(live) / frames;
}
BENCHMARK(BM_ParticleBurst500)->Unit(benchmark::kMicrosecond);

std::unique_ptr<Window> openWindow(std::string& why) {
    WindowDesc d;
    d.vsync = false;
    d.maxFps = 0;
    d.cacheDir = Paths::cacheDir();
    TextRenderer::shared().setCacheFolder(d.cacheDir);
    return Window::create(d, &why);
}

void BM_ParticleDraw500(benchmark::State& state) {
    std::string why;
    std::unique_ptr<Window> window = openWindow(why);
    std::unique_ptr<Renderer> r = window ? Renderer::create(*window) : nullptr;
    if (!r) {
        state.SkipWithError(("no renderer: " + why).c_str());
        return;
    }
    RenderItem floor;
    floor.mesh = Meshes::build("box");
    floor.material = Materials::find("wood");
    floor.model = Mat4::trs({0, -1, 12}, Quat::identity(), {24, 1, 30});
    std::vector<RenderItem> items{floor};
    CameraParams cam;
    cam.position = {0, 11, -7};
    cam.view = Mat4::view(cam.position, Quat::euler({42, 0, 0}));
    LightParams light;
    ParticleSystem fx;
    const BurstDesc d = confetti();
    auto frame = [&] {
        if (fx.liveCount() == 0) fx.burst(d, {0, 0.5f, 17});
        fx.step(1.0f / 60);
        r->setParticles(fx.particles());
        r->drawFrame(items, cam, light, {});
        r->finish();
        window->swap();
    };
    for (int i = 0; i < 200; ++i) frame();
    long long alloc0 = g_allocations.load();
    double cpu0 = cpuSeconds();
    for (auto _ : state) frame();
    double frames = double(state.iterations());
    state.counters["allocs"] = double(g_allocations.load() - alloc0) / frames;
    state.counters["cpu_ms"] = (cpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["draw_calls"] = r->stats().drawCalls;
    state.counters["redrawn_px"] = r->stats().redrawnPixels;
}
BENCHMARK(BM_ParticleDraw500)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The play scene in this process with the window and renderer App::run would make.
struct PlayScene {
    std::unique_ptr<App> app;
    std::unique_ptr<Window> window;
    RenderSystem* render = nullptr;
    ScratchFolder data{"particles-data"};
    std::string why;
};

PlayScene& play() {
    static PlayScene* p = [] {
        auto* s = new PlayScene;
        App::addSetupHook([s](App& app) {
            s->window = openWindow(s->why);
            if (!s->window) return;
            app.world().setScreenSize(s->window->drawableSize());
            s->render = app.world().ownSystem(std::make_unique<RenderSystem>(*s->window));
            app.world().setDrawing(s->render->ok());
        });
        Options o;
        o.scene = "SwipeTest";
        o.mode = 1;
        o.seed = 1;
        o.dataDir = s->data.path().string();
        s->app = std::make_unique<App>(o);
        if (!s->app->start()) s->why = "the play scene did not load";
        else if (!s->render || !s->render->ok()) s->why = "no renderer: " + s->why;
        return s;
    }();
    return *p;
}

void BM_PlayFrameConfetti(benchmark::State& state) {
    PlayScene& p = play();
    if (!p.why.empty()) {
        state.SkipWithError(p.why.c_str());
        return;
    }
    const bool bursts = state.range(0) != 0;
    std::vector<WindowEvent> events;
    long n = 0;
    auto frame = [&] {
        // A new burst each 2 s, before the last has died, as when points come quickly.
        if (bursts && n++ % 120 == 0)
            if (PlayParticles* flag = PlayParticles::instance.get()) flag->countPlyParticle = 1;
        p.app->frame();
        p.render->renderer()->finish();
        events.clear();
        p.window->pollEvents(events);
        p.window->swap();
    };
    for (int i = 0; i < 240; ++i) frame();
    long long alloc0 = g_allocations.load();
    double cpu0 = cpuSeconds();
    long live = 0;
    for (auto _ : state) {
        frame();
        if (ParticleSystem* fx = p.app->world().system<ParticleSystem>()) live += fx->liveCount();
    }
    double frames = double(state.iterations());
    state.counters["allocs"] = double(g_allocations.load() - alloc0) / frames;
    state.counters["cpu_ms"] = (cpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["particles"] = double(live) / frames;
    state.counters["draw_calls"] = p.render->renderer()->stats().drawCalls;
}
BENCHMARK(BM_PlayFrameConfetti)->Arg(0)->Arg(1)->Iterations(480)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
