#include "platform/audio/detail/SoundLibrary.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

namespace {
bool known(std::string_view name) {
    const auto& names = Synth::names();
    return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

SoundLibrary::SoundLibrary(std::string cacheFolder, uint64_t programKey) : m_programKey(programKey) {
    setCacheFolder(std::move(cacheFolder));
}

SoundLibrary::~SoundLibrary() {
    m_stop = true;
    if (m_background.joinable()) m_background.join();
}

void SoundLibrary::setCacheFolder(std::string folder) {
    std::shared_ptr<ClipCache> cache;
    if (!folder.empty()) cache = std::make_shared<ClipCache>(std::move(folder), m_programKey, Synth::names());
    std::lock_guard lock(m_mutex);
    m_cache = std::move(cache);
}

std::string SoundLibrary::cacheFolder() const {
    std::lock_guard lock(m_mutex);
    return m_cache ? m_cache->folder() : std::string();
}

SoundLibrary::Clip SoundLibrary::obtain(const std::string& name) {
    std::shared_ptr<ClipCache> cache;
    {
        std::lock_guard lock(m_mutex);
        cache = m_cache;
    }
    // Whoever waits on this clip is woken with nullptr rather than left waiting when anything fails.
    try {
        if (cache) {
            if (Clip read = cache->load(name)) {
                ++m_read;
                return read;
            }
        }
        Clip made = Synth::make(name);
        ++m_rendered;
        if (cache && made) cache->store(*made);
        return made;
    } catch (const std::exception& e) {
        Log::line("audio: sound \"" + name + "\" could not be made (" + e.what() + "); it stays silent");
        return nullptr;
    }
}

std::shared_ptr<const AudioClip> SoundLibrary::clip(std::string_view name) {
    std::unique_lock lock(m_mutex);
    if (auto it = m_clips.find(std::string(name)); it != m_clips.end()) {
        std::shared_future<Clip> pending = it->second;
        lock.unlock();
        return pending.get();  // waits while another thread is still making it
    }
    if (!known(name)) {
        lock.unlock();
        return Synth::make(name);  // logs the unknown name
    }
    std::promise<Clip> promise;
    std::string key(name);
    m_clips.emplace(key, promise.get_future().share());
    lock.unlock();
    // Made outside the lock: the music takes a while and must not hold up the effects.
    Clip made = obtain(key);
    promise.set_value(made);
    return made;
}

void SoundLibrary::work(std::vector<std::string> order, std::vector<std::string> onDisk) {
    for (const std::string& name : order) {
        // Checked between clips only: a clip in hand is finished (and its file written whole) first.
        if (m_stop) return;
        if (std::find(onDisk.begin(), onDisk.end(), name) != onDisk.end()) {
            std::shared_ptr<ClipCache> cache;
            {
                std::lock_guard lock(m_mutex);
                cache = m_cache;
            }
            if (cache && cache->holds(name)) continue;
        }
        std::promise<Clip> promise;
        {
            std::lock_guard lock(m_mutex);
            if (m_clips.contains(name) || !known(name)) continue;
            m_clips.emplace(name, promise.get_future().share());
        }
        promise.set_value(obtain(name));
    }
}

void SoundLibrary::waitForPreload() {
    std::unique_lock lock(m_mutex);
    m_preloadDone.wait(lock, [this] { return !m_preloading; });
}

void SoundLibrary::preload(std::vector<std::string> order, std::vector<std::string> onDisk) {
    std::lock_guard lock(m_mutex);
    if (m_background.joinable()) return;
    try {
        m_preloading = true;
        m_background = std::thread([this, order = std::move(order), onDisk = std::move(onDisk)]() mutable {
            // Sounds are wanted at the first tap, the first picture before it: on a first start the
            // picture's shaders are compiled on the cores this would take.
            setpriority(PRIO_PROCESS, id_t(gettid()), 10);
            work(std::move(order), std::move(onDisk));
            std::lock_guard done(m_mutex);
            m_preloading = false;
            m_preloadDone.notify_all();
        });
    } catch (const std::system_error& e) {
        m_preloading = false;
        Log::line(std::string("audio: no thread to make the sounds ahead (") + e.what() +
                  "); each is made when first played");
    }
}
