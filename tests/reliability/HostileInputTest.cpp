// Hostile files wherever the game reads one: its progress store, scenes, settings and scripts.
// Every row must end with one clear message naming what was wrong, and never with a crash.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/store/ProgressStore.h"
#include "support/Scratch.h"

namespace fs = std::filesystem;

namespace {

// Where one run of the game reads from: a copy of the shipped assets (so a row may add a scene),
// a config folder for the user's settings, a data folder for the store, and a script.
struct Sandbox {
    TempDir dir{"mrt-hostile"};
    std::string assets = dir / "assets", config = dir / "config", data = dir / "data", script = dir / "run.script";
    std::string userSettings = config + "/movira-ring-toss/settings.json";
    std::string store = data + "/progress.db";

    Sandbox() {
        fs::copy(fs::path(MRT_TEST_DIR) / ".." / "assets", assets, fs::copy_options::recursive);
        fs::create_directories(fs::path(userSettings).parent_path());
        fs::create_directories(data);
        write(script, "store set probe 7\n");
    }
    std::string scene(const std::string& name) const { return assets + "/scenes/" + name + ".json"; }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
};

std::string randomBytes(size_t n) {
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}
std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}
std::string deepArray(size_t depth) { return repeat("[", depth) + repeat("]", depth); }
std::string deepChildren(size_t depth) {
    return "{\"objects\": [" + repeat("{\"name\": \"o\", \"children\": [", depth) + "{\"name\": \"o\"}" + repeat("]}", depth) + "]}";
}
const std::string kHuge = std::string(8 << 20, 'x');
// A clear message fits on a screen; longer lines mean hostile text was echoed back.
constexpr size_t kLongestClearLine = 1000;

// A store the game wrote itself, as the starting point for damage.
void healthyStore(const Sandbox& s) {
    ProgressStore store(s.data);
    for (int i = 0; i < 200; ++i) store.write("probe" + std::to_string(i), i);
    ASSERT_TRUE(store.flush());
}

struct Row {
    const char* name;
    std::function<void(Sandbox&)> make;
    std::vector<std::string> args;  ///< after --headless; FILE in an argument is the row's file
    int exitCode;
    std::vector<std::string> said;  ///< every fragment must be in the output
    const char* knownFault = nullptr;
};

