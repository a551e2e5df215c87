/*
 * Saves rendered clips as files and reads them back on a later run. store() writes header and
 * samples to a temporary file and renames it into place; load() and holds() both go through
 * readHeader(), which compares the file with the key that store() wrote for the same name. Each of
 * the three returns early once m_enabled is false, which the constructor or a failed write brings
 * about. The first successful store also runs tidy(), once per object, to clear the folder of
 * stale files.
 */
#include "platform/audio/detail/ClipCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "SynthHash.h"
#include "platform/core/ByteOrder.h"
#include "platform/core/Hash.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;
using ByteOrder::get32, ByteOrder::get64, ByteOrder::put32, ByteOrder::put64;

namespace {

constexpr char kMagic[8] = {'M', 'R', 'T', 'S', 'O', 'U', 'N', 'D'};
constexpr size_t kHeaderBytes = 48;
constexpr const char* kExtension = ".pcm";
// No clip of the game comes near this; a header claiming more is not ours.
constexpr uint64_t kMaxFrames = uint64_t(kAudioRate) * 600;
// A temporary file this old belongs to no write still going on: a run that died mid-write left it.
constexpr auto kAbandoned = std::chrono::minutes(10);

// Reads errno as it is at the call, so it has to run before another system call can overwrite the
// value.
std::string errnoText() { return std::strerror(errno); }

/// Reads all of `n` bytes; false on an error or an early end.
bool readAll(int fd, void* to, size_t n) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        ssize_t got = ::read(fd, p, n);
        // A signal arrived before any byte was moved; the same read is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

// A write may take fewer bytes than asked, so the pointer and the rest are moved on until nothing
// is left. On false, errno tells the reason.
bool writeAll(int fd, const void* from, size_t n) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for errnoText() to report.
            if (put == 0) errno = EIO;
            return false;
        }
        p += put;
        n -= size_t(put);
    }
    return true;
}

// Closes the descriptor on every way out of a scope. A negative value means there is nothing to
// close: the open failed, or the caller closed it and put -1 here.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

#if !defined(MRT_BUILD_TYPE) || !defined(MRT_SYNTH_HASH)
#error "the build passes MRT_BUILD_TYPE and generates SynthHash.h for the sound cache's key"
#endif

uint64_t programCacheKey() {
    static const uint64_t key = [] {
        // Samples are stored in the machine's own layout, so its byte order is part of the key too.
        const uint32_t version = kClipCacheVersion, littleEndian = std::endian::native == std::endian::little;
        const std::string_view game = MRT_VERSION, build = MRT_BUILD_TYPE, synth = MRT_SYNTH_HASH;
        Fnv1a h;
        h.bytes(kMagic, sizeof kMagic).bytes(&version, sizeof version).bytes(&littleEndian, sizeof littleEndian);
        // The newline after each part keeps their borders in the hash: "1.2" then "3" would
        // otherwise hash the same as "1." then "23".
        for (std::string_view part : {game, build, synth}) h.bytes(part.data(), part.size()).bytes("\n", 1);
        // The constructor takes a 0 key as "cache off", so a hash that happens to be 0 becomes 1.
        return h.h ? h.h : 1;
    }();
    return key;
}

uint64_t clipChecksum(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    Fnv1a h;
    size_t i = 0;
    // With 20 bytes, this takes the words at 0 and 8 and leaves i at 16; the last 4 bytes are then
    // hashed singly.
    for (; i + 8 <= bytes; i += 8) h.word(get64(p + i));
    return h.bytes(p + i, bytes - i).h;
}

// m_enabled tests the member m_folder, not the moved-from argument, which works because m_folder
// is declared, and so initialised, first. Trailing slashes are dropped afterwards: "/a/b//"
// becomes "/a/b", while "/" alone stays.
ClipCache::ClipCache(std::string folder, uint64_t programKey, std::vector<std::string> knownNames)
    : m_folder(std::move(folder)), m_programKey(programKey), m_known(std::move(knownNames)),
      m_enabled(!m_folder.empty() && programKey != 0) {
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
}

