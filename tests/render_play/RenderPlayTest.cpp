// The play scene as a player sees it: the game binary draws a scoring throw in a real window (the
// offscreen driver, or the display when DISPLAY is set) and saves three frames; the pictures are
// checked for what a player would notice without golden images: a full picture, the ring leaving
// its pad and showing up where physics put it, and the score label changing.
//
// Where to look is worked out by replaying the same script headless in this process (same seed,
// same frame clock, same screen size), so the test follows the scene's camera and layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/ScriptConsole.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "support/Scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 540, kHeight = 960;

// A throw that scores in mode 1 with seed 1; "shot NAME" marks where a frame is saved.
const char* const kScript[] = {
    "load SwipeTest",
    "step 5",
    "shot before",
    "press @AimMarker",
    "drag world 0 -1 10",
    "step 11",
    "release world 0 -1 10",
    "step 40",
    "shot flight",
    "wait 3",
    "expect ScoreManager.myscore == 1",
    "shot after",
};

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
};

bool load(const fs::path& file, Picture& out) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &out.w, &out.h, &n, 3);
    if (!data) return false;
    out.rgb.assign(data, data + size_t(out.w) * size_t(out.h) * 3);
    stbi_image_free(data);
    return true;
}

/// A screen rectangle in whole pixels, clipped to the picture.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

Box clip(float x0, float y0, float x1, float y1) {
    Box b{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
    b.x0 = std::clamp(b.x0, 0, kWidth);
    b.x1 = std::clamp(b.x1, 0, kWidth);
    b.y0 = std::clamp(b.y0, 0, kHeight);
    b.y1 = std::clamp(b.y1, 0, kHeight);
    return b;
}

/// The share of pixels in `b` whose colour differs between the pictures by more than `tolerance`
/// in some channel.
double changedShare(const Picture& a, const Picture& b, const Box& box, int tolerance = 24) {
    if (box.area() == 0) return 0;
    long changed = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > tolerance) {
                    ++changed;
                    break;
                }
        }
    return double(changed) / double(box.area());
}

/// How many colours the picture uses (5 bits a channel) and the share of its commonest one.
void palette(const Picture& p, size_t& colours, double& commonest) {
    std::map<int, long> counts;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) ++counts[(p.rgb[i] >> 3) << 10 | (p.rgb[i + 1] >> 3) << 5 | (p.rgb[i + 2] >> 3)];
    long top = 0;
    for (auto& [c, n] : counts) top = std::max(top, n);
    colours = counts.size();
    commonest = double(top) / double(p.w * p.h);
}

/// Screen box around a flat ring of the play scene's size lying at `centre`.
Box ringBox(const Camera& cam, Vec3 centre, Vec2 screen) {
    constexpr float kOuter = 1.02f, kTube = 0.12f;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float dx : {-kOuter, 0.0f, kOuter})
        for (float dy : {-kTube, kTube})
            for (float dz : {-kOuter, 0.0f, kOuter}) {
                Vec2 s = cam.worldToScreen(centre + Vec3{dx, dy, dz}, screen);
                x0 = std::min(x0, s.x);
                y0 = std::min(y0, s.y);
                x1 = std::max(x1, s.x);
                y1 = std::max(y1, s.y);
            }
    return clip(x0, y0, x1, y1);
}

Box screenBox(const RectTransform& rt) {
    UiRect r = rt.screenRect();
    return clip(r.x, r.y, r.x + r.w, r.y + r.h);
}

/// Where the test looks in each saved frame, found by replaying the script headless.
struct Places {
    bool ok = false;
    std::string why;
    Box padRing;                     // the ring waiting on its pad
    Box flightRing;                  // the ring at the "flight" frame
    Vec3 flightPosition{};
    Box score, restart;              // Canvas/Score and the restart button
};

/// The game run headless in this process as the binary runs in the window: mode 1, seed 1, same
/// screen size.
std::unique_ptr<App> headlessGame(const fs::path& dataDir) {
    Options o;
    o.headless = true;
    o.mode = 1;
    o.seed = 1;
    o.windowWidth = kWidth;
    o.windowHeight = kHeight;
    o.dataDir = dataDir.string();
    return std::make_unique<App>(o);
}

Places replay(const fs::path& dataDir) {
    Places out;
    Log::clear();
    auto game = headlessGame(dataDir);
    App& app = *game;
    if (!app.start()) {
        out.why = "the game did not start headless: " + (Log::tail().empty() ? std::string("?") : Log::tail().back());
        return out;
    }
    std::ostringstream sink;
    auto console = app.console(sink, sink);
    World& world = app.world();
    Vec2 screen{float(kWidth), float(kHeight)};
    int line = 0;
    for (const char* cmd : kScript) {
        ++line;
        std::string s(cmd);
        if (s.starts_with("shot ")) {
            Camera* cam = Camera::findMain(world);
            Object* ring = world.find("Ring");
            if (!cam || !ring) {
                out.why = "no camera or no Ring in the play scene";
                return out;
            }
            std::string name = s.substr(5);
            if (name == "before") {
                out.padRing = ringBox(*cam, ring->position(), screen);
                Object* score = world.find("Canvas/Score");
                Object* restart = world.find("Canvas/Restart");
                if (!score || !score->get<RectTransform>() || !restart || !restart->get<RectTransform>()) {
                    out.why = "the HUD has no Canvas/Score or Canvas/Restart rectangle";
                    return out;
                }
                out.score = screenBox(*score->get<RectTransform>());
                out.restart = screenBox(*restart->get<RectTransform>());
            } else if (name == "flight") {
                out.flightPosition = ring->position();
                out.flightRing = ringBox(*cam, ring->position(), screen);
            }
            continue;
        }
        if (console->execute(s, line) != ScriptConsole::kOk) {
            out.why = "headless replay stopped at \"" + s + "\": " + sink.str();
            return out;
        }
    }
    out.ok = true;
    return out;
}