// Test lists show the row by its name, not as bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // Stores: a damaged file is moved aside and a fresh store saves; one that cannot be opened
        // leaves the run in memory. Either way the player is told once and the script still runs.
        {"StoreTruncated", [](Sandbox& s) { healthyStore(s); fs::resize_file(s.store, 3000); }, {}, 0,
         {"is truncated", "kept aside", "store probe = 7"}},
        {"StoreCutAtAPage", [](Sandbox& s) { healthyStore(s); fs::resize_file(s.store, 4096); }, {}, 0,
         {"progress.db", "store probe = 7"}},
        {"StoreZeroed", [](Sandbox& s) { Sandbox::write(s.store, std::string(8192, '\0')); }, {}, 0,
         {"does not start with a database header", "kept aside"}},
        {"StoreRandomBytes", [](Sandbox& s) { Sandbox::write(s.store, randomBytes(8192)); }, {}, 0,
         {"does not start with a database header", "kept aside"}},
        {"StoreIsAFolder", [](Sandbox& s) { fs::create_directory(s.store); }, {}, 0, {"not a regular file", "kept aside"}},
        {"StoreSymlinkLoop", [](Sandbox& s) { fs::create_symlink("progress.db", s.store); }, {}, 0,
         {"Too many levels of symbolic links", "memory only"}},

        // Scenes: refused with the file named, exit 1.
        {"SceneNumberOutOfRange", [](Sandbox& s) { Sandbox::write(s.scene("Bad"), R"({"objects": [{"name": "a", "position": [1e400, 0, 0]}]})"); },
         {"--scene", "Bad"}, 1, {"Bad.json"}},
        {"SceneDeepArrays", [](Sandbox& s) { Sandbox::write(s.scene("Bad"), "{\"objects\": " + deepArray(100000) + "}"); },
         {"--scene", "Bad"}, 1, {"Bad.json"}},
        {"SceneDeepChildren", [](Sandbox& s) { Sandbox::write(s.scene("Bad"), deepChildren(10000)); },
         {"--scene", "Bad"}, 1, {"Bad.json"}},
        {"SceneIsAFifo", [](Sandbox& s) { ASSERT_EQ(::mkfifo(s.scene("Bad").c_str(), 0600), 0); },
         {"--scene", "Bad"}, 1, {"Bad.json"}},
        {"SceneIsAFolder", [](Sandbox& s) { fs::create_directory(s.scene("Bad")); }, {"--scene", "Bad"}, 1, {"Bad.json"}},
        {"SceneBinaryGarbage", [](Sandbox& s) { Sandbox::write(s.scene("Bad"), randomBytes(5000)); }, {"--scene", "Bad"}, 1,
         {"Bad.json", "line 1"}},
        {"SceneHugeString", [](Sandbox& s) { Sandbox::write(s.scene("Bad"), R"({"objects": [{"name": "a", "tag": ")" + kHuge + "\"}]}"); },
         {"--scene", "Bad", "--script", "FILE"}, 0, {"store probe = 7"}},
        {"SceneHugeUnknownType", [](Sandbox& s) { Sandbox::write(s.scene("Bad"), R"({"objects": [{"name": "a", "components": [{"type": ")" + kHuge + "\"}]}]}"); },
         {"--scene", "Bad"}, 1, {"Bad.json", "unknown component"}},
        {"SceneNameEmpty", [](Sandbox&) {}, {"--scene", ""}, 2, {"--scene"}},

        // Settings: a bad user file is ignored with one line and the shipped values stay.
        {"SettingsNumberOutOfRange", [](Sandbox& s) { Sandbox::write(s.userSettings, R"({"webBaseAddress": 1e400})"); }, {}, 0,
         {"settings.json", "shipped settings stay"}},
        {"SettingsDeepArrays", [](Sandbox& s) { Sandbox::write(s.userSettings, "{\"webBaseAddress\": " + deepArray(100000) + "}"); }, {}, 0,
         {"settings.json", "shipped settings stay"}},
        {"SettingsIsAFifo", [](Sandbox& s) { ASSERT_EQ(::mkfifo(s.userSettings.c_str(), 0600), 0); }, {}, 0,
         {"settings.json", "cannot be read"}},
        {"SettingsIsAFolder", [](Sandbox& s) { fs::create_directory(s.userSettings); }, {}, 0, {"settings.json", "cannot be read"}},
        {"SettingsBinaryGarbage", [](Sandbox& s) { Sandbox::write(s.userSettings, randomBytes(5000)); }, {}, 0,
         {"settings.json:1: not valid JSON", "shipped settings stay"}},
        {"SettingsHugeUnknownKey", [](Sandbox& s) { Sandbox::write(s.userSettings, "{\"" + kHuge + "\": 1}"); }, {}, 0,
         {"unknown setting", "shipped settings stay"}},
        {"ShippedSettingsBinaryGarbage", [](Sandbox& s) { Sandbox::write(s.assets + "/settings.json", randomBytes(5000)); }, {}, 0,
         {"settings.json:1: not valid JSON"}},

        // Scripts: the run stops at the bad line with its number, exit 2.
        {"ScriptBinaryGarbage", [](Sandbox& s) { Sandbox::write(s.script, randomBytes(5000)); }, {}, 2, {"line 1: unknown command", "stopped at line 1"}},
        {"ScriptHugeInteger", [](Sandbox& s) { Sandbox::write(s.script, "store set probe 99999999999999999999999\n"); }, {}, 2,
         {"line 1: store set: expected a 32-bit whole number"}},
        {"ScriptNumberOutOfRange", [](Sandbox& s) { Sandbox::write(s.script, "load SwipeTest\nset Shoot.force 1e400\n"); }, {}, 2,
         {"line 2: set Shoot.force: expected a number"}},
        {"ScriptHugeWait", [](Sandbox& s) { Sandbox::write(s.script, "wait 1e300\n"); }, {}, 2, {"line 1", "wait"}},
        {"ScriptHugeStep", [](Sandbox& s) { Sandbox::write(s.script, "step 10000000\n"); }, {}, 2, {"line 1", "step"}},
        {"ScriptVeryLongLine", [](Sandbox& s) { Sandbox::write(s.script, "load " + kHuge + "\n"); }, {}, 2, {"line 1", "stopped at line 1"}},
        {"ScriptIsAFolder", [](Sandbox&) {}, {"--script", "FOLDER"}, 2, {"cannot read script"}},
        {"ScriptMissing", [](Sandbox&) {}, {"--script", "MISSING"}, 2, {"cannot read script"}},
    };
    return table;
}

class HostileInput : public ::testing::TestWithParam<Row> {};

TEST_P(HostileInput, EndsWithOneClearMessageAndNoCrash) {
    const Row& row = GetParam();
    if (row.knownFault) GTEST_SKIP() << "known fault: " << row.knownFault;
    Sandbox s;
    row.make(s);
    std::string command = "env SDL_AUDIODRIVER=dummy MRT_ASSETS='" + s.assets + "' XDG_CONFIG_HOME='" + s.config +
                          "' XDG_CACHE_HOME='" + (s.dir / "cache") + "' timeout -s KILL 60 '" MRT_GAME_BINARY "' --headless --data-dir '" +
                          s.data + "'";
    bool scriptGiven = false;
    for (const auto& a : row.args) {
        std::string arg = a == "FILE" ? s.script : a == "FOLDER" ? s.assets : a == "MISSING" ? s.dir / "missing.script" : a;
        scriptGiven = scriptGiven || a == "--script";
        command += " '" + arg + "'";
    }
    if (!scriptGiven) command += " --script '" + s.script + "'";
    CommandRun run = runCommand(command);
    const std::string shown = run.output.size() > 2000 ? run.output.substr(0, 2000) + "..." : run.output;

    EXPECT_EQ(run.exitCode, row.exitCode) << shown;
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << shown;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << shown;
    for (size_t at = 0, end; at < run.output.size(); at = end + 1) {
        end = std::min(run.output.find('\n', at), run.output.size());
        EXPECT_LE(end - at, kLongestClearLine) << "a line of the output starts: " << run.output.substr(at, 200);
    }
    for (const auto& fragment : row.said) EXPECT_NE(run.output.find(fragment), std::string::npos) << "\"" << fragment << "\" in\n" << shown;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& p) { return std::string(p.param.name); });

}  // namespace
