// The play scene in a window drawn by Mesa off screen, the way a player's machine runs it:
//
//   BM_PlayFrame          the whole game frame in this process (input, physics, components, UI,
//                         3D and HUD drawing, swap) while throws are played over and over: wall
//                         and CPU milliseconds a frame (CPU counts Mesa's rasteriser threads too, so
//                         it is what a 2-core machine has to spend), p50/p99, heap allocations.
//   BM_FollowCameraFlight the same throws with the follow camera switched on, timed over the
//                         frames whose camera moved (each a whole-view redraw): wall and CPU
//                         milliseconds a frame, mean and p99 of each; apart from those, the first
//                         frame at rest (settle_*, drawn whole at the still scale) and the other
//                         still frames (still_cpu_*, drawn only where something changed).
//   BM_GameStartToFirstFrame  the game binary spawned with a script that saves its first frame:
//                         time from the spawn until the picture is handed over, the child's CPU
//                         time and peak RSS, and what a second screenshot costs warm (a draw, its
//                         read-back and PNG encoding, which the first figure includes).
//   BM_MenuColdStart, BM_MenuWarmStart, BM_PlayColdStart  the same from outside for the main menu
//                         (the first scene) and the play scene: wall time to the first picture
//                         (median, best, worst), the child's CPU time and peak RSS; a cold run
//                         empties the cache folder first (no compiled shaders, glyphs or sounds, as
//                         after an install), a warm one follows a start that filled it.
//   BM_GameBinaryFrames   the game binary playing a throw between two screenshots: its CPU time a
//                         frame from outside (the window caps it at 60 frames a second, so its wall
//                         time a frame is the cap whenever it keeps up).
//
// Offscreen unless a display driver is asked for. For the 2-core figures:
//   taskset -c 0,1 env LP_NUM_THREADS=2 bench_play_frame
// The game binary is looked for next to the build's bench/ folder, or at $MRT_GAME_BINARY.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "AllocCounter.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/os/Paths.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Window.h"
#include "throw/FollowRing.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