std::string ClipCache::pathOf(std::string_view name) const { return m_folder + "/" + std::string(name) + kExtension; }

// The name is hashed in as well, so a file renamed to another clip's name is refused although the
// same build made it.
uint64_t ClipCache::keyOf(std::string_view name) const {
    uint64_t h = Fnv1a().bytes(&m_programKey, sizeof m_programKey).bytes(name.data(), name.size()).h;
    return h ? h : 1;
}

// Checks run from the cheapest and most general to the most specific, so the text names the first
// fault met. `out` is filled before its values are checked and counts only when "" is returned.
// The read position is then just past the header, where load() goes on with the samples.
std::string ClipCache::readHeader(int fd, std::string_view name, Header& out) const {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "cannot be read (" + errnoText() + ")";
    // Opening a folder or a pipe for reading can succeed, so the type is checked before anything
    // is read.
    if (!S_ISREG(st.st_mode)) return "is not a file";
    const uint64_t size = uint64_t(st.st_size);
    unsigned char h[kHeaderBytes];
    if (size < kHeaderBytes || !readAll(fd, h, kHeaderBytes) || std::memcmp(h, kMagic, sizeof kMagic) != 0)
        return "not a sound cache file";
    if (get32(h + 8) != kClipCacheVersion) return "made by another version of the game";
    if (get64(h + 16) != keyOf(name)) return "made by another build of the game, or for another sound";
    const uint32_t rate = get32(h + 12);
    out.channels = get32(h + 24);
    out.frames = get64(h + 32);
    out.checksum = get64(h + 40);
    if (rate != uint32_t(kAudioRate) || (out.channels != 1 && out.channels != 2) || out.frames == 0 ||
        out.frames > kMaxFrames)
        return "holds no playable clip (" + std::to_string(out.channels) + " channels, " + std::to_string(rate) +
               " Hz, " + std::to_string(out.frames) + " frames)";
    // This cannot overflow, because frames and channels were bounded just above. For 1000 stereo
    // frames it gives 48 + 1000 * 2 * 2 = 4048 bytes, and the file must have exactly that size.
    const uint64_t whole = kHeaderBytes + out.frames * out.channels * sizeof(int16_t);
    if (size != whole)
        return (size < whole ? "truncated (" : "too long (") + std::to_string(size) + " bytes, the header promises " +
               std::to_string(whole) + ")";
    return {};
}

