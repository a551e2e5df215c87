// The game run the way the side-by-side workload is run: headless, a fixed number of frames back to
// back, each one physics step long, with a line on standard output after the first frame and after
// the last, so that a tool outside the process can time the start and the loop by its own clock.
//
//   peer-game [--frames N] [--report | --check] [game options...]
//
// The start is the game's own (App::start, as `--headless` makes it); the scene defaults to
// PeerWorkload, found in bench/scenes/ before the game's assets. --report prints every throw's
// landing point and triggers after the run; --check also fails the run (exit 1) unless every whole
// throw touched the ground within half a metre of (0, 0, 23) and entered at least one trigger.

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "PeerThrow.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
void mark(std::string_view line) {
    // Straight to the descriptor: the measuring tool stamps the time it reads the line.
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
}

void findBenchScenesFirst(App& app) {
    // The scenes of bench/ first; any other name goes to the game's own builder.
    World& world = app.world();
    world.setSceneBuilder([gameScenes = world.sceneBuilder()](World& w, std::string_view name, std::vector<Object*>& roots) {
        std::string file = std::string(name) + ".json";
        std::filesystem::path path = std::filesystem::path(MRT_BENCH_DIR) / "scenes" / file;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return gameScenes(w, name, roots);
        std::string text, err;
        if (!Assets::readText(path, text, err)) {
            Log::line("scene: " + path.string() + ": " + err);
            return false;
        }
        if (!SceneLoader::build(w, file, text, roots, err)) {
            Log::line(err);
            return false;
        }
        return true;
    });
}

/// Prints every throw; returns how many of those that had all their frames missed the mark.
int report(const PeerThrow& thrower, long frames) {
    int n = 0, missed = 0;
    const long whole = frames / thrower.every;
    for (const PeerThrow::Throw& t : thrower.throws()) {
        std::cout << "throw " << ++n << ": ";
        if (t.landed)
            std::cout << "landed at x " << t.landing.x << " y " << t.landing.y << " z " << t.landing.z << ", at rest at x "
                      << t.rest.x << " y " << t.rest.y << " z " << t.rest.z;
        else
            std::cout << "did not land";
        std::cout << "; triggers " << t.triggers.size();
        for (const std::string& path : t.triggers) std::cout << " " << path;
        bool near = t.landed && std::abs(t.landing.x) <= 0.5f && std::abs(t.landing.z - 23) <= 0.5f;
        if (n <= whole && (!near || t.triggers.empty())) {
            std::cout << " (missed)";
            ++missed;
        }
        std::cout << "\n";
    }
    return missed;
}
}  // namespace

int main(int argc, char** argv) {
    long frames = 10000;
    bool wantReport = false, wantCheck = false;
    std::vector<const char*> args = {argv[0], "--headless"};
    bool sceneGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            std::string_view v = argv[++i];
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), frames);
            if (ec != std::errc() || p != v.data() + v.size() || frames < 2) {
                std::cerr << "peer-game: --frames expects a whole number of 2 or more, got \"" << v << "\"\n";
                return 2;
            }
        } else if (a == "--report") {
            wantReport = true;
        } else if (a == "--check") {
            wantReport = wantCheck = true;
        } else {
            sceneGiven = sceneGiven || a == "--scene" || a.starts_with("--scene=");
            args.push_back(argv[i]);
        }
    }
    if (!sceneGiven) {
        args.push_back("--scene");
        args.push_back("PeerWorkload");
    }
    Options options;
    if (auto exitCode = parseCommandLine(static_cast<int>(args.size()), args.data(), options, std::cout, std::cerr))
        return *exitCode;
    App::addSetupHook(findBenchScenesFirst);
    App app(std::move(options));
    if (!app.start()) return 1;
    const float step = app.world().time().fixedStep;
    app.frame(step);
    mark("first frame\n");
    for (long i = 1; i < frames; ++i) app.frame(step);
    mark("frames done\n");
    if (!wantReport) return 0;
    PeerThrow* thrower = PeerThrow::instance.get();
    if (!thrower || thrower->every <= 0) {
        std::cout << "peer-game: the scene has no PeerThrow that throws\n";
        return 1;
    }
    int missed = report(*thrower, frames);
    if (wantCheck && (missed || frames < thrower->every)) {
        std::cout << "peer-game: " << missed << " throws missed the mark\n";
        return 1;
    }
    return 0;
}