fs::path tempDir(const std::string& what) {
    fs::path p = fs::temp_directory_path() / ("mrt-bench-play-" + what + "-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

// --- In process ----------------------------------------------------------------------------------

// The window and renderer that App::run would make, joined to the world by a set-up hook so the
// frame can be driven (and timed) from here.
struct Windowed {
    std::unique_ptr<Window> window;
    RenderSystem* render = nullptr;
};

Windowed& windowed() {
    static Windowed w;
    return w;
}

struct Game {
    std::unique_ptr<App> app;
    fs::path data;
    std::string why;
    std::vector<WindowEvent> events;
};

Game* g_game = nullptr;

Game* game() {
    if (g_game) return g_game;
    g_game = [] {
        auto* st = new Game;
        st->data = tempDir("data");
        App::addSetupHook([](App& app) {
            WindowDesc d;
            d.vsync = false;
            d.maxFps = 0;
            d.cacheDir = Paths::cacheDir();  // the run's own folder (OwnCacheFolder)
            TextRenderer::shared().setCacheFolder(d.cacheDir);
            std::string err;
            windowed().window = Window::create(d, &err);
            if (!windowed().window) return;
            app.world().setScreenSize(windowed().window->drawableSize());
            windowed().render = app.world().ownSystem(std::make_unique<RenderSystem>(*windowed().window));
            app.world().setDrawing(windowed().render->ok());
        });
        Options o;
        o.scene = "SwipeTest";
        o.mode = 1;
        o.seed = 1;
        o.dataDir = st->data.string();
        st->app = std::make_unique<App>(o);
        if (!st->app->start()) st->why = "the play scene did not load";
        else if (!windowed().window) st->why = "no window (SDL_VIDEODRIVER=offscreen needs Mesa's EGL)";
        else if (!windowed().render->ok()) st->why = "no renderer on " + windowed().window->glDescription();
        return st;
    }();
    return g_game;
}

// One throw every 7 seconds: a press on the marker, a drag to a point that scores from the pad,
// the release, then the flight, the landing, the wait and the ring's way back to the pad.
constexpr int kCycleFrames = 420;

void playInput(World& world, long frame) {
    int f = int(frame % kCycleFrames);
    if (f > 13) return;
    Camera* cam = Camera::findMain(world);
    Object* marker = world.find("AimMarker");
    if (!cam || !marker) return;
    Input& in = world.input();
    Vec2 screen = world.screenSize();
    Vec2 aim = cam->worldToScreen({0, 0.06f, 8.3f}, screen);
    if (f == 0) in.press(cam->worldToScreen(marker->position(), screen));
    else if (f < 13) in.move(aim);
    else if (in.pointerHeld) in.release(aim);
}

void frame(Game& g, long n) {
    playInput(g.app->world(), n);
    g.app->frame();
    windowed().render->renderer()->finish();
    g.events.clear();
    windowed().window->pollEvents(g.events);
    windowed().window->swap();
}

// Arguments: the 3D view's scale in percent of the window, and its samples a pixel (0: the
// renderer's choice).
void setScaleAndSamples(const benchmark::State& state) {
    Renderer& r = *windowed().render->renderer();
    r.setSceneScale(float(state.range(0)) / 100.0f);
    RenderOptions o = r.options();
    o.antialiasSamples = int(state.range(1));
    r.setOptions(o);
}

void BM_PlayFrame(benchmark::State& state) {
    Game* g = game();
    if (!g->why.empty()) {
        state.SkipWithError(g->why.c_str());
        return;
    }
    setScaleAndSamples(state);
    long n = 0;
    for (; n < 2 * kCycleFrames; ++n) frame(*g, n);  // shaders, uploads, glyphs, a throw or two
    std::vector<double> times;
    times.reserve(1 << 16);
    double cpu0 = cpuSeconds();
    long long alloc0 = g_allocations.load();
    for (auto _ : state) {
        auto t0 = Clock::now();
        frame(*g, n++);
        times.push_back(ms(Clock::now() - t0));
    }
    double frames = double(state.iterations());
    state.counters["cpu_ms"] = (cpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["allocs"] = double(g_allocations.load() - alloc0) / frames;
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p50_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    }
    state.counters["peak_rss_MiB"] = peakRssMiB();
    const RenderStats& rs = windowed().render->renderer()->stats();
    state.counters["draw_calls"] = rs.drawCalls;
    state.counters["items"] = rs.itemsDrawn;
}
// A whole number of throw cycles per run keeps the mix of waiting, flying and resting frames.
BENCHMARK(BM_PlayFrame)->Args({75, 0})->Args({75, 1})->Args({75, 4})->Args({100, 4})->Iterations(3 * kCycleFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the drawing's CPU time goes in the play scene: each render stage waited for and measured
// (slower in total than the frame above, which lets the stages overlap). Argument 1: with the
// follow camera on, whose frames redraw the whole view while a ring flies.
void BM_PlayFrameStages(benchmark::State& state) {
    Game* g = game();
    if (!g->why.empty()) {
        state.SkipWithError(g->why.c_str());
        return;
    }
    FollowRing* follow = FollowRing::instance.get();
    bool following = state.range(0) == 1;
    if (following && !follow) {
        state.SkipWithError("the play scene has no follow camera");
        return;
    }
    if (following && !follow->togleCamera) follow->FolloRing();
    Renderer& r = *windowed().render->renderer();
    r.setSceneScale(0.75f);
    r.setProfiling(true);
    long n = 0;
    for (; n < 30; ++n) frame(*g, n);
    // Following, only the moving camera's frames count: drawn whole at the coarser scale (the
    // first frame at rest, also drawn whole, is left out).
    const float stillWidth = r.screenSize().x * 0.75f;
    double sum[int(RenderStage::Count)] = {}, rest = 0;
    long counted = 0;
    for (auto _ : state) {
        double c0 = cpuSeconds();
        frame(*g, n++);
        double c = (cpuSeconds() - c0) * 1000.0;
        if (following && (!r.stats().wholeView || float(r.stats().sceneWidth) > stillWidth - 1.0f)) continue;
        ++counted;
        for (int k = 0; k < int(RenderStage::Count); ++k) {
            sum[k] += r.stats().stageCpuMs[k];
            c -= r.stats().stageCpuMs[k];
        }
        rest += c;
    }
    r.setProfiling(false);
    if (following) follow->FolloRing();
    const char* names[] = {"shadow_ms", "opaque_ms", "sky_ms", "glass_ms", "upscale_ms", "ui_ms"};
    static_assert(std::size(names) == size_t(RenderStage::Count));
    double frames = double(std::max(1L, counted));
    for (int k = 0; k < int(RenderStage::Count); ++k) state.counters[names[k]] = sum[k] / frames;
    state.counters["rest_ms"] = rest / frames;
}
BENCHMARK(BM_PlayFrameStages)->Arg(0)->Arg(1)->Iterations(kCycleFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The follow camera redraws the whole view on every frame it moves: the frames of a throw in
// flight, timed one by one (CPU from the process, so the rasteriser's threads are counted).
void BM_FollowCameraFlight(benchmark::State& state) {
    Game* g = game();
    if (!g->why.empty()) {
        state.SkipWithError(g->why.c_str());
        return;
    }
    // Earlier benchmarks leave the ring wherever their last frame left it (in flight, or lying on the
    // start ground); a fresh scene starts every run with the ring on its pad.
    g->app->world().loadScene("SwipeTest");
    frame(*g, kCycleFrames - 1);
    FollowRing* follow = FollowRing::instance.get();
    Camera* cam = Camera::findMain(g->app->world());
    if (!follow || !cam) {
        state.SkipWithError("the play scene has no follow camera");
        return;
    }
    setScaleAndSamples(state);
    if (!follow->togleCamera) follow->FolloRing();
    long n = 0;
    for (; n < kCycleFrames; ++n) frame(*g, n);
    std::vector<double> wall, cpu, settleWall, settleCpu, stillCpu;
    wall.reserve(1 << 14);
    cpu.reserve(1 << 14);
    stillCpu.reserve(1 << 14);
    Object& camObj = cam->object();
    Vec3 lastPos = camObj.position();
    Quat lastRot = camObj.rotation();
    bool wasMoving = false;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = cpuSeconds();
        frame(*g, n++);
        double c = (cpuSeconds() - c0) * 1000.0;
        double w = ms(Clock::now() - t0);
        Vec3 pos = camObj.position();
        Quat rot = camObj.rotation();
        bool moving = !(pos == lastPos) || !(rot == lastRot);
        if (moving) {
            wall.push_back(w);
            cpu.push_back(c);
        } else if (wasMoving) {
            // The camera's first frame at rest draws the still view whole, sharper and with
            // the still frames' samples.
            settleWall.push_back(w);
            settleCpu.push_back(c);
        } else {
            stillCpu.push_back(c);
        }
        wasMoving = moving;
        lastPos = pos;
        lastRot = rot;
    }
    follow->FolloRing();
    auto report = [&](std::vector<double>& v, const char* mean, const char* p99) {
        if (v.empty()) return;
        double sum = 0;
        for (double x : v) sum += x;
        std::sort(v.begin(), v.end());
        state.counters[mean] = sum / double(v.size());
        state.counters[p99] = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    };
    state.counters["moving_frames"] = double(wall.size());
    report(wall, "wall_ms", "wall_p99_ms");
    report(cpu, "cpu_ms", "cpu_p99_ms");
    report(settleWall, "settle_wall_ms", "settle_wall_max_ms");
    report(settleCpu, "settle_cpu_ms", "settle_cpu_max_ms");
    report(stillCpu, "still_cpu_ms", "still_cpu_p99_ms");
    if (wall.empty()) state.SkipWithError("the camera never moved");
}
BENCHMARK(BM_FollowCameraFlight)->Args({75, 0})->Args({75, 1})->Args({75, 4})->Args({60, 1})->Iterations(3 * kCycleFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The game binary -----------------------------------------------------------------------------

/// A screenshot the child writes into a named pipe: the moment its data arrives is the moment the
/// child has drawn, read back and encoded the frame.
struct Pipe {
    fs::path path;
    int fd = -1;
    Clock::time_point arrived{}, finished{};
    std::string png;

    bool open() {
        ::unlink(path.c_str());
        if (mkfifo(path.c_str(), 0600) != 0) return false;
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        return fd >= 0;
    }
    ~Pipe() {
        if (fd >= 0) ::close(fd);
        ::unlink(path.c_str());
    }
};

/// The child's own peak resident memory so far (VmHWM), in MiB; 0 once it is gone. Its rusage peak would
/// not do: a spawned child's count starts from the memory of this process, which holds games of its own.
double childPeakMiB(pid_t pid) { return vmHwmMiB("/proc/" + std::to_string(pid) + "/status"); }

long childCpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // After the command name: state is field 3; utime and stime are fields 14 and 15.
    std::vector<std::string> f;
    size_t i = close + 2;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        f.push_back(text.substr(i, j - i));
        i = j + 1;
    }
    if (f.size() < 13) return -1;
    return std::atol(f[11].c_str()) + std::atol(f[12].c_str());
}

struct ChildRun {
    bool ok = false;
    std::string why;
    Clock::time_point spawned{};
    std::vector<long> cpuTicksAtPipe;  // the child's CPU ticks when each picture arrived
    double cpuSeconds = 0, peakRssMiB = 0;
};

/// Runs the game with `script`, in which "PIPE.png" or "PIPE.bmp" stands for the next named pipe;
/// collects every picture written there.
ChildRun runGame(const std::string& script, std::vector<Pipe>& pipes, const fs::path& dir) {
    ChildRun r;
    std::string text = script;
    for (size_t k = 0, at = 0; (at = text.find("PIPE.", at)) != std::string::npos; ++k) {
        pipes.emplace_back();
        pipes.back().path = dir / ("shot" + std::to_string(k) + text.substr(at + 4, 4));
        text.replace(at, 8, pipes.back().path.string());
    }
    for (Pipe& p : pipes)
        if (!p.open()) {
            r.why = "mkfifo failed";
            return r;
        }
    fs::path scriptFile = dir / "run.script";
    std::ofstream(scriptFile) << text;
    fs::path data = dir / "data";
    fs::remove_all(data);
    std::string exe = gameBinary().string();
    std::vector<std::string> args = {exe, "--window", "540x960", "--seed", "1", "--mode", "1", "--data-dir", data.string(),
                                     "--script", scriptFile.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    r.spawned = Clock::now();
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        r.why = "could not start " + exe;
        return r;
    }
    for (Pipe& p : pipes) {
        // Wait for the writer's data, then read until it closes its end.
        pollfd pfd{p.fd, POLLIN, 0};
        bool gotData = false;
        for (int waited = 0; waited < 60000 && !gotData; ++waited) {
            if (::poll(&pfd, 1, 1) > 0 && (pfd.revents & POLLIN)) gotData = true;
            int status = 0;
            if (!gotData && waitpid(pid, &status, WNOHANG) == pid) {
                r.why = "the game ended before its screenshot (no GL context?)";
                return r;
            }
        }
        if (!gotData) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            r.why = "no screenshot within a minute";
            return r;
        }
        p.arrived = Clock::now();
        r.cpuTicksAtPipe.push_back(childCpuTicks(pid));
        r.peakRssMiB = std::max(r.peakRssMiB, childPeakMiB(pid));
        char buf[65536];
        for (;;) {
            ssize_t got = ::read(p.fd, buf, sizeof buf);
            if (got > 0) {
                p.png.append(buf, size_t(got));
                continue;
            }
            if (got == 0) break;  // the child closed the file
            ::poll(&pfd, 1, 5);
        }
        p.finished = Clock::now();
    }
    // Until the child is reaped: the last reading before its memory goes is its peak.
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT | WNOHANG) != 0 || info.si_pid == pid) break;
        r.peakRssMiB = std::max(r.peakRssMiB, childPeakMiB(pid));
        ::poll(nullptr, 0, 2);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.why = "the game's script failed (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return r;
    }
    r.cpuSeconds = cpuSecondsOf(ru);
    if (r.peakRssMiB <= 0) r.peakRssMiB = double(ru.ru_maxrss) / 1024.0;
    r.ok = true;
    return r;
}

