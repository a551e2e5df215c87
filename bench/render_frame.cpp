// The render preview scene drawn offscreen: wall and CPU time per frame (CPU time counts Mesa's
// rasteriser threads too, so it is what a 2-core machine has to spend), heap allocations per frame,
// start to first drawn frame in a fresh process, and peak memory.
//
// Run with SDL_VIDEODRIVER=offscreen (set here unless a display is asked for). For the 2-core
// figures: taskset -c 0,1 env LP_NUM_THREADS=2 bench_render_frame

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "AllocCounter.h"
#include "platform/core/Log.h"
#include "platform/render/GlPainter.h"
#include "platform/render/PreviewScene.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

extern char** environ;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double peakRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

struct Setup {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    PreviewScene scene;
};

Setup* shared() {
    static Setup* s = [] {
        auto* st = new Setup;
        WindowDesc d;
        d.vsync = false;
        d.maxFps = 0;
        std::string err;
        st->window = Window::create(d, &err);
        if (st->window) st->renderer = Renderer::create(*st->window);
        if (st->renderer) {
            Vec2 size = st->window->drawableSize();
            PreviewOptions o;
            o.camera = "fixed";
            st->scene = PreviewScene::build(o, size.x / size.y);
        }
        return st;
    }();
    return s;
}

void frame(Setup& s) {
    s.renderer->drawFrame(s.scene.items, s.scene.camera, s.scene.light,
                          [](GlPainter& p) { PreviewScene::drawUi(p, 3, 12); });
    s.renderer->finish();
    s.window->swap();
}

// range(0): scene scale in percent.
void BM_PreviewFrame(benchmark::State& state) {
    Setup* s = shared();
    if (!s->renderer) {
        state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen needs Mesa's EGL)");
        return;
    }
    s->renderer->setSceneScale(float(state.range(0)) / 100.0f);
    for (int i = 0; i < 5; ++i) frame(*s);  // shaders, uploads, glyphs
    double cpu0 = cpuSeconds();
    long long alloc0 = g_allocations.load();
    for (auto _ : state) frame(*s);
    double n = double(state.iterations());
    state.counters["cpu_ms"] = (cpuSeconds() - cpu0) * 1000.0 / n;
    state.counters["allocs"] = double(g_allocations.load() - alloc0) / n;
    state.counters["peak_rss_MiB"] = peakRssMiB();
    state.counters["draw_calls"] = s->renderer->stats().drawCalls;
    state.counters["scene_px"] = s->renderer->stats().sceneWidth * s->renderer->stats().sceneHeight;
}
BENCHMARK(BM_PreviewFrame)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where a frame's CPU time goes: each stage waited for and measured (slower in total than the
// frame above, which lets the stages overlap).
void BM_PreviewFrameStages(benchmark::State& state) {
    Setup* s = shared();
    if (!s->renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    s->renderer->setSceneScale(0.75f);
    s->renderer->setProfiling(true);
    for (int i = 0; i < 3; ++i) frame(*s);
    double sum[int(RenderStage::Count)] = {};
    for (auto _ : state) {
        frame(*s);
        for (int k = 0; k < int(RenderStage::Count); ++k) sum[k] += s->renderer->stats().stageCpuMs[k];
    }
    s->renderer->setProfiling(false);
    const char* names[] = {"shadow_ms", "opaque_ms", "sky_ms", "glass_ms", "upscale_ms", "ui_ms"};
    for (int k = 0; k < int(RenderStage::Count); ++k) state.counters[names[k]] = sum[k] / double(state.iterations());
}
BENCHMARK(BM_PreviewFrameStages)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh process opens the window, builds the scene and draws one frame; it reports the time from
// its own start and from the moment it was spawned.
void BM_StartToFirstFrame(benchmark::State& state) {
    double sumInProcess = 0, maxRss = 0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int fd[2];
        if (pipe(fd) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
        posix_spawn_file_actions_addclose(&fa, fd[0]);
        setenv("MRT_BENCH_FIRST_FRAME", "1", 1);
        char self[] = "/proc/self/exe";
        char* args[] = {self, nullptr};
        pid_t pid = 0;
        int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, args, environ);
        unsetenv("MRT_BENCH_FIRST_FRAME");
        posix_spawn_file_actions_destroy(&fa);
        close(fd[1]);
        if (rc != 0) {
            close(fd[0]);
            state.SkipWithError("could not start the child");
            return;
        }
        char buf[128] = {};
        ssize_t got = read(fd[0], buf, sizeof(buf) - 1);
        close(fd[0]);
        int status = 0;
        rusage ru{};
        wait4(pid, &status, 0, &ru);
        double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        double inProcess = 0;
        if (got <= 0 || std::sscanf(buf, "%lf", &inProcess) != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child drew no frame (no GL context?)");
            return;
        }
        state.SetIterationTime(wall / 1000.0);
        sumInProcess += inProcess;
        maxRss = std::max(maxRss, double(ru.ru_maxrss) / 1024.0);
        ++runs;
    }
    state.counters["in_process_ms"] = runs ? sumInProcess / runs : 0;
    state.counters["child_peak_rss_MiB"] = maxRss;
}
// The first run fills Mesa's shader cache; the rest start warm.
BENCHMARK(BM_StartToFirstFrame)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

int firstFrameChild() {
    auto t0 = std::chrono::steady_clock::now();
    Log::setEcho(false);
    WindowDesc d;
    d.vsync = false;
    d.maxFps = 0;
    auto window = Window::create(d);
    if (!window) return 1;
    auto renderer = Renderer::create(*window);
    if (!renderer) return 1;
    Vec2 size = window->drawableSize();
    PreviewOptions o;
    o.camera = "fixed";
    PreviewScene scene = PreviewScene::build(o, size.x / size.y);
    renderer->drawFrame(scene.items, scene.camera, scene.light, [](GlPainter& p) { PreviewScene::drawUi(p, 3, 12); });
    renderer->finish();
    window->swap();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller asked for a display driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (std::getenv("MRT_BENCH_FIRST_FRAME")) return firstFrameChild();
    Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
