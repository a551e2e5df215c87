// aim-map: how a person's drag maps onto results. For each mode it sweeps end points spread evenly
// over the screen above the pad and throws once from each the way a person does: press on the aim
// marker, move to the end point, hold there about a third of a second, release. Per mode it prints
// the share of end points that score, how often neighbouring end points agree (a region, not a
// checkerboard), how far the aim marker is from the pointer at release, how far the landing guide's
// mark at release is from where the ring first touches something (whether the guide shows where the
// throw goes; the wind of the bucket mode is not in it), and the share of throws that come to rest
// within 2 s of landing. The heat map (green scored, amber touched a target, clear missed, red never
// came back) is drawn over a screenshot of the scene when a window can be opened, else on a plain
// background.
//
// --csv adds one line per end point: mode, screen x, y, result (0 missed, 1 touched, 2 scored,
// 3 never back), marker gap (px), seconds to rest, aim x, z, landing x, z, landing guide miss (units).
//
//   aim-map [--modes 1234] [--nx 18] [--ny 24] [--window 540x960] [--hold 20] [--seed 1] [--out DIR]
//           [--tag NAME] [--csv] [--trace]

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "platform/sdk/SdkScreensSystem.h"
#include "targets/ScoreManager.h"
#include "targets/SpawnManager.h"
#include "throw/AimGuide.h"
#include "throw/Lock.h"
#include "throw/Shoot.h"

