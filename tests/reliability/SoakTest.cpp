// The headless game throws ring after ring for a long time, switching modes, floors and rings and
// visiting the other screens now and then, while its resident memory is read from outside
// (/proc/PID/status). Past the warm-up (the first round through every mode and screen, or a tenth of
// the run when that is longer) it must not grow by more than 1 MiB; in a sanitizer build every
// error, and every leak at exit, fails the run instead. MRT_SOAK_THROWS sets the length (tools/proof
// full runs 100,000; the default is the short form CI runs).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "reliability/GameChild.h"
#include "support/Scratch.h"

// GCC names AddressSanitizer with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

namespace {

int throwsWanted() {
    const char* env = std::getenv("MRT_SOAK_THROWS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 300;
}

// A throw is the drag of the play tests, aimed in turn at a few points (over a target, short, wide),
// and frames enough for the slowest of them to land and the ring to be put back on its pad.
constexpr int kFramesPerThrow = 330;
constexpr const char* kAims[] = {"0 0.06 8.3", "0.16 -1 9.84", "-0.9 0 11", "1.2 0 7.5", "0 0 13"};
const char* const kOtherScenes[] = {"MainMenu", "Options", "Shop", "Collection", "Loadout", "Joystick"};

struct Plan {
    int throws = 0, perBlock = 0, blocks = 0, warmupBlocks = 0;
};

// A block is one mode, floor and ring in a freshly loaded play scene; a round is four blocks, one
// per mode, followed by a visit to every other screen.
Plan planFor(int throws) {
    Plan p;
    p.perBlock = throws >= 10000 ? 250 : 25;
    p.blocks = std::max(4, (throws + p.perBlock - 1) / p.perBlock);
    p.throws = p.blocks * p.perBlock;
    p.warmupBlocks = std::max(4, (p.blocks / 10 + 3) / 4 * 4);
    return p;
}

void writeScript(const std::string& path, const Plan& p) {
    std::ofstream s(path);
    // The interstitial ad that covers the game every 15 throws would swallow the next presses.
    s << "sdk ads fail\n";
    int thrown = 0;
    for (int b = 0; b < p.blocks; ++b) {
        const int mode = b % 4 + 1, round = b / 4;
        s << "set ItemsSelections.secondaryPouch " << mode << "\nset LevelSelection.levels " << mode
          << "\nset ItemsSelections.primaryPouch " << round % 3 + 1 << "\nset ItemsSelections.frontPouch " << round % 5 + 1
          << "\nload SwipeTest\nstep 2\n";
        for (int t = 0; t < p.perBlock; ++t, ++thrown) {
            const char* aim = kAims[thrown % std::size(kAims)];
            s << "press @AimMarker\ndrag world " << aim << "\nstep 11\nrelease world " << aim << "\nstep "
              << kFramesPerThrow - 13 << "\n";
        }
        s << "store get shotsSave\necho soak block " << b + 1 << " throws " << thrown << "\n";
        if (mode == 4)
            for (const char* scene : kOtherScenes) s << "load " << scene << "\nstep 30\n";
    }
    s << "quit\n";
}

/// VmRSS of `pid` in KiB; -1 when it cannot be read.
long rssKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool sanitizerReport(const std::string& line) {
    return line.find("ERROR: AddressSanitizer") != std::string::npos || line.find("ERROR: LeakSanitizer") != std::string::npos ||
           line.find("runtime error:") != std::string::npos;
}

std::string mib(long kib) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f MiB", double(kib) / 1024.0);
    return buf;
}

}  // namespace

TEST(Soak, ThrowsOverEveryModeAndSceneKeepMemoryFlatAndSanitizersQuiet) {
    const Plan plan = planFor(throwsWanted());
    TempDir scratch("mrt-soak");
    const std::string script = scratch / "soak.script";
    writeScript(script, plan);
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "XDG_CACHE_HOME=" + (scratch / "cache"),
                                          "XDG_CONFIG_HOME=" + (scratch / "config")};

    const auto t0 = std::chrono::steady_clock::now();
    GameChild game({"--headless", "--mode", "1", "--seed", "7", "--data-dir", scratch / "data", "--script", script}, env);
    ASSERT_TRUE(game.started());

    std::vector<long> rss;  // after each block
    long long shots = -1;
    int sanitizerLines = 0;
    std::vector<std::string> tail;  // what the game printed last, for a failure message
    std::string line;
    // A block under the sanitizers in a debug build takes up to a minute on a loaded machine.
    while (game.readLine(line, 300000)) {
        tail.push_back(line);
        if (tail.size() > 40) tail.erase(tail.begin());
        if (sanitizerReport(line)) ++sanitizerLines;
        std::string key;
        long long v;
        if (parseStoreLine(line, key, v) && key == "shotsSave") shots = v;
        if (line.rfind("soak block ", 0) == 0) rss.push_back(rssKiB(game.pid()));
    }
    // After the end of output: the exit, with the leak check when sanitized.
    const int status = game.wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the game ended with status " << status << "; it printed last:\n" << testing::PrintToString(tail);
    EXPECT_EQ(sanitizerLines, 0) << testing::PrintToString(tail);
    ASSERT_EQ(int(rss.size()), plan.blocks) << testing::PrintToString(tail);
    EXPECT_EQ(shots, plan.throws) << "not every scripted throw left the pad";

    const long warm = rss[size_t(plan.warmupBlocks - 1)], end = rss.back();
    const long peak = *std::max_element(rss.begin() + plan.warmupBlocks - 1, rss.end());
    std::cout << "soak: " << plan.throws << " throws (" << plan.blocks << " scene loads of the play scene, "
              << plan.blocks / 4 << " visits to every other screen) in " << int(seconds) << " s, "
              << int(double(plan.throws) / seconds) << " throws/s" << (kSanitized ? ", sanitized build" : "") << "\n"
              << "soak: RSS at warm-up (" << plan.warmupBlocks * plan.perBlock << " throws) " << mib(warm) << ", at the end "
              << mib(end) << ", peak after warm-up " << mib(peak) << ", growth " << mib(end - warm) << "\n"
              << "soak: sanitizer reports " << sanitizerLines << ", exit status " << WEXITSTATUS(status) << std::endl;
    RecordProperty("rss_growth_kib", int(end - warm));
    // The sanitizers' quarantine holds freed memory back on purpose: there only their reports count.
    if (!kSanitized) {
        EXPECT_LE(end - warm, 1024) << "resident memory grew after the warm-up";
    }
}