bool ClipCache::holds(std::string_view name) const {
    if (!enabled()) return false;
    Fd file{::open(pathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    Header header;
    // The header check includes the file's size, so a truncated file already fails here without
    // its samples being read.
    return file.fd >= 0 && readHeader(file.fd, name, header).empty();
}

std::shared_ptr<const AudioClip> ClipCache::load(std::string_view name) const {
    if (!enabled()) return nullptr;
    const std::string path = pathOf(name);
    auto unusable = [&](const std::string& fault) {
        Log::line("audio: " + path + ": " + fault + "; making the sound again");
        return nullptr;
    };
    // Non-blocking, so a pipe put where the file goes cannot hang the start.
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return nullptr;  // not made yet; a folder in the way is said when writing
        return unusable("cannot be read (" + errnoText() + ")");
    }
    Header header;
    if (std::string fault = readHeader(file.fd, name, header); !fault.empty()) return unusable(fault);
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->channels = int(header.channels);
    // readHeader() has limited frames and channels, so a damaged header cannot ask for an enormous
    // buffer here.
    clip->samples.resize(size_t(header.frames * header.channels));
    const size_t dataBytes = clip->samples.size() * sizeof(int16_t);
    if (!readAll(file.fd, clip->samples.data(), dataBytes)) return unusable("cannot be read (" + errnoText() + ")");
    if (clipChecksum(clip->samples.data(), dataBytes) != header.checksum)
        return unusable("its samples do not match their checksum");
    return clip;
}

void ClipCache::turnOff(const std::string& what) {
    // exchange() returns the old value, so when several threads fail at once only the first one
    // logs. Nothing in this class sets the flag back to true.
    if (m_enabled.exchange(false)) Log::line("audio: " + what + "; sounds are made in memory at each start");
}

void ClipCache::store(const AudioClip& clip) {
    if (!enabled() || !clip.playable()) return;
    {
        // The lock covers only the making of the folder; the files are written outside it, so
        // different clips can be written at the same time.
        std::lock_guard lock(m_mutex);
        if (!m_prepared) {
            std::error_code ec;
            fs::create_directories(m_folder, ec);
            if (ec) {
                turnOff(m_folder + ": cannot keep sounds there (" + ec.message() + ")");
                return;
            }
            m_prepared = true;
        }
    }
    const std::string path = pathOf(clip.name);
    static std::atomic<unsigned> s_serial{0};
    // Process id and serial keep two writers off the same temporary file, as in
    // "click.pcm.812-0.tmp". It lies in the folder of the final file so that the rename stays
    // within one file system, and tidy() recognises leftovers by the ".pcm." in the name.
    const std::string temp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(s_serial++) + ".tmp";

    unsigned char h[kHeaderBytes] = {};
    std::memcpy(h, kMagic, sizeof kMagic);
    put32(h + 8, kClipCacheVersion);
    put32(h + 12, uint32_t(clip.sampleRate));
    put64(h + 16, keyOf(clip.name));
    put32(h + 24, uint32_t(clip.channels));
    put64(h + 32, uint64_t(clip.frames()));
    const size_t dataBytes = size_t(clip.frames()) * size_t(clip.channels) * sizeof(int16_t);
    put64(h + 40, clipChecksum(clip.samples.data(), dataBytes));

    bool ok;
    {
        Fd file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        ok = file.fd >= 0 && writeAll(file.fd, h, kHeaderBytes) && writeAll(file.fd, clip.samples.data(), dataBytes);
        // Closed by hand because close() can report a write error that came late, and before the
        // rename so that such a file never gets its final name. The exchange leaves -1, which
        // keeps the destructor from closing it twice.
        if (file.fd >= 0 && ::close(std::exchange(file.fd, -1)) != 0) ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        // Taken before the unlink below, which may change errno.
        const std::string why = errnoText();
        ::unlink(temp.c_str());
        turnOff(path + ": cannot write (" + why + ")");
        return;
    }
    tidy();
}

void ClipCache::tidy() {
    {
        // Only the flag is guarded. Whoever sets it does the scan without the lock, and other
        // threads return at once.
        std::lock_guard lock(m_mutex);
        if (m_tidied) return;
        m_tidied = true;
    }
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& p = it->path();
        const std::string file = p.filename().string();
        bool remove = false;
        // extension() gives the last suffix only, so "click.pcm" lands here and
        // "click.pcm.812-0.tmp" in the branch below.
        if (p.extension() == kExtension) {
            const std::string stem = p.stem().string();
            remove = std::find(m_known.begin(), m_known.end(), stem) == m_known.end();
            if (!remove) {
                // 24 bytes reach just to the end of the key, which is enough to tell a file of
                // another build; a shorter file fails the read and is removed. One that cannot be
                // opened is kept.
                unsigned char h[24];
                Fd f{::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
                remove = f.fd >= 0 && (!readAll(f.fd, h, sizeof h) || std::memcmp(h, kMagic, sizeof kMagic) != 0 ||
                                       get32(h + 8) != kClipCacheVersion || get64(h + 16) != keyOf(stem));
            }
        } else if (p.extension() == ".tmp" && file.find(std::string(kExtension) + ".") != std::string::npos) {
            auto written = it->last_write_time(ec);
            // When the time cannot be read the file stays, since another process may still be
            // writing it.
            remove = !ec && now - written > kAbandoned;
        }
        if (remove) fs::remove(p, ec);
        // An error on one file must not end the loop, whose condition tests the same ec.
        ec.clear();
    }
}