namespace {
enum Result : uint8_t { kMissed, kTouched, kScored, kStuck };

/// Rides on the ring and notes every target it touches.
class TargetProbe : public Component {
public:
    bool touched = false;
    double firstContact = -1;  ///< game time of the throw's first contact
    Vec3 landing{};            ///< where the ring was at it
    void onContactBegin(const Contact& c) override {
        if (firstContact < 0) {
            firstContact = Clock::gameTime();
            landing = object().position();
        }
        if (c.other && (c.other->tag == "Bottles" || c.other->tag == "Pins" || c.other->tag == "Bucket")) touched = true;
    }
};

/// End points: cell centres of an nx by ny grid over the screen from its top down to the pad.
struct Grid {
    int nx = 18, ny = 24;
    float width = 540, bottom = 960;
    Vec2 point(int i, int j) const {
        return {(float(i) + 0.5f) * width / float(nx), (float(j) + 0.5f) * bottom / float(ny)};
    }
};

struct Sample {
    Result result = kMissed;
    float markerGap = -1;    ///< screen pixels from the marker to the pointer at release
    float settle = -1;       ///< first contact to rest, seconds; -1 when it never rested
    bool landed = false;
    Vec3 aim{};              ///< the marker's target at release
    Vec3 landing{};          ///< the ring at its first contact
    float guideMiss = -1;    ///< ground distance from the landing guide's mark at release to the landing
    bool guided = false;     ///< the guide showed a landing at release
    Vec3 guide{};            ///< the guide's mark at release
};

struct Thrower {
    Thrower(App& a, World& w) : app(a), world(w) {}
    App& app;
    World& world;
    bool trace = false;
    int hold = 20;  ///< frames the pointer rests on the end point before the release
    int framesUsed = 0;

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
    /// Every throw from a clean start: no score, so the rack stays where it stands, and the bucket
    /// (which jumps after every throw) back in the middle, so that the map is of the aim alone.
    void cleanStart() {
        ScoreManager::myscore = 0;
        if (ScoreManager* m = ScoreManager::instance.get()) m->oldScore = 0;
        if (SpawnManager* sm = world.findComponent<SpawnManager>(); sm && !sm->targets.empty())
            if (Object* rack = sm->targets[0].get()) {
                Vec3 p = rack->position();
                rack->setPosition({0, p.y, p.z});
            }
    }
    /// One throw to screen point `end`. A ring that never comes back (it cannot, where the scene
    /// holds it in) starts the play scene over.
    Sample throwAt(Vec2 end) {
        Sample s = throwOnce(end);
        if (s.result == kStuck) world.loadSceneNow("SwipeTest");
        return s;
    }
    Sample throwOnce(Vec2 end) {
        Sample out;
        out.result = kStuck;
        TargetProbe* pr = probe();
        if (!pr) return out;
        TargetProbe& probe = *pr;
        for (int guard = 0; !waitingOnPad() && guard < 600; ++guard) frame();
        Object* marker = Lock::instance ? &Lock::instance->object() : nullptr;
        if (!marker) return out;
        // Let the marker glide home from the last throw, as it has by the time a person aims again.
        cleanStart();
        for (int i = 0; i < 30; ++i) frame();
        probe.touched = false;
        probe.firstContact = -1;

        Input& in = world.input();
        Vec2 from = screenOf(marker->position());
        in.press(from);
        frame();
        constexpr int kMoveFrames = 6;  // a tenth of a second from the marker to the end point
        for (int i = 1; i <= kMoveFrames; ++i) {
            float k = float(i) / kMoveFrames;
            in.move(from + (end - from) * k);
            frame();
        }
        for (int i = 0; i < hold; ++i) frame();
        Vec2 markerAt = screenOf(marker->position());
        out.markerGap = (markerAt - end).length();
        out.aim = Lock::instance->target;
        if (AimGuide* g = world.findComponent<AimGuide>())
            if (Object* m = g->landingMark.get(); m && m->activeInHierarchy()) {
                out.guided = true;
                out.guide = m->position();
            }
        in.release(end);
        frame();

        bool scored = false;
        int startScore = ScoreManager::myscore;
        double rested = -1;
        int f = 0;
        for (; f < 1200; ++f) {  // out until the ring is back on its pad (or 20 s of game time)
            frame();
            if (ScoreManager::myscore > startScore) scored = true;
            if (rested < 0 && probe.firstContact >= 0)
                if (Shoot* sh = Shoot::instance.get(); sh && sh->rb && !sh->rb->isKinematic() &&
                                                       (sh->rb->isSleeping() || sh->rb->velocity().isZero()))
                    rested = world.time().gameTime;
            if (f > 2 && waitingOnPad()) break;
        }
        if (f == 1200) {
            if (trace)
                if (Shoot* sh = Shoot::instance.get()) {
                    Vec3 p = sh->object().position();
                    std::printf("  stuck: end (%.0f, %.0f), ring at (%.2f, %.2f, %.2f)\n", end.x, end.y, p.x, p.y, p.z);
                }
            return out;
        }
        out.landed = probe.firstContact >= 0;
        out.landing = probe.landing;
        if (out.landed && out.guided)
            out.guideMiss = Vec2{out.guide.x - out.landing.x, out.guide.z - out.landing.z}.length();
        if (out.landed && rested >= 0) out.settle = float(rested - probe.firstContact);
        out.result = scored ? kScored : probe.touched ? kTouched : kMissed;
        return out;
    }
};

/// Share of 4-neighbour pairs of end points with the same outcome (scored or not), and what a
/// scatter with the same share of scores would give by chance.
void agreement(const Grid& g, const std::vector<Sample>& s, double& agree, double& chance) {
    auto scoredAt = [&](int i, int j) { return s[size_t(j) * size_t(g.nx) + size_t(i)].result == kScored; };
    int pairs = 0, same = 0, hits = 0;
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            hits += scoredAt(i, j);
            if (i + 1 < g.nx) { ++pairs; same += scoredAt(i, j) == scoredAt(i + 1, j); }
            if (j + 1 < g.ny) { ++pairs; same += scoredAt(i, j) == scoredAt(i, j + 1); }
        }
    double p = double(hits) / double(s.size());
    agree = pairs ? double(same) / pairs : 1;
    chance = p * p + (1 - p) * (1 - p);
}

