#include "fuzz/Targets.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptConsole.h"
#include "app/Systems.h"
#include "platform/content/Assets.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/os/Settings.h"
#include "platform/store/ProgressStore.h"

namespace fs = std::filesystem;

namespace {

// Millions of inputs run in one process: the log would drown the fuzzer's own report, and its
// once-set would grow without end.
void quietLog() {
    Log::setEcho(false);
    Log::clear();
}

// The settings loader reads files by folder, so each input is written into a scratch pair of
// folders made once per process.
struct SettingsFolders {
    std::string shipped, user;
    SettingsFolders() {
        std::string pattern = (fs::temp_directory_path() / "mrt-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        shipped = pattern + "/assets";
        user = pattern + "/config";
        fs::create_directories(shipped);
        fs::create_directories(user);
    }
    ~SettingsFolders() {
        std::error_code ec;
        if (!shipped.empty()) fs::remove_all(fs::path(shipped).parent_path(), ec);
    }
};

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

const char* kConsoleScene = R"({"objects": [
  {"name": "Cam", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
  {"name": "Box", "children": [{"name": "Lid", "position": [0, 0, 3]}]},
  {"name": "Hidden", "active": false},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1080, 1920, 0]}],
   "children": [{"name": "Button", "components": [{"type": "RectTransform", "size": [200, 100, 0]}, {"type": "Button"}]}]}
]})";

}  // namespace

namespace FuzzTargets {

void scene(const std::uint8_t* data, std::size_t size) {
    quietLog();
    World world;
    SceneLoader::install(world);
    std::string error;
    SceneLoader::loadText(world, "fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size), error);
}

void settings(const std::uint8_t* data, std::size_t size) {
    quietLog();
    static SettingsFolders folders;
    if (folders.shipped.empty()) return;
    writeFile(folders.shipped + "/settings.json", data, size);
    Settings::load(folders.shipped, "");
    writeFile(folders.user + "/settings.json", data, size);
    Settings::load(Assets::dir().string(), folders.user);
}

void console(const std::uint8_t* data, std::size_t size) {
    quietLog();
    Store::resetMemory();
    // An input of a few "step 1000000" or a hundred "load" lines would run for minutes and be reported
    // as a timeout. Frames and scene loads share a budget (a load costs about what 500 frames do, even
    // in a fuzz build at -O0): past it frames stop advancing and loads are refused, so the console's
    // parsing, limits and failure paths are still what is tried, and every input ends within seconds.
    long budget = 2500;
    constexpr long kLoadCost = 500;
    World world;
    // The rooms a headless run has, so a script's throws fly, its presses reach buttons and its
    // sounds take their time without being made.
    installRooms(world, true, "");
    SceneLoader::install(world);
    std::string error;
    if (!SceneLoader::loadText(world, "console.json", kConsoleScene, error)) return;
    world.setSceneBuilder([&budget, build = world.sceneBuilder()](World& w, std::string_view name, std::vector<Object*>& roots) {
        if (budget < kLoadCost) return false;
        budget -= kLoadCost;
        return build(w, name, roots);
    });
    std::ostringstream out, err;
    ScriptConsole c(world, [&world, &budget] { if (budget-- > 0) world.frame(1.0f / 60); }, out, err);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    c.run(in, "fuzz");
}

Target byName(const std::string& name) {
    if (name == "scene") return scene;
    if (name == "settings") return settings;
    if (name == "console") return console;
    return nullptr;
}

}  // namespace FuzzTargets