CommandRun drawThrow(const TempDir& dir) {
    std::ofstream script(dir.path() / "throw.script");
    for (const char* cmd : kScript) {
        std::string s(cmd);
        if (s.starts_with("shot ")) script << "screenshot " << (dir.path() / (s.substr(5) + ".png")).string() << "\n";
        else script << s << "\n";
    }
    script.close();
    // A display is used when there is one; otherwise Mesa draws off screen.
    std::string driver = std::getenv("DISPLAY") ? "" : "SDL_VIDEODRIVER=offscreen ";
    // Shader and sound caches go to the test's own folder, never the user's.
    std::string cmd = "env -u MESA_SHADER_CACHE_DIR " + driver + "SDL_AUDIODRIVER=dummy XDG_CACHE_HOME='" +
                      (dir.path() / "cache").string() + "' '" MRT_GAME_BINARY "' --seed 1 --mode 1 --window " +
                      std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --data-dir '" +
                      (dir.path() / "data").string() + "' --script '" + (dir.path() / "throw.script").string() + "'";
    return runCommand(cmd);
}

std::string describe(const Box& b) {
    return "(" + std::to_string(b.x0) + "," + std::to_string(b.y0) + ")-(" + std::to_string(b.x1) + "," + std::to_string(b.y1) + ")";
}

}  // namespace

// The HUD's round button starts the scene over in the middle of a throw (the ring is back on its
// pad at once), and the tap on it counts no throw of its own.
TEST(RenderPlay, TheHudRestartButtonStartsOverWithoutThrowing) {
    TempDir dir("mrt-render-play");
    Log::clear();
    auto game = headlessGame(dir.path());
    App& app = *game;
    ASSERT_TRUE(app.start());
    std::ostringstream log;
    auto console = app.console(log, log);
    const char* const script[] = {
        "load SwipeTest",
        "step 2",
        "press @AimMarker",
        "drag world 0.16 -1 9.84",
        "step 11",
        "release world 0.16 -1 9.84",
        "step 30",
        "expect Ring#RigidBody.isKinematic == false",
        "press @Canvas/Restart",
        "release @Canvas/Restart",
        "step 2",
        "expect Ring#RigidBody.isKinematic == true",
        "expect Lock.dragging == false",
        "expect store shotsSave == 1",
        "expect active Tutorial == false",
    };
    int line = 0;
    for (const char* cmd : script) EXPECT_EQ(console->execute(cmd, ++line), ScriptConsole::kOk) << cmd << "\n" << log.str();
}

TEST(RenderPlay, AScoringThrowIsDrawnFromPadToRackAndTheScoreChanges) {
    TempDir dir("mrt-render-play");
    CommandRun run = drawThrow(dir);
    if (run.exitCode != 0 && (run.output.find("cannot open a window") != std::string::npos ||
                              run.output.find("no renderer") != std::string::npos)) {
        GTEST_SKIP() << "GL cannot start here: " << run.output;
    }
    ASSERT_EQ(run.exitCode, 0) << run.output;

    Places at = replay(dir.path() / "replay-data");
    ASSERT_TRUE(at.ok) << at.why;

    Picture before, flight, after;
    ASSERT_TRUE(load(dir.path() / "before.png", before));
    ASSERT_TRUE(load(dir.path() / "flight.png", flight));
    ASSERT_TRUE(load(dir.path() / "after.png", after));

    const std::pair<const char*, Picture*> pictures[] = {{"before", &before}, {"flight", &flight}, {"after", &after}};
    for (auto [name, pic] : pictures) {
        SCOPED_TRACE(name);
        ASSERT_EQ(pic->w, kWidth);
        ASSERT_EQ(pic->h, kHeight);
        size_t colours = 0;
        double commonest = 0;
        palette(*pic, colours, commonest);
        EXPECT_GT(colours, 300u) << "a drawn scene has shading, not a handful of flat colours";
        EXPECT_LT(commonest, 0.25) << "no single colour covers the picture";
    }

    // The ring has left the pad (the pad hides during the flight too) and is in the air well ahead.
    EXPECT_GT(at.flightPosition.z, 3.0f) << "the flight frame is taken mid-flight";
    EXPECT_GT(at.flightPosition.y, -0.3f);
    ASSERT_GT(at.padRing.area(), 400) << describe(at.padRing);
    ASSERT_GT(at.flightRing.area(), 20) << describe(at.flightRing);
    EXPECT_GT(changedShare(before, flight, at.padRing), 0.3) << "pad and ring at " << describe(at.padRing);
    EXPECT_GT(changedShare(before, flight, at.flightRing), 0.1) << "ring in flight at " << describe(at.flightRing);

    // The score label's rectangle shows another number; the restart button beside it stays put.
    ASSERT_GT(at.score.area(), 400) << describe(at.score);
    EXPECT_GT(changedShare(before, after, at.score), 0.01) << "score label at " << describe(at.score);
    EXPECT_LT(changedShare(before, after, at.restart), 0.01) << "restart button at " << describe(at.restart);
}
