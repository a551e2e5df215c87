// One physics step of a world laid out like the play scene: a floor, a rack of 15 bottles with
// their scoring triggers, and a torus ring with its scoring sensor. Reports the mean and p99 of a
// step per phase of a throw (in flight, touching, asleep) and the heap allocations per step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Counting replacement of the global allocator; GCC mistakes free() in it for a mismatched pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

/// A bottle turned on a lathe: base, shoulder, neck 0.25 wide up to 1.6.
std::vector<Vec3> bottlePoints() {
    const float profile[][2] = {{0.40f, 0}, {0.40f, 0.8f}, {0.30f, 1.0f}, {0.25f, 1.1f}, {0.25f, 1.6f}};
    std::vector<Vec3> pts;
    for (auto [r, y] : profile)
        for (int i = 0; i < 12; ++i) {
            float a = float(i) * 2 * kPi / 12;
            pts.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    return pts;
}

struct PlayScene {
    PhysicsWorld world;
    BodyId ring;
    uint64_t rng = 12345;

    PlayScene() {
        ColliderDesc floor;
        floor.shape = ShapeDesc::box({50, 0.5f, 50});
        floor.position = {0, -0.5f, 0};
        floor.userId = 1;
        world.createCollider(floor);
        std::vector<Vec3> bottle = bottlePoints();
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 5; ++col) {
                Vec3 at{float(col - 2) * 1.1f, 0, 7 + float(row) * 1.2f};  // z 7 to 9.4
                ColliderDesc target;
                target.shape = ShapeDesc::hull(bottle);
                target.position = at;
                target.userId = uint64_t(10 + row * 5 + col);
                world.createCollider(target);
                ColliderDesc score;
                score.shape = ShapeDesc::sphere(0.6f);
                score.position = at + Vec3{0, 0.9f, 0};
                score.isTrigger = true;
                score.userId = uint64_t(100 + row * 5 + col);
                world.createCollider(score);
            }
        BodyDesc rb;
        rb.mass = 0.474f;
        rb.linearDamping = 0.4f;
        rb.kinematic = true;
        rb.position = {0, 0.2f, 0};
        ring = world.createBody(rb);
        ColliderDesc torus;
        torus.shape = ShapeDesc::torus();
        torus.body = ring;
        torus.friction = 0.5f;
        torus.restitution = 0.1f;
        torus.userId = 2;
        world.createCollider(torus);
        ColliderDesc sensor;
        sensor.shape = ShapeDesc::sphere(0.15f);
        sensor.body = ring;
        sensor.isTrigger = true;
        sensor.userId = 3;
        world.createCollider(sensor);
    }

    float draw(float lo, float hi) {
        rng = rng * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * float(rng >> 40) / float(1 << 24);
    }

    /// Puts the ring on the pad and throws it with the two one-step forces of a drag.
    void throwRing() {
        world.setKinematic(ring, true);
        world.teleport(ring, {draw(-0.5f, 0.5f), 0.2f, 0}, Quat::euler({0, draw(-15, 15), 0}));
        world.setKinematic(ring, false);
        // The drag's power for a ground point at z (aim), as the game derives it; these land in the rack.
        float z = draw(4.6f, 6.2f), height = 15;
        float force = std::clamp(z, 6.5f, 13.0f), max = std::clamp(z * (4 + z) / 2, 15.0f, 37.0f);
        world.addForce(ring, {0, 0, max * force}, Space::Local);
        world.addForce(ring, {0, max / 1.4f * height, 0}, Space::Local);
    }
};