/// The heat map over `shot` (RGB, the screen's size), or over a plain background without one.
bool writeMap(const std::string& file, const Grid& g, const std::vector<Sample>& s, int w, int h,
              const std::vector<unsigned char>& shot) {
    std::vector<unsigned char> px = shot;
    if (px.size() != size_t(w) * size_t(h) * 3) px.assign(size_t(w) * size_t(h) * 3, 70);
    const int colours[4][4] = {{0, 0, 0, 0}, {235, 165, 30, 150}, {40, 200, 70, 170}, {220, 30, 30, 170}};  // RGB, alpha
    float cw = g.width / float(g.nx), ch = g.bottom / float(g.ny);
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const int* c = colours[s[size_t(j) * size_t(g.nx) + size_t(i)].result];
            Vec2 centre = g.point(i, j);
            int x0 = int(centre.x - cw / 2), y0 = int(centre.y - ch / 2);
            for (int y = std::max(0, y0); y < std::min(h, y0 + int(ch)); ++y)
                for (int x = std::max(0, x0); x < std::min(w, x0 + int(cw)); ++x) {
                    bool edge = y == y0 || x == x0;
                    unsigned char* d = &px[(size_t(y) * size_t(w) + size_t(x)) * 3];
                    int a = edge ? 90 : c[3];
                    for (int k = 0; k < 3; ++k) {
                        int col = edge ? 255 : c[k];
                        d[k] = static_cast<unsigned char>((d[k] * (255 - a) + col * a) / 255);
                    }
                }
        }
    return stbi_write_png(file.c_str(), w, h, 3, px.data(), w * 3) != 0;
}

/// A frame of the play scene in `mode`, drawn in a window of the tool's screen size, as RGB
/// pixels; empty when no window can be opened.
std::vector<unsigned char> screenshot(int mode, uint64_t seed, const std::filesystem::path& scratch, int w, int h) {
    std::filesystem::path script = scratch / "shot.script", png = scratch / "shot.png";
    {
        std::ofstream out(script);
        out << "step 30\nscreenshot " << png.string() << "\n";
    }
    Options o;
    o.scene = "SwipeTest";
    o.mode = mode;
    o.seed = seed;
    o.dataDir = scratch.string();
    o.script = script.string();
    o.windowWidth = w;
    o.windowHeight = h;
    if (App(o).run() != 0) return {};
    int sw = 0, sh = 0, n = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &sw, &sh, &n, 3);
    std::vector<unsigned char> px;
    if (data && sw == w && sh == h) px.assign(data, data + size_t(w) * size_t(h) * 3);
    stbi_image_free(data);
    return px;
}

bool flagValue(int argc, char** argv, int& i, float& out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    out = std::strtof(argv[++i], &end);
    return end && *end == '\0';
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
}
}  // namespace

