// The play scene under load: one physics step with the ring in flight and waiting on its pad, a
// whole headless frame (mean, p99, heap allocations in a steady-state frame), and whole scripted
// throws per second of wall time.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

/// Press on the marker, drag to (x, z) on the ground, hold, release: the ring is thrown.
void throwTowards(App& app, float x, float z) {
    World& w = app.world();
    Input& in = w.input();
    in.press(screenOf(w, Lock::instance->object().position()));
    app.frame();
    in.move(screenOf(w, {x, -1, z}));
    for (int i = 0; i < 12; ++i) app.frame();
    in.release(in.pointerPosition);
    app.frame();
    // The ring takes the request at the next physics step, which a 1/60 s frame may not hold.
    for (int i = 0; i < 4 && Shoot::instance->rb->isKinematic(); ++i) app.frame();
}

bool ringWaiting() { return Shoot::instance && Shoot::instance->rb && Shoot::instance->rb->isKinematic(); }

/// Mean and 99th percentile of the samples, in microseconds, as counters.
void report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) sum += v;
    state.counters["mean_us"] = sum / double(us.size());
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_PhysicsStepRingInFlight(benchmark::State& state) {
    auto app = startPlay(1);
    if (!app) return state.SkipWithError("the play scene did not load");
    World& w = app->world();
    PhysicsSystem* physics = PhysicsSystem::of(w);
    throwTowards(*app, 0, 10);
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
    throwTowards(*app, 0, 5);  // falls short and lies still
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
    std::vector<double> us;
    us.reserve(1 << 20);
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        long long before = g_allocations.load();
        auto t0 = Clock::now();
        app->frame();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        allocs += g_allocations.load() - before;
        ++frames;
    }
    report(state, us);
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
}
BENCHMARK(BM_HeadlessFrameWaiting);

void BM_HeadlessFrameWholeThrows(benchmark::State& state) {
    // Frames over whole throw cycles (drag, flight, landing, reset), allocations included.
    auto app = startPlay(1);
    if (!app) return state.SkipWithError("the play scene did not load");
    std::vector<double> us;
    us.reserve(1 << 20);
    long long allocs = 0, frames = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        float z = 6.0f + float(n++ % 7);
        throwTowards(*app, 0.3f * float(n % 5) - 0.6f, z);
        state.ResumeTiming();
        for (int i = 0; i < 1200 && !ringWaiting(); ++i) {
            long long before = g_allocations.load();
            auto t0 = Clock::now();
            app->frame();
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            allocs += g_allocations.load() - before;
            ++frames;
        }
    }
    report(state, us);
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    state.counters["frames_per_throw"] = double(frames) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_HeadlessFrameWholeThrows)->Unit(benchmark::kMillisecond);

void BM_ScriptedThrowsPerSecond(benchmark::State& state) {
    auto app = startPlay(int(state.range(0)));
    if (!app) return state.SkipWithError("the play scene did not load");
    int n = 0;
    for (auto _ : state) {
        throwTowards(*app, 0.4f * float(n % 7) - 1.2f, 7.0f + float(n % 6));
        ++n;
        for (int i = 0; i < 1200 && !ringWaiting(); ++i) app->frame();
    }
    state.counters["throws_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptedThrowsPerSecond)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
