// Whole throws in the play scene, through the game binary run headless with the scripts of
// tests/scripts/ (real physics world, fixed seed, a fresh data folder per case).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct GameRun {
    int exitCode = -1;
    std::string output;
};

class DataDir {
public:
    DataDir() {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("mrt-throw-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

GameRun play(const std::string& script, int mode, const DataDir& data) {
    std::string cmd = "SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY "' --headless --seed 1 --mode " + std::to_string(mode) +
                      " --data-dir '" + data.path().string() + "' --script '" MRT_TEST_DIR "/scripts/" + script +
                      "' 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
}  // namespace

TEST(ScriptedPlay, WholeThrows) {
    struct Case {
        const char* script;
        int mode;
    };
    for (auto [script, mode] : {Case{"throw_scores.script", 1}, {"miss_resets_score.script", 1}, {"rack_mode1.script", 1},
                                {"rack_mode2.script", 2}, {"rack_mode3.script", 3}, {"rack_mode4.script", 4}}) {
        SCOPED_TRACE(script);
        DataDir data;
        GameRun r = play(script, mode, data);
        EXPECT_EQ(r.exitCode, 0) << r.output;
    }
}

TEST(ScriptedPlay, ThrowCountSurvivesARestart) {
    DataDir data;
    GameRun first = play("shots_persist_first.script", 1, data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    GameRun second = play("shots_persist_second.script", 1, data);
    EXPECT_EQ(second.exitCode, 0) << second.output;
}