struct Bucket {
    std::vector<double> us;
    void counters(benchmark::State& state, const char* name) {
        if (us.empty()) return;
        double sum = 0;
        for (double v : us) sum += v;
        std::sort(us.begin(), us.end());
        state.counters[std::string(name) + "_mean_us"] = sum / double(us.size());
        state.counters[std::string(name) + "_p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
        state.counters[std::string(name) + "_steps"] = double(us.size());
    }
};

/// Throw after throw: each runs until the ring has slept for half a second (or 4 s have passed).
void BM_PhysicsStepThrows(benchmark::State& state) {
    Log::setEcho(false);
    PlayScene scene;
    Bucket all, flight, touching, asleep;
    all.us.reserve(1 << 16);
    int stepsInThrow = 0, asleepSteps = 0, contacts = 0, landedAt = -1, sleptAt = -1;
    std::vector<double> restAfterLanding;
    int throws = 0;
    long allocations = 0, steps = 0;
    scene.throwRing();
    for (auto _ : state) {
        bool sleeping = scene.world.isSleeping(scene.ring);
        long before = gAllocations.load(std::memory_order_relaxed);
        auto t0 = std::chrono::steady_clock::now();
        scene.world.step();
        auto t1 = std::chrono::steady_clock::now();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++steps;
        double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        state.SetIterationTime(us * 1e-6);
        all.us.push_back(us);
        (sleeping ? asleep : contacts > 0 ? touching : flight).us.push_back(us);
        for (const PhysicsEvent& e : scene.world.events()) {
            bool ring = e.userA == 2 || e.userB == 2;
            if (ring && e.kind == EventKind::ContactBegin && ++contacts && landedAt < 0) landedAt = stepsInThrow;
            if (ring && e.kind == EventKind::ContactEnd) --contacts;
        }
        asleepSteps = scene.world.isSleeping(scene.ring) ? asleepSteps + 1 : 0;
        if (asleepSteps == 1 && sleptAt < 0) sleptAt = stepsInThrow;
        if (++stepsInThrow >= 200 || asleepSteps >= 25) {
            ++throws;
            if (landedAt >= 0 && sleptAt >= 0) restAfterLanding.push_back(0.02 * (sleptAt - landedAt));
            scene.throwRing();
            stepsInThrow = asleepSteps = contacts = 0;
            landedAt = sleptAt = -1;
        }
    }
    all.counters(state, "all");
    flight.counters(state, "flight");
    touching.counters(state, "touching");
    asleep.counters(state, "asleep");
    // How soon a landed ring is judged at rest: the share of throws asleep within 4 s, and the median
    // time from the first contact to sleep.
    std::sort(restAfterLanding.begin(), restAfterLanding.end());
    state.counters["rest_share"] = double(restAfterLanding.size()) / double(std::max(1, throws));
    if (!restAfterLanding.empty()) state.counters["rest_median_s"] = restAfterLanding[restAfterLanding.size() / 2];
    state.counters["allocs_per_step"] = double(allocations) / double(std::max(1l, steps));
}
BENCHMARK(BM_PhysicsStepThrows)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

/// The ring asleep on the floor between throws.
void BM_PhysicsStepAtRest(benchmark::State& state) {
    Log::setEcho(false);
    PlayScene scene;
    scene.world.setKinematic(scene.ring, false);
    for (int i = 0; i < 500 && !scene.world.isSleeping(scene.ring); ++i) scene.world.step();
    Bucket rest;
    rest.us.reserve(1 << 14);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene.world.step();
        auto t1 = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        state.SetIterationTime(us * 1e-6);
        rest.us.push_back(us);
    }
    rest.counters(state, "rest");
    state.counters["asleep"] = scene.world.isSleeping(scene.ring) ? 1 : 0;
}
BENCHMARK(BM_PhysicsStepAtRest)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

/// The same scene as objects and components: one frame of 0.02 s is one physics step with the
/// system's transform sync, pose write-back and callbacks, the ring thrown again every 2.5 s.
void BM_PhysicsSystemFrame(benchmark::State& state) {
    Log::setEcho(false);
    World world;
    world.ownSystem(std::make_unique<PhysicsSystem>());
    Object* floor = world.createObject("Floor");
    floor->setPosition({0, -0.5f, 0});
    floor->add<BoxCollider>()->size = {100, 1, 100};
    std::vector<Vec3> bottle = bottlePoints();
    for (int i = 0; i < 15; ++i) {
        Object* b = world.createObject("Bottle");
        b->setPosition({float(i % 5 - 2) * 1.1f, 0, 7 + float(i / 5) * 1.2f});
        b->add<HullCollider>()->points = bottle;
        Object* t = world.createObject("Score", b);
        t->setLocalPosition({0, 0.9f, 0});
        auto* score = t->add<SphereCollider>();
        score->isTrigger = true;
        score->radius = 0.6f;
    }
    Object* ring = world.createObject("Ring");
    auto* rb = ring->add<RigidBody>();
    rb->mass = 0.474f;
    rb->drag = 0.4f;
    ring->add<TorusCollider>();
    Object* sensor = world.createObject("RingEnter", ring);
    auto* s = sensor->add<SphereCollider>();
    s->isTrigger = true;
    s->radius = 0.15f;
    uint64_t rng = 99;
    auto draw = [&](float lo, float hi) {
        rng = rng * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * float(rng >> 40) / float(1 << 24);
    };
    int frame = 0;
    Bucket frames;
    frames.us.reserve(1 << 14);
    for (auto _ : state) {
        if (frame++ % 125 == 0) {
            rb->setKinematic(true);
            ring->setPosition({draw(-0.5f, 0.5f), 0.2f, 0});
            ring->setRotation({});
            rb->setKinematic(false);
            float z = draw(4.6f, 6.2f);
            float force = std::clamp(z, 6.5f, 13.0f), max = std::clamp(z * (4 + z) / 2, 15.0f, 37.0f);
            rb->addRelativeForce({0, max / 1.4f * 15, max * force});
        }
        auto t0 = std::chrono::steady_clock::now();
        world.frame(0.02f);
        auto t1 = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        state.SetIterationTime(us * 1e-6);
        frames.us.push_back(us);
    }
    frames.counters(state, "frame");
}
BENCHMARK(BM_PhysicsSystemFrame)->UseManualTime()->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
