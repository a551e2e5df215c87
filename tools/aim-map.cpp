// aim-map: how the drag end point maps onto results. For each mode it sweeps a grid of drag end
// points over the aim area, throws once from each (press on the aim marker, drag, hold, release),
// and records whether the throw scored, touched a target without scoring, or missed. It prints one
// line per mode and writes a PNG heat map per mode (green scored, amber touched, grey missed; the
// pad at the bottom, the rack at the top).
//
//   aim-map [--modes 1234] [--nx 20] [--nz 20] [--x0 -3 --x1 3] [--z0 7 --z1 13] [--seed 1] [--out DIR]
//           [--cell 12] [--csv] [--trace]

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "targets/ScoreManager.h"
#include "targets/SpawnManager.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

namespace {
enum Result : uint8_t { kMissed, kTouched, kScored, kStuck };

/// Rides on the ring and notes every target it touches.
class TargetProbe : public Component {
public:
    bool touched = false;
    double firstContact = -1;  ///< game time of the throw's first contact
    void onContactBegin(const Contact& c) override {
        if (firstContact < 0) firstContact = Clock::gameTime();
        if (c.other && (c.other->tag == "Bottles" || c.other->tag == "Pins" || c.other->tag == "Bucket")) touched = true;
    }
};

struct Grid {
    int nx = 20, nz = 20;
    float x0 = -3, x1 = 3, z0 = 7, z1 = 13;
    float x(int i) const { return nx > 1 ? x0 + (x1 - x0) * float(i) / float(nx - 1) : x0; }
    float z(int j) const { return nz > 1 ? z0 + (z1 - z0) * float(j) / float(nz - 1) : z0; }
};

struct Thrower {
    Thrower(App& a, World& w) : app(a), world(w) {}
    App& app;
    World& world;
    bool trace = false;
    int framesUsed = 0;
    std::vector<double> flights, settles;  ///< release to first contact; first contact to rest (s)

    void frame() {
        app.frame();
        ++framesUsed;
        if (trace && framesUsed % 6 == 0) {
            if (Shoot* s = Shoot::instance.get()) {
                Vec3 p = s->object().position();
                Vec3 v = s->rb ? s->rb->velocity() : Vec3{};
                std::printf("  t=%.2f ring (%.2f, %.2f, %.2f) v (%.2f, %.2f, %.2f) grounded=%d timing=%d count=%.2f score=%d\n",
                            world.time().gameTime, p.x, p.y, p.z, v.x, v.y, v.z, s->grounded, s->resettingPos,
                            s->countTime, ScoreManager::myscore);
            }
        }
    }
    Vec2 screenOf(Vec3 p) {
        Camera* cam = Camera::findMain(world);
        return cam ? cam->worldToScreen(p, world.screenSize()) : Vec2{};
    }
    bool waitingOnPad() {
        Shoot* s = Shoot::instance.get();
        RigidBody* b = s ? s->rb.get() : nullptr;
        return b && b->isKinematic() && s->grounded;
    }
    /// The probe on the current ring (added once per scene).
    TargetProbe* probe() {
        Shoot* s = Shoot::instance.get();
        if (!s) return nullptr;
        if (auto* p = s->object().get<TargetProbe>()) return p;
        return s->object().add<TargetProbe>();
    }
    /// One throw towards ground point (x, z); returns what it did. A ring that never comes back
    /// (it cannot, where the scene holds it in) starts the play scene over.
    Result throwAt(float x, float z) {
        Result r = throwOnce(x, z);
        if (r == kStuck) world.loadSceneNow("SwipeTest");
        return r;
    }
    Result throwOnce(float x, float z) {
        TargetProbe* pr = probe();
        if (!pr) return kStuck;
        TargetProbe& probe = *pr;
        for (int guard = 0; !waitingOnPad() && guard < 600; ++guard) frame();
        Object* marker = Lock::instance ? &Lock::instance->object() : nullptr;
        if (!marker) return kStuck;
        // Every throw from a clean start: no score, so the rack stays where it stands, and the
        // bucket (which jumps after every throw) back in the middle, so that the map is of the aim alone.
        ScoreManager::myscore = 0;
        if (ScoreManager* m = ScoreManager::instance.get()) m->oldScore = 0;
        if (SpawnManager* sm = world.findComponent<SpawnManager>(); sm && !sm->targets.empty())
            if (Object* rack = sm->targets[0].get()) {
                Vec3 p = rack->position();
                rack->setPosition({0, p.y, p.z});
            }
        frame();
        probe.touched = false;
        probe.firstContact = -1;

        Input& in = world.input();
        in.press(screenOf(marker->position()));
        frame();
        in.move(screenOf({x, -1, z}));
        for (int i = 0; i < 12; ++i) frame();  // long enough for the power to settle
        in.release(in.pointerPosition);
        frame();

        bool scored = false;
        int startScore = ScoreManager::myscore;
        double released = world.time().gameTime, rested = -1;
        // Out until the ring is back on its pad (or 20 s of game time).
        int f = 0;
        for (; f < 1200; ++f) {
            frame();
            if (ScoreManager::myscore > startScore) scored = true;
            if (rested < 0 && probe.firstContact >= 0)
                if (Shoot* s = Shoot::instance.get(); s && s->rb && !s->rb->isKinematic() &&
                                                      (s->rb->isSleeping() || s->rb->velocity().isZero()))
                    rested = world.time().gameTime;
            if (f > 2 && waitingOnPad()) break;
        }
        if (f == 1200) {
            if (trace)
                if (Shoot* s = Shoot::instance.get()) {
                    Vec3 p = s->object().position();
                    std::printf("  stuck: aim (%.2f, %.2f), ring at (%.2f, %.2f, %.2f)\n", x, z, p.x, p.y, p.z);
                }
            return kStuck;
        }
        if (probe.firstContact >= 0) flights.push_back(probe.firstContact - released);
        if (rested >= 0 && probe.firstContact >= 0) settles.push_back(rested - probe.firstContact);
        if (scored) return kScored;
        return probe.touched ? kTouched : kMissed;
    }
};

bool writeMap(const std::string& file, const Grid& g, const std::vector<Result>& results, int cell) {
    int w = g.nx * cell, h = g.nz * cell;
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 3);
    const unsigned char colours[4][3] = {{90, 90, 96}, {230, 170, 40}, {60, 190, 80}, {200, 40, 40}};
    for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const unsigned char* c = colours[results[size_t(j) * size_t(g.nx) + size_t(i)]];
            for (int py = 0; py < cell; ++py)
                for (int pxl = 0; pxl < cell; ++pxl) {
                    bool edge = py == 0 || pxl == 0;
                    int row = (g.nz - 1 - j) * cell + py;  // far drags at the top
                    unsigned char* d = &px[(size_t(row) * size_t(w) + size_t(i * cell + pxl)) * 3];
                    for (int k = 0; k < 3; ++k) d[k] = edge ? static_cast<unsigned char>(c[k] * 3 / 4) : c[k];
                }
        }
    return stbi_write_png(file.c_str(), w, h, 3, px.data(), w * 3) != 0;
}