/// The picture is a drawn frame of the right size, not an empty buffer.
bool drawn(const std::string& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()), &w, &h, &n, 3);
    if (!px) return false;
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 97) colours.insert(px[i * 3] << 16 | px[i * 3 + 1] << 8 | px[i * 3 + 2]);
    stbi_image_free(px);
    return w == 540 && h == 960 && colours.size() > 100;
}

/// Runs the game with `script` (see runGame) into `r`; false, with the benchmark skipped and `dir`
/// removed, when it fails or its first picture is not a drawn frame.
bool runForPicture(benchmark::State& state, const std::string& script, std::vector<Pipe>& pipes, const fs::path& dir,
                   ChildRun& r) {
    r = runGame(script, pipes, dir);
    if (r.ok && drawn(pipes[0].png)) return true;
    state.SkipWithError(r.ok ? "the first picture is not a drawn frame" : r.why.c_str());
    fs::remove_all(dir);
    return false;
}

void BM_GameStartToFirstFrame(benchmark::State& state) {
    fs::path dir = tempDir("start");
    std::vector<double> firsts;
    double cpu = 0, rss = 0, firstRss = 0, extraShot = 0;
    for (auto _ : state) {
        std::vector<Pipe> pipes;
        pipes.reserve(2);
        // The first picture is the first frame the game draws, read back and sent uncompressed, so
        // its first bytes arrive as soon as the frame is done; the second, drawn again at once and
        // written as PNG, shows what a screenshot in a test costs.
        ChildRun r;
        if (!runForPicture(state, "load SwipeTest\nscreenshot PIPE.bmp\nscreenshot PIPE.png\n", pipes, dir, r)) return;
        double first = ms(pipes[0].arrived - r.spawned);
        state.SetIterationTime(first / 1000.0);
        firsts.push_back(first);
        extraShot += ms(pipes[1].arrived - pipes[0].finished);
        cpu += r.cpuSeconds;
        // The first start also fills the caches, so its memory is reported apart.
        double& peak = firsts.size() == 1 ? firstRss : rss;
        peak = std::max(peak, r.peakRssMiB);
    }
    fs::remove_all(dir);
    double n = double(firsts.size());
    // The first run may fill Mesa's shader cache; the best of the rest is the warm start.
    std::vector<double> warm(firsts.begin() + (firsts.size() > 1 ? 1 : 0), firsts.end());
    std::sort(warm.begin(), warm.end());
    state.counters["first_run_ms"] = firsts.front();
    state.counters["warm_median_ms"] = warm[warm.size() / 2];
    state.counters["warm_best_ms"] = warm.front();
    state.counters["warm_shot_ms"] = extraShot / n;
    state.counters["child_cpu_ms"] = cpu * 1000.0 / n;
    state.counters["first_run_peak_rss_MiB"] = firstRss;
    state.counters["warm_peak_rss_MiB"] = rss;
}
BENCHMARK(BM_GameStartToFirstFrame)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Empties the cache folder this process and its games share (see main): the next game starts as
/// after an install, without Mesa's compiled shaders, the glyph cache or the sound files.
void emptyCaches() {
    const char* folder = std::getenv("XDG_CACHE_HOME");
    if (!folder || !*folder) return;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

/// The game binary's start with `scene` to its first picture, from the spawn until the first bytes
/// of the frame read back arrive: the median, best and worst wall time of the runs, the child's CPU
/// time and its peak memory. Cold runs each start with an empty cache folder; warm ones follow an
/// unmeasured start that fills it.
void startToFirstPicture(benchmark::State& state, const char* scene, bool cold) {
    fs::path dir = tempDir(cold ? "cold" : "warm");
    const std::string script = std::string("load ") + scene + "\nscreenshot PIPE.bmp\n";
    if (!cold) {
        std::vector<Pipe> pipes;
        ChildRun fill;
        if (!runForPicture(state, script, pipes, dir, fill)) return;
    }
    std::vector<double> walls;
    double cpu = 0, rss = 0;
    for (auto _ : state) {
        if (cold) emptyCaches();
        std::vector<Pipe> pipes;
        ChildRun r;
        if (!runForPicture(state, script, pipes, dir, r)) return;
        double wall = ms(pipes[0].arrived - r.spawned);
        state.SetIterationTime(wall / 1000.0);
        walls.push_back(wall);
        cpu += r.cpuSeconds;
        rss = std::max(rss, r.peakRssMiB);
    }
    fs::remove_all(dir);
    std::sort(walls.begin(), walls.end());
    state.counters["median_ms"] = walls[walls.size() / 2];
    state.counters["best_ms"] = walls.front();
    state.counters["worst_ms"] = walls.back();
    state.counters["child_cpu_ms"] = cpu * 1000.0 / double(walls.size());
    state.counters["peak_rss_MiB"] = rss;
}

// The main menu is the game's first scene: what a player waits for at every start.
void BM_MenuColdStart(benchmark::State& state) { startToFirstPicture(state, "MainMenu", true); }
void BM_MenuWarmStart(benchmark::State& state) { startToFirstPicture(state, "MainMenu", false); }
void BM_PlayColdStart(benchmark::State& state) { startToFirstPicture(state, "SwipeTest", true); }
BENCHMARK(BM_MenuColdStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuWarmStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayColdStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GameBinaryFrames(benchmark::State& state) {
    fs::path dir = tempDir("frames");
    constexpr int kBetween = 1 + 1 + 11 + 1 + 400;  // press, drag, hold, release, the rest of a throw
    double cpuMs = 0, wallMs = 0, rss = 0, firstRss = 0;
    int runs = 0;
    for (auto _ : state) {
        std::vector<Pipe> pipes;
        pipes.reserve(2);
        ChildRun r = runGame(
            "load SwipeTest\nstep 60\nscreenshot PIPE.bmp\npress @AimMarker\ndrag world 0 0.06 8.3\nstep 11\n"
            "release world 0 0.06 8.3\nstep 400\nscreenshot PIPE.bmp\n",
            pipes, dir);
        if (!r.ok || r.cpuTicksAtPipe.size() != 2 || r.cpuTicksAtPipe[0] < 0) {
            state.SkipWithError(r.ok ? "could not read the child's CPU time" : r.why.c_str());
            fs::remove_all(dir);
            return;
        }
        double wall = ms(pipes[1].arrived - pipes[0].finished);
        state.SetIterationTime(wall / 1000.0 / kBetween);
        wallMs += wall / kBetween;
        cpuMs += double(r.cpuTicksAtPipe[1] - r.cpuTicksAtPipe[0]) * 1000.0 / double(sysconf(_SC_CLK_TCK)) / kBetween;
        // Run alone, the first game here may be the one that fills the caches.
        double& peak = runs == 0 ? firstRss : rss;
        peak = std::max(peak, r.peakRssMiB);
        ++runs;
    }
    fs::remove_all(dir);
    state.counters["cpu_ms"] = cpuMs / runs;
    state.counters["wall_ms_capped"] = wallMs / runs;
    state.counters["first_run_peak_rss_MiB"] = firstRss;
    state.counters["warm_peak_rss_MiB"] = rss;
}
BENCHMARK(BM_GameBinaryFrames)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    OwnCacheFolder cache("mrt-bench-play-cache");
    Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_game) {
        g_game->app.reset();
        std::error_code ec;
        fs::remove_all(g_game->data, ec);
    }
    return 0;
}
