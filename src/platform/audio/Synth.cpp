#include "platform/audio/Synth.h"

#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/audio/detail/Generators.h"
#include "platform/core/Log.h"

namespace {

struct Recipe {
    const char* name;
    std::function<AudioClip(const char*)> render;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> list = {
        {"click", [](const char* n) { return gen::click(n); }},
        {"whoosh", [](const char* n) { return gen::whoosh(n, 0.17f, 1.0f, 0x5001); }},
        {"whoosh2", [](const char* n) { return gen::whoosh(n, 0.21f, 0.8f, 0x5002); }},
        {"glass", [](const char* n) { return gen::glass(n, 2150, true, 0x6001); }},
        {"glass2", [](const char* n) { return gen::glass(n, 1850, true, 0x6002); }},
        {"glass3", [](const char* n) { return gen::glass(n, 2500, false, 0x6003); }},
        {"wood", [](const char* n) { return gen::wood(n); }},
        {"pin", [](const char* n) { return gen::pin(n); }},
        {"bucket", [](const char* n) { return gen::bucket(n, 380, 0x7001); }},
        {"bucket2", [](const char* n) { return gen::bucket(n, 330, 0x7002); }},
        {"thud", [](const char* n) { return gen::thud(n); }},
        {"applause", [](const char* n) { return gen::applause(n, 18, 2.0f, 0x8001); }},
        {"applause2", [](const char* n) { return gen::applause(n, 24, 2.3f, 0x8002); }},
        {"jingle", [](const char* n) { return gen::jingle(n); }},
        {"music", [](const char* n) { return gen::music(n); }},
    };
    return list;
}

const Recipe* findRecipe(std::string_view name) {
    for (const Recipe& r : recipes())
        if (name == r.name) return &r;
    return nullptr;
}

using Pending = std::shared_future<std::shared_ptr<const AudioClip>>;

struct Library {
    std::mutex mutex;
    std::unordered_map<std::string, Pending> clips;
    std::thread background;
    ~Library() {
        if (background.joinable()) background.join();
    }
};
Library& library() {
    recipes();  // built first, so it outlives a background render still running at exit
    static Library lib;
    return lib;
}

}  // namespace

namespace Synth {

const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const Recipe& r : recipes()) out.emplace_back(r.name);
        return out;
    }();
    return list;
}

std::shared_ptr<const AudioClip> make(std::string_view name) {
    const Recipe* r = findRecipe(name);
    if (!r) {
        std::string known;
        for (const std::string& n : names()) known += (known.empty() ? "" : ", ") + n;
        Log::once("audio: no sound named \"" + std::string(name) + "\"; known sounds: " + known);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(r->render(r->name));
}

std::shared_ptr<const AudioClip> clip(std::string_view name) {
    Library& lib = library();
    std::unique_lock lock(lib.mutex);
    if (auto it = lib.clips.find(std::string(name)); it != lib.clips.end()) {
        Pending pending = it->second;
        lock.unlock();
        return pending.get();  // waits while another thread is still rendering it
    }
    if (!findRecipe(name)) {
        lock.unlock();
        return make(name);  // logs the unknown name
    }
    std::promise<std::shared_ptr<const AudioClip>> promise;
    lib.clips.emplace(std::string(name), promise.get_future().share());
    lock.unlock();
    // Rendered outside the lock: the music takes a while and must not hold up the effects.
    auto made = make(name);
    promise.set_value(made);
    return made;
}

void preload() {
    for (const Recipe& r : recipes())
        if (std::string_view(r.name) != "music") clip(r.name);
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (!lib.background.joinable() && !lib.clips.contains("music"))
        lib.background = std::thread([] { clip("music"); });
}

}  // namespace Synth
