#pragma once
// The shared set behind Synth::clip() and Synth::preload(), as a class so tests can make fresh ones
// (with their own cache folder) and count what was rendered. Used only inside src/platform/audio.

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/ClipCache.h"

class SoundLibrary {
public:
    /// `cacheFolder` as for setCacheFolder(); `programKey` is the cache key of this build.
    explicit SoundLibrary(std::string cacheFolder = {}, uint64_t programKey = programCacheKey());
    /// Stops the background work at the next clip boundary and waits for the clip in hand.
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    /// Where clips not yet in memory are read from and written to; "" = no cache.
    void setCacheFolder(std::string folder);
    std::string cacheFolder() const;

    /// The shared copy of a named clip: read from the cache or rendered on this thread if nobody has
    /// started it, else waits for the thread that has. nullptr for an unknown name (logged once).
    std::shared_ptr<const AudioClip> clip(std::string_view name);
    /// Starts a background thread that obtains the clips in `order`, skipping those already started,
    /// and returns at once. Only the first call starts anything. A clip named in `onDisk` whose cache
    /// file is good is left there, to be read when first asked for; made, it is kept like the rest.
    void preload(std::vector<std::string> order, std::vector<std::string> onDisk = {});
    /// Waits until the background thread has gone through its list (at once when none was started).
    void waitForPreload();

    struct Counts {
        int rendered = 0;  ///< clips synthesised
        int read = 0;      ///< clips read from the cache
    };
    Counts counts() const { return {m_rendered.load(), m_read.load()}; }

private:
    using Clip = std::shared_ptr<const AudioClip>;
    /// Renders or reads a clip this thread has claimed, and writes a rendered one to the cache.
    Clip obtain(const std::string& name);
    void work(std::vector<std::string> order, std::vector<std::string> onDisk);

    const uint64_t m_programKey;
    mutable std::mutex m_mutex;
    std::shared_ptr<ClipCache> m_cache;  // replaced whole, so a clip in hand keeps the one it began with
    std::unordered_map<std::string, std::shared_future<Clip>> m_clips;
    std::thread m_background;
    bool m_preloading = false;  // guarded by m_mutex
    std::condition_variable m_preloadDone;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rendered{0}, m_read{0};
};
