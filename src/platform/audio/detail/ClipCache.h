#pragma once
// Rendered clips kept on disk between runs, so a start reads the effects' 3.4 MB (about 3 ms) instead
// of synthesising for 40 ms, and the music in 7 ms instead of 100. Used only inside src/platform/audio.
//
// One file per clip, "<folder>/<name>.pcm": a 48-byte header, then the samples as they are in memory.
//
//   offset  size  field
//        0     8  magic "MRTSOUND"
//        8     4  format version (kClipCacheVersion)
//       12     4  sample rate
//       16     8  key: programCacheKey() and the clip's name, hashed
//       24     4  channels (1 or 2)
//       28     4  zero
//       32     8  frames
//       40     8  checksum of the sample bytes (clipChecksum)
//
// Numbers are little-endian; the samples are the machine's own int16 layout. A file whose key is not
// the one this build expects was made by another build (whose synthesis may differ) and is made again.
//
// Thread-safe: load() and store() may run at once on different threads, for different clips.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

inline constexpr uint32_t kClipCacheVersion = 2;

/// What the sounds of this build depend on, hashed once, never 0: the game's version, the build type,
/// a hash of the synthesis sources' contents taken when the build is configured (so a rebuild with
/// changed sound code never plays an older build's sounds), the format version and the byte order.
uint64_t programCacheKey();
/// FNV-1a (64-bit) over the bytes taken eight at a time as little-endian words, the rest one by one:
/// a few times faster than byte by byte on the 7 MB of the music.
uint64_t clipChecksum(const void* data, size_t bytes);

class ClipCache {
public:
    /// Files in `folder` (made when the first clip is stored); `knownNames` are the clips whose files
    /// are kept when the folder is tidied. An empty folder or a 0 key turns the cache off.
    ClipCache(std::string folder, uint64_t programKey, std::vector<std::string> knownNames);

    /// False when off, or after a folder or file could not be written (said once in the log).
    bool enabled() const { return m_enabled.load(); }
    const std::string& folder() const { return m_folder; }
    std::string pathOf(std::string_view name) const;
    /// The key a file for `name` must carry.
    uint64_t keyOf(std::string_view name) const;

    /// The clip from its file; nullptr when there is none (nothing logged) or it is unusable: not a
    /// cache file, truncated, made by another build, or not matching its checksum (one log line
    /// naming the file and the fault).
    std::shared_ptr<const AudioClip> load(std::string_view name) const;
    /// True when the clip's file is there and its header is right for this build (the samples are
    /// checked when load() reads them). Logs nothing.
    bool holds(std::string_view name) const;
    /// Writes the clip's file through a temporary file and a rename, so a reader never sees half of
    /// one. The first store of the run also removes the folder's files of other keys and names.
    /// A folder or file that cannot be written costs one log line and turns the cache off.
    void store(const AudioClip& clip);

private:
    struct Header {
        uint32_t channels = 0;
        uint64_t frames = 0, checksum = 0;
    };
    /// Reads and checks the header of an open file: "" when it is good, else what is wrong.
    std::string readHeader(int fd, std::string_view name, Header& out) const;
    void tidy();
    void turnOff(const std::string& what);

    std::string m_folder;
    uint64_t m_programKey;
    std::vector<std::string> m_known;
    std::atomic<bool> m_enabled;
    std::mutex m_mutex;      // guards the folder's creation and the one tidy of the run
    bool m_prepared = false, m_tidied = false;
};
