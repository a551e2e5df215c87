#include "platform/audio/Synth.h"

#include <atomic>
#include <functional>
#include <mutex>

#include "platform/audio/detail/Generators.h"
#include "platform/audio/detail/SoundLibrary.h"
#include "platform/core/Log.h"

namespace {

struct Recipe {
    const char* name;
    int frames, channels;  // what the render makes, known without making it (see lengthOnly())
    std::function<AudioClip(const char*)> render;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> list = {
        {"click", 5280, 1, [](const char* n) { return gen::click(n); }},
        {"whoosh", 26112, 2, [](const char* n) { return gen::whoosh(n, 0.17f, 1.0f, 0x5001); }},
        {"whoosh2", 32256, 2, [](const char* n) { return gen::whoosh(n, 0.21f, 0.8f, 0x5002); }},
        {"glass", 72000, 2, [](const char* n) { return gen::glass(n, 2150, true, 0x6001); }},
        {"glass2", 72000, 2, [](const char* n) { return gen::glass(n, 1850, true, 0x6002); }},
        {"glass3", 72000, 2, [](const char* n) { return gen::glass(n, 2500, false, 0x6003); }},
        {"wood", 20160, 1, [](const char* n) { return gen::wood(n); }},
        {"pin", 36000, 1, [](const char* n) { return gen::pin(n); }},
        {"bucket", 96000, 2, [](const char* n) { return gen::bucket(n, 380, 0x7001); }},
        {"bucket2", 96000, 2, [](const char* n) { return gen::bucket(n, 330, 0x7002); }},
        {"thud", 21600, 1, [](const char* n) { return gen::thud(n); }},
        {"applause", 115200, 2, [](const char* n) { return gen::applause(n, 18, 2.0f, 0x8001); }},
        {"applause2", 129600, 2, [](const char* n) { return gen::applause(n, 24, 2.3f, 0x8002); }},
        {"jingle", 91200, 2, [](const char* n) { return gen::jingle(n); }},
        {"music", 1843200, 2, [](const char* n) { return gen::music(n); }},
    };
    return list;
}

const Recipe* findRecipe(std::string_view name) {
    for (const Recipe& r : recipes())
        if (name == r.name) return &r;
    return nullptr;
}

// The play scene's needs first: the throw, then what a ring can hit, then the applause; the menus'
// sounds after them and the long music last, so a first throw never waits behind it.
const std::vector<std::string>& preloadOrder() {
    static const std::vector<std::string> order = {"whoosh", "whoosh2", "glass", "glass2", "glass3",
                                                   "wood", "pin", "bucket", "bucket2", "thud",
                                                   "applause", "applause2", "click", "jingle", "music"};
    return order;
}

struct Library {
    SoundLibrary sounds;
    std::atomic<bool> folderChosen{false};  // setCacheDir() was called: a default no longer applies
};

Library& library() {
    // Built first, so they outlive a background thread still working while the process exits: the
    // library's destructor waits for the clip in hand, which renders, logs and names the set.
    recipes();
    Synth::names();
    preloadOrder();
    Log::contains("");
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

std::shared_ptr<const AudioClip> clip(std::string_view name) { return library().sounds.clip(name); }

std::shared_ptr<const AudioClip> lengthOnly(std::string_view name) {
    const Recipe* r = findRecipe(name);
    if (!r) return make(name);  // logs the unknown name
    // One shared copy per sound; made on first request, a few bytes each, never freed.
    static std::mutex mutex;
    static std::vector<std::shared_ptr<const AudioClip>> made(recipes().size());
    std::lock_guard lock(mutex);
    auto& slot = made[size_t(r - recipes().data())];
    if (!slot) {
        auto c = std::make_shared<AudioClip>();
        c->name = r->name;
        c->channels = r->channels;
        c->lengthOnly = r->frames;
        slot = std::move(c);
    }
    return slot;
}

Counts counts() {
    SoundLibrary::Counts c = library().sounds.counts();
    return {c.rendered, c.read};
}

void preload() {
    // On a warm start every sound stays in its file until it is first played (11 MB less at start,
    // and a scene holds only what it plays): an effect is read in well under a millisecond, the
    // music in about 7 ms. Sounds without a good file are made here, ahead of their first play.
    library().sounds.preload(preloadOrder(), preloadOrder());
}

void setCacheDir(std::string dir) {
    Library& lib = library();
    lib.folderChosen = true;
    lib.sounds.setCacheFolder(std::move(dir));
}

void setDefaultCacheDir(std::string dir) {
    Library& lib = library();
    if (!lib.folderChosen) lib.sounds.setCacheFolder(std::move(dir));
}

std::string cacheDir() { return library().sounds.cacheFolder(); }

}  // namespace Synth
