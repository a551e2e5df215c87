// Frames drawn offscreen: the render preview scene and the real play scene (SwipeTest loaded through
// the engine, its game logic running). Wall and CPU time per frame (CPU time counts Mesa's rasteriser
// threads too, so it is what a 2-core machine has to spend), heap allocations per frame, where a
// frame's time goes, start to first drawn frame in a fresh process, and peak memory.
//
// Run with SDL_VIDEODRIVER=offscreen (set here unless a display is asked for). For the 2-core
// figures: taskset -c 2,3 env LP_NUM_THREADS=2 bench_render_frame

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchSupport.h"
#include "app/GameInfo.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/GlPainter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Window.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"
#include "preview/PreviewScene.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<Window> openWindow() {
    WindowDesc d;
    d.vsync = false;
    d.maxFps = 0;
    d.hidden = true;
    d.cacheDir = Paths::cacheDir();  // the run's own folder (OwnCacheFolder)
    TextRenderer::shared().setCacheFolder(d.cacheDir);
    return Window::create(d);
}

// One GL context per process: the preview and the play scene share the window.
Window* sharedWindow() {
    static std::unique_ptr<Window> w = openWindow();
    return w.get();
}

struct Setup {
    std::unique_ptr<Renderer> renderer;
    PreviewScene scene;
};