bool flagValue(int argc, char** argv, int& i, float& out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    out = std::strtof(argv[++i], &end);
    return end && *end == '\0';
}
}  // namespace

int main(int argc, char** argv) {
    Grid grid;
    std::string modes = "1234", outDir = ".";
    uint64_t seed = 1;
    int cell = 12;
    bool csv = false, trace = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        float v = 0;
        auto num = [&](float& dst) {
            if (!flagValue(argc, argv, i, v)) return false;
            dst = v;
            return true;
        };
        bool ok = true;
        if (a == "--modes" && i + 1 < argc) modes = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--nx") { ok = flagValue(argc, argv, i, v); grid.nx = int(v); }
        else if (a == "--nz") { ok = flagValue(argc, argv, i, v); grid.nz = int(v); }
        else if (a == "--x0") ok = num(grid.x0);
        else if (a == "--x1") ok = num(grid.x1);
        else if (a == "--z0") ok = num(grid.z0);
        else if (a == "--z1") ok = num(grid.z1);
        else if (a == "--seed") { ok = flagValue(argc, argv, i, v); seed = uint64_t(v); }
        else if (a == "--cell") { ok = flagValue(argc, argv, i, v); cell = int(v); }
        else if (a == "--csv") csv = true;
        else if (a == "--trace") trace = true;
        else ok = false;
        if (!ok || grid.nx < 1 || grid.nz < 1 || cell < 1) {
            std::cerr << "aim-map: bad argument \"" << a << "\"\n"
                      << "usage: aim-map [--modes 1234] [--nx N] [--nz N] [--x0 X --x1 X] [--z0 Z --z1 Z] [--seed N] [--out DIR] [--cell PX] [--csv] [--trace]\n";
            return 2;
        }
    }
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("aim-map-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    std::error_code made;
    std::filesystem::create_directories(outDir, made);
    Log::setEcho(false);
    App::addSetupHook([](App& app) {
        if (!PhysicsSystem::of(app.world())) app.world().ownSystem(std::make_unique<PhysicsSystem>());
    });

    int failures = 0;
    for (char m : modes) {
        int mode = m - '0';
        if (mode < 1 || mode > 4) {
            std::cerr << "aim-map: no mode " << m << "\n";
            return 2;
        }
        Options o;
        o.headless = true;
        o.scene = "SwipeTest";
        o.mode = mode;
        o.seed = seed;
        o.dataDir = data.string();
        App app(o);
        if (!app.start()) {
            std::cerr << "aim-map: the play scene did not load:\n";
            for (const std::string& l : Log::tail()) std::cerr << "  " << l << "\n";
            return 1;
        }
        World& world = app.world();
        if (!Shoot::instance || !Lock::instance) {
            std::cerr << "aim-map: the play scene has no ring or no aim marker\n";
            return 1;
        }
        Thrower t(app, world);
        t.trace = trace;
        std::vector<Result> results;
        int counts[4] = {0, 0, 0, 0};
        for (int j = 0; j < grid.nz; ++j)
            for (int i = 0; i < grid.nx; ++i) {
                Result r = t.throwAt(grid.x(i), grid.z(j));
                results.push_back(r);
                ++counts[r];
                if (csv) std::cout << "csv," << mode << "," << grid.x(i) << "," << grid.z(j) << "," << int(r) << "\n";
            }
        int total = int(results.size());
        std::printf("mode %d: scored %d of %d (%.1f%%), touched %d, missed %d, stuck %d; %d frames\n", mode, counts[kScored],
                    total, 100.0 * counts[kScored] / total, counts[kTouched], counts[kMissed], counts[kStuck], t.framesUsed);
        auto median = [](std::vector<double> v) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        auto p95 = [](std::vector<double> v) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[v.size() * 95 / 100];
        };
        std::printf("  flight %.2f s median; first contact to rest %.2f s median, %.2f s p95 (%zu of %d at rest)\n",
                    median(t.flights), median(t.settles), p95(t.settles), t.settles.size(), total);
        std::string file = (std::filesystem::path(outDir) / ("aim-map-mode" + std::to_string(mode) + ".png")).string();
        if (!writeMap(file, grid, results, cell)) {
            std::cerr << "aim-map: could not write " << file << "\n";
            ++failures;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return failures ? 1 : 0;
}