int main(int argc, char** argv) {
    Grid grid;
    std::string modes = "1234", outDir = ".", tag;
    uint64_t seed = 1;
    int width = 540, height = 960, hold = 20;
    bool csv = false, trace = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        float v = 0;
        bool ok = true;
        if (a == "--modes" && i + 1 < argc) modes = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--tag" && i + 1 < argc) tag = std::string("-") + argv[++i];
        else if (a == "--window" && i + 1 < argc) ok = std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
        else if (a == "--nx") { ok = flagValue(argc, argv, i, v); grid.nx = int(v); }
        else if (a == "--ny") { ok = flagValue(argc, argv, i, v); grid.ny = int(v); }
        else if (a == "--hold") { ok = flagValue(argc, argv, i, v) && v >= 0; hold = int(v); }
        else if (a == "--seed") { ok = flagValue(argc, argv, i, v); seed = uint64_t(v); }
        else if (a == "--csv") csv = true;
        else if (a == "--trace") trace = true;
        else ok = false;
        if (!ok || grid.nx < 1 || grid.ny < 1) {
            std::cerr << "aim-map: bad argument \"" << a << "\"\n"
                      << "usage: aim-map [--modes 1234] [--nx N] [--ny N] [--window WxH] [--hold FRAMES] [--seed N] [--out DIR] [--tag NAME] [--csv] [--trace]\n";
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
        std::vector<Sample> samples;
        int counts[4] = {0, 0, 0, 0};
        {
            Options o;
            o.headless = true;
            o.scene = "SwipeTest";
            o.mode = mode;
            o.seed = seed;
            o.dataDir = data.string();
            o.windowWidth = width;
            o.windowHeight = height;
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
            // A run of misses brings up an ad over the game, which would take every later press: the
            // map is of the aim, so no ad is ever filled.
            if (auto* sdk = world.system<SdkScreensSystem>()) sdk->ads().setMode(AdsSimulator::Mode::Fail);
            Thrower t(app, world);
            t.trace = trace;
            t.hold = hold;
            // Over the pad means above the far edge of its top face.
            Vec2 padEdge = t.screenOf({0, -0.62f, 1.2f});
            grid.width = world.screenSize().x;
            grid.bottom = std::clamp(padEdge.y, 1.0f, world.screenSize().y);
            for (int j = 0; j < grid.ny; ++j)
                for (int i = 0; i < grid.nx; ++i) {
                    Sample s = t.throwAt(grid.point(i, j));
                    samples.push_back(s);
                    ++counts[s.result];
                    if (csv)
                        std::cout << "csv," << mode << "," << grid.point(i, j).x << "," << grid.point(i, j).y << ","
                                  << int(s.result) << "," << s.markerGap << "," << s.settle << "," << s.aim.x << ","
                                  << s.aim.z << "," << s.landing.x << "," << s.landing.z << "," << s.guideMiss << "\n";
                }
            std::printf("mode %d: %d end points above the pad (y < %.0f of %.0f px); %d frames\n", mode, int(samples.size()),
                        grid.bottom, world.screenSize().y, t.framesUsed);
        }
        int total = int(samples.size());
        double agree = 0, chance = 0;
        agreement(grid, samples, agree, chance);
        std::vector<double> gaps, settles, guideMisses;
        int landed = 0, restedIn2 = 0;
        for (const Sample& s : samples) {
            if (s.markerGap >= 0) gaps.push_back(s.markerGap);
            if (s.guideMiss >= 0) guideMisses.push_back(s.guideMiss);
            if (!s.landed) continue;
            ++landed;
            if (s.settle >= 0) settles.push_back(s.settle);
            if (s.settle >= 0 && s.settle <= 2) ++restedIn2;
        }
        std::printf("  scored %.1f%% (%d), touched %d, missed %d, never back %d\n", 100.0 * counts[kScored] / total,
                    counts[kScored], counts[kTouched], counts[kMissed], counts[kStuck]);
        std::printf("  neighbours agree %.1f%% (a scatter with as many scores: %.1f%%)\n", 100 * agree, 100 * chance);
        std::printf("  marker to pointer at release: median %.0f px, 90%% within %.0f px (screen height %d)\n",
                    quantile(gaps, 0.5), quantile(gaps, 0.9), height);
        std::printf("  landing guide to first contact: median %.2f, 90%% within %.2f units (%d of %d shown)\n",
                    quantile(guideMisses, 0.5), quantile(guideMisses, 0.9), int(guideMisses.size()), total);
        std::printf("  at rest within 2 s of landing: %.1f%% of %d landed (median %.2f s, p95 %.2f s)\n",
                    landed ? 100.0 * restedIn2 / landed : 0.0, landed, quantile(settles, 0.5), quantile(settles, 0.95));
        std::string file = (std::filesystem::path(outDir) / ("aim-map-mode" + std::to_string(mode) + tag + ".png")).string();
        std::vector<unsigned char> shot = screenshot(mode, seed, data, width, height);
        if (shot.empty()) std::printf("  (no window: the map is on a plain background)\n");
        if (!writeMap(file, grid, samples, width, height, shot)) {
            std::cerr << "aim-map: could not write " << file << "\n";
            ++failures;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return failures ? 1 : 0;
}
