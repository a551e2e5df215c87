// The play scene under load: one physics step with the ring in flight and waiting on its pad, a
// whole headless frame (mean, p99, heap allocations) over whole throws in each mode, whole throws
// per second of wall time, and the peak memory of the headless binary over a scripted run,
// measured from outside the game.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/sdk/SdkScreensSystem.h"
#include "targets/ScoreManager.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

namespace {
using Clock = std::chrono::steady_clock;

/// The game as the binary runs it headless, in the play scene of `mode`.
std::unique_ptr<App> startPlay(int mode) {
    Log::setEcho(false);
    static const ScratchFolder dir("mrt-bench-throws");
    Options o;
    o.headless = true;
    o.scene = "SwipeTest";
    o.mode = mode;
    o.seed = 5;
    o.dataDir = dir.path().string();
    auto app = std::make_unique<App>(o);
    if (!app->start()) return nullptr;
    for (int i = 0; i < 10; ++i) app->frame();
    return app;
}

Vec2 screenOf(World& w, Vec3 p) { return Camera::findMain(w)->worldToScreen(p, w.screenSize()); }

bool ringWaiting() {
    Shoot* s = Shoot::instance.get();
    return s && s->rb && s->rb->isKinematic() && s->grounded;
}

/// Plays throws the way a person does: waits for the ring on its pad (closing the ad that a run of
/// misses brings up, with the back key), presses on the aim marker, drags to a ground point, holds,
/// releases, and checks that the ring really flew. `frame` runs (and may time) each frame.
struct Thrower {
    App& app;
    int stuck = 0;  ///< throws whose ring never came back (the scene was started again)

    template <class F>
    bool waitForPad(F&& frame) {
        World& w = app.world();
        auto* sdk = w.system<SdkScreensSystem>();
        for (int i = 0; i < 900; ++i) {
            if (sdk && sdk->covering()) w.input().backPressed = true;
            else if (ringWaiting()) return true;
            frame();
        }
        return false;
    }

    /// Throws towards (x, z) and returns once the ring is off its pad; false (with `why`) when the
    /// throw could not be made.
    template <class F>
    bool launch(float x, float z, F&& frame, std::string& why) {
        World& w = app.world();
        if (!waitForPad(frame)) {
            why = "the ring never came back to its pad";
            return false;
        }
        Input& in = w.input();
        in.press(screenOf(w, Lock::instance->object().position()));
        frame();
        in.move(screenOf(w, {x, -1, z}));
        for (int i = 0; i < 12; ++i) frame();
        in.release(in.pointerPosition);
        frame();
        // The ring takes the request at the next physics step, which a 1/60 s frame may not hold.
        for (int i = 0; i < 4 && Shoot::instance->rb->isKinematic(); ++i) frame();
        if (Shoot::instance->rb->isKinematic()) {
            why = "the drag threw nothing: the ring stayed on its pad";
            return false;
        }
        return true;
    }

    /// Frames until the thrown ring is back on its pad; a ring that never comes back (the scene
    /// can hold it in) starts the play scene over.
    template <class F>
    void land(F&& frame) {
        World& w = app.world();
        int f = 0;
        while (!ringWaiting() && f++ < 1200) frame();
        if (f > 1200) {
            ++stuck;
            w.loadSceneNow("SwipeTest");
            for (int i = 0; i < 10; ++i) app.frame();
        }
    }
};

/// Mean and 99th percentile of the samples, in microseconds, as counters.
void report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) sum += v;
    state.counters["mean_us"] = sum / double(us.size());
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

/// Runs and times one frame a call, counting its heap allocations; report() gives mean, p99 and
/// allocations a frame.
struct TimedFrames {
    App& app;
    std::vector<double> us;
    long long allocs = 0, frames = 0;

    explicit TimedFrames(App& a) : app(a) { us.reserve(1 << 21); }
    void operator()() {
        long long before = g_allocations.load();
        auto t0 = Clock::now();
        app.frame();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        allocs += g_allocations.load() - before;
        ++frames;
    }
    void report(benchmark::State& state) {
        ::report(state, us);
        state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    }
};