Setup* shared() {
    static Setup* s = [] {
        auto* st = new Setup;
        Window* window = sharedWindow();
        if (window) st->renderer = Renderer::create(*window);
        if (st->renderer) {
            Vec2 size = window->drawableSize();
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
    sharedWindow()->swap();
}

// range(0): scene scale in percent; range(1): 1 draws only what changed (the preview stands still,
// so that is the UI alone), 0 draws the whole view every frame.
void BM_PreviewFrame(benchmark::State& state) {
    Setup* s = shared();
    if (!s->renderer) {
        state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen needs Mesa's EGL)");
        return;
    }
    s->renderer->setSceneScale(float(state.range(0)) / 100.0f);
    RenderOptions o;
    o.incremental = state.range(1) != 0;
    s->renderer->setOptions(o);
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
    s->renderer->setOptions({});
}
BENCHMARK(BM_PreviewFrame)->ArgsProduct({{75, 100}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

const char* const kStageNames[] = {"shadow_ms", "opaque_ms", "sky_ms", "glass_ms", "upscale_ms", "ui_ms"};
static_assert(sizeof(kStageNames) / sizeof(kStageNames[0]) == size_t(RenderStage::Count), "a name per stage");

// Where a whole frame's CPU time goes: each stage waited for and measured (slower in total than
// the frame above, which lets the stages overlap).
void BM_PreviewFrameStages(benchmark::State& state) {
    Setup* s = shared();
    if (!s->renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    s->renderer->setSceneScale(0.75f);
    RenderOptions o;
    o.incremental = false;
    s->renderer->setOptions(o);
    s->renderer->setProfiling(true);
    for (int i = 0; i < 3; ++i) frame(*s);
    double sum[int(RenderStage::Count)] = {};
    for (auto _ : state) {
        frame(*s);
        for (int k = 0; k < int(RenderStage::Count); ++k) sum[k] += s->renderer->stats().stageCpuMs[k];
    }
    s->renderer->setProfiling(false);
    s->renderer->setOptions({});
    for (int k = 0; k < int(RenderStage::Count); ++k) state.counters[kStageNames[k]] = sum[k] / double(state.iterations());
}
BENCHMARK(BM_PreviewFrameStages)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The play scene ----------------------------------------------------------------------------

// The game as a windowed run has it: store, settings, the systems in their frame order, the loadout
// of mode 1 and the play scene, drawn each frame into `window`.
struct Play {
    std::filesystem::path dir;  // its progress and settings, removed with it
    std::unique_ptr<ProgressStore> store;
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    Window* window = nullptr;

    ~Play() {
        world.reset();  // scene hooks may still write progress
        if (store) Store::install(nullptr);
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::unique_ptr<Play> startPlay(Window& window, const char* floorMaterial = nullptr) {
    auto p = std::make_unique<Play>();
    p->dir = std::filesystem::temp_directory_path() / ("mrt-bench-render-" + std::to_string(::getpid()));
    const std::filesystem::path& dir = p->dir;
    p->window = &window;
    Settings::load(Assets::dir().string(), dir.string());
    p->store = std::make_unique<ProgressStore>(dir.string());
    Store::install(p->store.get());
    p->world = std::make_unique<World>();
    World& w = *p->world;
    SceneLoader::install(w);
    w.ownSystem(std::make_unique<UiSystem>());
    w.ownSystem(std::make_unique<PhysicsSystem>());
    w.ownSystem(std::make_unique<AnimationSystem>());
    AudioDeviceDesc audio;
    audio.silent = true;
    // Silent, but with the game's sound cache (in the run's own cache folder), as a windowed game has.
    Synth::setCacheDir(Paths::cacheDir() + "/sounds");
    w.ownSystem(std::make_unique<AudioSystem>(audio));
    p->render = w.ownSystem(std::make_unique<RenderSystem>(window));
    if (!p->render->ok()) return nullptr;
    GameInfo::prepareLoadout(w, 1);
    if (!w.loadSceneNow(GameInfo::playScene())) return nullptr;
    w.setScreenSize(window.drawableSize());
    w.setDrawing(true);
    if (floorMaterial)
        for (Component* c : w.components())
            if (auto* mr = dynamic_cast<MeshRenderer*>(c); mr && mr->mesh == "floor") mr->material = floorMaterial;
    return p;
}

void playFrame(Play& p) {
    p.world->frame(1.0f / 60.0f);
    p.render->renderer()->finish();
    p.window->swap();
}

Vec2 screenOf(World& w, Vec3 at) { return Camera::findMain(w)->worldToScreen(at, w.screenSize()); }

bool ringWaiting() { return Shoot::instance && Shoot::instance->rb && Shoot::instance->rb->isKinematic(); }

// Drives the game as a player would: press on the marker, drag towards (x, z), release, and wait
// for the ring to come back to the pad. Call once per frame; frames of every phase are drawn.
struct Thrower {
    int phase = 0, frames = 0, throws = 0;
    void step(Play& p) {
        World& w = *p.world;
        Input& in = w.input();
        switch (phase) {
        case 0:
            if (!ringWaiting() || !Lock::instance) break;
            in.press(screenOf(w, Lock::instance->object().position()));
            phase = 1;
            frames = 0;
            break;
        case 1: {
            float x = 0, z = 0;
            aimOf(throws, x, z);
            in.move(screenOf(w, {x, -1, z}));
            if (++frames >= 12) {
                in.release(in.pointerPosition);
                phase = 2;
                frames = 0;
            }
            break;
        }
        default:
            // Back on the pad (or given up after 20 s): the next throw.
            if ((++frames > 10 && ringWaiting()) || frames > 1200) {
                phase = 0;
                ++throws;
            }
            break;
        }
    }
};

void reportFrames(benchmark::State& state, std::vector<double>& wallMs, double cpuMs, long long allocs) {
    double n = double(std::max<size_t>(1, wallMs.size()));
    std::sort(wallMs.begin(), wallMs.end());
    double sum = 0;
    for (double v : wallMs) sum += v;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["wall_ms"] = sum / n;
    state.counters["wall_p99_ms"] = wallMs.empty() ? 0 : wallMs[std::min(wallMs.size() - 1, wallMs.size() * 99 / 100)];
    state.counters["allocs"] = double(allocs) / n;
    state.counters["peak_rss_MiB"] = peakRssMiB();
}

// range(0): 0 the ring waiting on its pad (the walls moving), 1 whole throws (drag, flight, landing,
// reset), 2 waiting but the whole view drawn every frame (what frames cost while the camera
// moves); range(1): floor 0 wood (the scene's), 1 court, 2 hall.
void BM_PlayFrame(benchmark::State& state) {
    Window* window = sharedWindow();
    if (!window) return state.SkipWithError("no GL context (SDL_VIDEODRIVER=offscreen needs Mesa's EGL)");
    static const char* floors[] = {nullptr, "court", "hall"};
    auto play = startPlay(*window, floors[state.range(1)]);
    if (!play) return state.SkipWithError("the play scene did not load or draw");
    for (int i = 0; i < 30; ++i) playFrame(*play);  // first frames, shaders, uploads, glyphs
    Thrower thrower;
    bool throwing = state.range(0) == 1;
    if (state.range(0) == 2) {
        RenderOptions o;
        o.incremental = false;
        play->render->renderer()->setOptions(o);
    }
    std::vector<double> wall;
    wall.reserve(1 << 16);
    double cpu0 = cpuSeconds();
    long long alloc0 = g_allocations.load();
    for (auto _ : state) {
        if (throwing) thrower.step(*play);
        auto t0 = Clock::now();
        playFrame(*play);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    reportFrames(state, wall, (cpuSeconds() - cpu0) * 1000.0, g_allocations.load() - alloc0);
    const RenderStats& st = play->render->renderer()->stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["scene_px"] = st.sceneWidth * st.sceneHeight;
    state.counters["triangles"] = st.triangles;
    state.counters["shadow_triangles"] = st.shadowTriangles;
    state.counters["redrawn_px"] = st.redrawnPixels;
    if (throwing) state.counters["throws"] = thrower.throws;
}
BENCHMARK(BM_PlayFrame)->ArgsProduct({{0, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Enough frames for a few whole throws.
BENCHMARK(BM_PlayFrame)->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

// The play scene's frame stage by stage (each waited for): the ring waiting, over whole throws, and
// waiting with the whole view drawn every frame.
void BM_PlayFrameStages(benchmark::State& state) {
    Window* window = sharedWindow();
    if (!window) return state.SkipWithError("no GL context");
    auto play = startPlay(*window);
    if (!play) return state.SkipWithError("the play scene did not load or draw");
    for (int i = 0; i < 30; ++i) playFrame(*play);
    Renderer& r = *play->render->renderer();
    r.setProfiling(true);
    if (state.range(0) == 2) {
        RenderOptions o;
        o.incremental = false;
        r.setOptions(o);
    }
    Thrower thrower;
    bool throwing = state.range(0) == 1;
    double sum[int(RenderStage::Count)] = {};
    for (auto _ : state) {
        if (throwing) thrower.step(*play);
        playFrame(*play);
        for (int k = 0; k < int(RenderStage::Count); ++k) sum[k] += r.stats().stageCpuMs[k];
    }
    r.setProfiling(false);
    for (int k = 0; k < int(RenderStage::Count); ++k) state.counters[kStageNames[k]] = sum[k] / double(state.iterations());
}
BENCHMARK(BM_PlayFrameStages)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PlayFrameStages)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

// What each of the renderer's savings buys in the play scene (ring waiting, walls moving): frames
// alternate, a few at a time, between the defaults and each option switched, so all share the
// machine's ups and downs.
void BM_PlayOptions(benchmark::State& state) {
    Window* window = sharedWindow();
    if (!window) return state.SkipWithError("no GL context");
    auto play = startPlay(*window);
    if (!play) return state.SkipWithError("the play scene did not load or draw");
    Renderer& r = *play->render->renderer();
    struct Variant {
        const char* name;
        RenderOptions options;
    };
    std::vector<Variant> variants = {{"all", {}}};
    auto switched = [&](const char* name, auto change) {
        RenderOptions o;
        change(o);
        variants.push_back({name, o});
    };
    switched("no_cpu_stretch", [](RenderOptions& o) { o.cpuStretch = false; });
    switched("with_shadow_culling", [](RenderOptions& o) { o.shadowCulling = true; });
    switched("no_tiny_meshes", [](RenderOptions& o) { o.tinyMeshes = false; });
    switched("no_incremental", [](RenderOptions& o) { o.incremental = false; });
    for (const Variant& v : variants) {
        r.setOptions(v.options);
        for (int i = 0; i < 10; ++i) playFrame(*play);
    }
    std::vector<double> cpu(variants.size()), wall(variants.size());
    std::vector<int> frames(variants.size());
    size_t k = 0;
    int inBlock = 0;
    // Blocks of eight frames; the first two after a switch are not counted, since a change of
    // options redraws the whole view once.
    for (auto _ : state) {
        r.setOptions(variants[k].options);
        double c0 = cpuSeconds();
        auto t0 = Clock::now();
        playFrame(*play);
        if (inBlock >= 2) {
            cpu[k] += cpuSeconds() - c0;
            wall[k] += std::chrono::duration<double>(Clock::now() - t0).count();
            ++frames[k];
        }
        if (++inBlock == 8) {
            inBlock = 0;
            k = (k + 1) % variants.size();
        }
    }
    r.setOptions({});
    for (size_t i = 0; i < variants.size(); ++i) {
        double n = std::max(1, frames[i]);
        state.counters[std::string("cpu_ms_") + variants[i].name] = cpu[i] * 1000.0 / n;
        state.counters[std::string("wall_ms_") + variants[i].name] = wall[i] * 1000.0 / n;
    }
}
BENCHMARK(BM_PlayOptions)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

// --- Start-up ----------------------------------------------------------------------------------

// A fresh process opens the window, builds the scene and draws one frame; it reports the time from
// its own start, and the parent the time from the moment it was spawned. The play child then draws
// a few seconds of throws, so its peak memory is that of a game under way; each child reports its
// own peak memory as it ends.
void startToFirstFrame(benchmark::State& state, const char* which) {
    double sumInProcess = 0, maxRss = 0, firstWall = 0, firstRss = 0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        setenv("MRT_BENCH_FIRST_FRAME", which, 1);
        char self[] = "/proc/self/exe";
        char* args[] = {self, nullptr};
        pid_t pid = 0;
        int from = -1;
        bool started = spawnSelfReading(args, pid, from);
        unsetenv("MRT_BENCH_FIRST_FRAME");
        if (!started) return state.SkipWithError("could not start the child");
        char buf[128] = {};
        ssize_t got = read(from, buf, sizeof(buf) - 1);
        double wall = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // The rest of the output (its peak memory) comes when the child is done.
        for (ssize_t n = got; got > 0 && n > 0 && size_t(got) < sizeof(buf) - 1;) {
            n = read(from, buf + got, sizeof(buf) - 1 - size_t(got));
            if (n > 0) got += n;
        }
        close(from);
        int status = 0;
        waitpid(pid, &status, 0);
        double inProcess = 0, rss = 0;
        if (got <= 0 || std::sscanf(buf, "%lf %lf", &inProcess, &rss) != 2 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError("the child drew no frame (no GL context?)");
        state.SetIterationTime(wall / 1000.0);
        // The first child fills the run's shader and sound caches; the figures are the warm ones.
        if (runs++ == 0) {
            firstWall = wall;
            firstRss = rss;
            continue;
        }
        sumInProcess += inProcess;
        maxRss = std::max(maxRss, rss);
    }
    state.counters["first_run_ms"] = firstWall;
    state.counters["first_run_peak_rss_MiB"] = firstRss;
    state.counters["warm_in_process_ms"] = runs > 1 ? sumInProcess / (runs - 1) : 0;
    state.counters["warm_peak_rss_MiB"] = maxRss;
}

void BM_StartToFirstFrame(benchmark::State& state) { startToFirstFrame(state, "preview"); }
void BM_PlayStartToFirstFrame(benchmark::State& state) { startToFirstFrame(state, "play"); }
// The first run fills the caches; the rest start warm.
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayStartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void reportFirstFrame(Clock::time_point t0) {
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
}

int firstFrameChild(const std::string& which) {
    auto t0 = Clock::now();
    Log::setEcho(false);
    auto window = openWindow();
    if (!window) return 1;
    if (which == "play") {
        auto play = startPlay(*window);
        if (!play) return 1;
        playFrame(*play);
        reportFirstFrame(t0);
        Thrower thrower;
        for (int i = 0; i < 240; ++i) {
            thrower.step(*play);
            playFrame(*play);
        }
        std::printf("%.3f\n", ownPeakRssMiB());
        return 0;
    }
    auto renderer = Renderer::create(*window);
    if (!renderer) return 1;
    Vec2 size = window->drawableSize();
    PreviewOptions o;
    o.camera = "fixed";
    PreviewScene scene = PreviewScene::build(o, size.x / size.y);
    renderer->drawFrame(scene.items, scene.camera, scene.light, [](GlPainter& p) { PreviewScene::drawUi(p, 3, 12); });
    renderer->finish();
    window->swap();
    reportFirstFrame(t0);
    std::printf("%.3f\n", ownPeakRssMiB());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller asked for a display driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (const char* child = std::getenv("MRT_BENCH_FIRST_FRAME")) return firstFrameChild(child);
    OwnCacheFolder cache("mrt-bench-render-cache");
    Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