void BM_PhysicsStepRingInFlight(benchmark::State& state) {
    auto app = startPlay(1);
    if (!app) return state.SkipWithError("the play scene did not load");
    World& w = app->world();
    PhysicsSystem* physics = PhysicsSystem::of(w);
    Thrower thrower{*app};
    std::string why;
    if (!thrower.launch(0, 10, [&] { app->frame(); }, why)) return state.SkipWithError(why.c_str());
    RigidBody& rb = *Shoot::instance->rb.get();
    Object& ring = Shoot::instance->object();
    std::vector<double> us;
    us.reserve(1 << 20);
    for (auto _ : state) {
        // Keep it in the air: when it comes down, send it up again from half-way along its path.
        if (ring.position().y < 0 || rb.velocity().isZero()) {
            state.PauseTiming();
            ring.setPosition({0, 3, 6});
            rb.setVelocity({0, 6, 9});
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        physics->simulate(w, w.time().fixedStep);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    report(state, us);
}
BENCHMARK(BM_PhysicsStepRingInFlight);

void BM_PhysicsStepRingWaiting(benchmark::State& state) {
    auto app = startPlay(1);
    if (!app) return state.SkipWithError("the play scene did not load");
    World& w = app->world();
    PhysicsSystem* physics = PhysicsSystem::of(w);
    std::vector<double> us;
    us.reserve(1 << 20);
    for (auto _ : state) {
        auto t0 = Clock::now();
        physics->simulate(w, w.time().fixedStep);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    report(state, us);
}
BENCHMARK(BM_PhysicsStepRingWaiting);

void BM_PhysicsStepRingAtRestOnTheFloor(benchmark::State& state) {
    auto app = startPlay(1);
    if (!app) return state.SkipWithError("the play scene did not load");
    World& w = app->world();
    PhysicsSystem* physics = PhysicsSystem::of(w);
    Thrower thrower{*app};
    std::string why;
    if (!thrower.launch(0, 5, [&] { app->frame(); }, why)) return state.SkipWithError(why.c_str());  // falls short
    RigidBody& rb = *Shoot::instance->rb.get();
    for (int i = 0; i < 600 && !rb.isSleeping(); ++i) physics->simulate(w, w.time().fixedStep);
    std::vector<double> us;
    us.reserve(1 << 20);
    for (auto _ : state) {
        auto t0 = Clock::now();
        physics->simulate(w, w.time().fixedStep);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    state.counters["asleep"] = rb.isSleeping() ? 1 : 0;
    report(state, us);
}
BENCHMARK(BM_PhysicsStepRingAtRestOnTheFloor);

void BM_HeadlessFrameWaiting(benchmark::State& state) {
    auto app = startPlay(1);
    if (!app) return state.SkipWithError("the play scene did not load");
    for (int i = 0; i < 120; ++i) app->frame();  // every first frame and lazy set-up done
    TimedFrames timed{*app};
    for (auto _ : state) timed();
    timed.report(state);
}
BENCHMARK(BM_HeadlessFrameWaiting);

// Fewer frames than this for a whole throw means the ring never flew: the figures would be of a
// ring waiting on its pad.
constexpr double kLeastFramesPerThrow = 60;

/// One whole throw per iteration, over the spread of aims, each frame run by `frame`: the frames
/// a throw took on average, or 0 (the benchmark skipped with the reason) when a throw could not be
/// made or the throws never flew.
template <class F>
double throwEachIteration(benchmark::State& state, Thrower& thrower, F&& frame) {
    std::string why;
    long long frames = 0;
    auto counted = [&] {
        frame();
        ++frames;
    };
    int n = 0;
    for (auto _ : state) {
        float x = 0, z = 0;
        aimOf(n++, x, z);
        if (!thrower.launch(x, z, counted, why)) {
            state.SkipWithError(why.c_str());
            return 0;
        }
        thrower.land(counted);
    }
    const double perThrow = double(frames) / double(std::max<int64_t>(1, state.iterations()));
    if (perThrow >= kLeastFramesPerThrow) return perThrow;
    state.SkipWithError("the throws did not fly");
    return 0;
}

void BM_HeadlessFrameWholeThrows(benchmark::State& state) {
    // Every frame of whole throws (waiting, drag, flight, landing, reset), allocations included.
    auto app = startPlay(int(state.range(0)));
    if (!app) return state.SkipWithError("the play scene did not load");
    TimedFrames timed{*app};
    Thrower thrower{*app};
    const double perThrow = throwEachIteration(state, thrower, timed);
    if (perThrow == 0) return;
    timed.report(state);
    state.counters["frames_per_throw"] = perThrow;
    state.counters["stuck"] = thrower.stuck;
}
BENCHMARK(BM_HeadlessFrameWholeThrows)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BM_ScriptedThrowsPerSecond(benchmark::State& state) {
    auto app = startPlay(int(state.range(0)));
    if (!app) return state.SkipWithError("the play scene did not load");
    Thrower thrower{*app};
    const double perThrow = throwEachIteration(state, thrower, [&] { app->frame(); });
    if (perThrow == 0) return;
    state.counters["throws_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames_per_throw"] = perThrow;
}
BENCHMARK(BM_ScriptedThrowsPerSecond)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// --- The headless binary, measured from outside --------------------------------------------------

/// A script of `throws` throws over the lanes, each with time to land and come back; no ad comes
/// up between them.
std::string throwScript(int throws) {
    std::string s = "sdk ads fail\nstep 30\n";
    for (int n = 0; n < throws; ++n) {
        float x = 0, z = 0;
        aimOf(n, x, z);
        std::string at = "world " + std::to_string(x) + " 0.06 " + std::to_string(z);
        s += "press @AimMarker\ndrag " + at + "\nstep 12\nrelease " + at + "\nwait 5\n";
    }
    return s;
}

/// In a fresh copy of this program (a small process, unlike the benchmark holding games): forks
/// the game, waits for it and prints its peak resident memory in KiB and its CPU seconds. A child
/// starts its peak count from the memory of the process it was forked from, so the parent must be
/// small; its own peak is printed after, to show that it was.
int measureChild(char** gameArgv) {
    pid_t pid = fork();
    if (pid < 0) return 3;
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(gameArgv[0], gameArgv);
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return 3;
    std::printf("%ld %f %f\n", ru.ru_maxrss, cpuSecondsOf(ru), ownPeakRssMiB());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

void BM_HeadlessScriptedRunPeakRss(benchmark::State& state) {
    // 60 scripted throws in one mode, the game binary run headless as a player's script would.
    static const ScratchFolder dir("mrt-bench-throws-rss");
    std::filesystem::create_directories(dir.path());
    std::filesystem::path script = dir.path() / "throws.script";
    { std::ofstream(script) << throwScript(60); }
    double peak = 0, cpu = 0, parent = 0;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::path data = dir.path() / ("data" + std::to_string(runs));
        std::vector<std::string> args = {"/proc/self/exe", "--measure-child", gameBinary().string(), "--headless",
                                         "--scene", "SwipeTest", "--mode", std::to_string(state.range(0)),
                                         "--seed", "5", "--data-dir", data.string(), "--script", script.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int from = -1;
        if (!spawnSelfReading(argv.data(), pid, from)) return state.SkipWithError("could not start the measuring copy");
        std::string out;
        char buf[256];
        for (ssize_t got; (got = read(from, buf, sizeof buf)) > 0;) out.append(buf, size_t(got));
        close(from);
        int status = 0;
        waitpid(pid, &status, 0);
        long kib = 0;
        double seconds = 0, own = 0;
        if (std::sscanf(out.c_str(), "%ld %lf %lf", &kib, &seconds, &own) != 3 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return state.SkipWithError("the headless game's script failed");
        peak = std::max(peak, double(kib) / 1024.0);
        parent = std::max(parent, own);
        cpu += seconds;
        ++runs;
    }
    state.counters["peak_rss_MiB"] = peak;
    state.counters["measuring_parent_MiB"] = parent;
    state.counters["child_cpu_ms"] = cpu * 1000.0 / std::max(1, runs);
}
BENCHMARK(BM_HeadlessScriptedRunPeakRss)->DenseRange(1, 4)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--measure-child") return measureChild(argv + 2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
