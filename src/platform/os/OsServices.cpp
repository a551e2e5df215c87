/*
 * Opens web pages through xdg-open, ends the process and derives a stable device id. openUrl
 * checks an address with isOpenableUrl, then gives it to the hook if one is set, else to
 * startDetached, which reports whether the launch worked. deviceId caches what deviceIdFrom
 * returns: a hash of the salted machine id, or of the random id from fallbackId when no machine id
 * is usable. Both hooks last for the whole process and are looked up on each call, so a change
 * takes effect at the next one.
 */
#include "platform/os/OsServices.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/core/Log.h"
#include "platform/os/Paths.h"

namespace fs = std::filesystem;

namespace {
std::function<void(const std::string&)>& urlHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
std::function<void()>& quitHook() {
    static std::function<void()> hook;
    return hook;
}

// ---- SHA-256 (FIPS 180-4) -------------------------------------------------------------------

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n has to stay within 1 to 31: with n = 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(std::array<std::uint32_t, 8>& h, const unsigned char* block) {
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | block[4 * i + 3];
    // Each later word is built from the words 2, 7, 15 and 16 places before it, so the schedule
    // has to be filled in ascending order.
    for (int i = 16; i < 64; ++i) {
        std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

// ---- device id --------------------------------------------------------------------------------

constexpr const char* kIdSalt = "movira-ring-toss:";
constexpr const char* kFallbackFile = "device-id";

std::string trimmed(std::string s) {
    const char* space = " \t\r\n";
    s.erase(0, s.find_first_not_of(space));
    // For text of spaces only, the first erase has already removed everything; here npos + 1 wraps
    // to 0, and erasing from 0 leaves the empty string as it is.
    s.erase(s.find_last_not_of(space) + 1);
    return s;
}

bool isHexId(const std::string& s) {
    // 32 is the length randomHexId writes; a file cut short fails here, and fallbackId then makes
    // a new id.
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return trimmed(line);
}

std::string randomHexId() {
    std::random_device device;
    std::string id;
    const char* digits = "0123456789abcdef";
    // Four draws of 32 bits give eight digits each, lowest four bits first: a draw of 0x12345678
    // adds "87654321".
    for (int i = 0; i < 32; i += 8) {
        std::uint32_t r = device();
        for (int j = 0; j < 8; ++j, r >>= 4) id += digits[r & 0xf];
    }
    return id;
}

// A random id kept in the data folder; when it cannot be kept, one per run and folder.
std::string fallbackId(const std::string& dataDir) {
    fs::path file = fs::path(dataDir) / kFallbackFile;
    if (std::string stored = firstLine(file.string()); isHexId(stored)) return stored;
    static std::map<std::string, std::string> unsaved;
    if (auto it = unsaved.find(dataDir); it != unsaved.end()) return it->second;

    std::string id = randomHexId();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // The id goes to a neighbouring .part file and is renamed into place once complete, so a
    // reader finds either the whole id or no new file. Staying in the same folder keeps the rename
    // within one file system.
    fs::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << id << '\n';
        // Flushing first brings out write errors such as a full disk while the stream can still be
        // checked; the end of the block then closes the file before the rename.
        out.flush();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        Log::once("os: " + file.string() + ": the device id cannot be kept (" + ec.message() +
                  "); using one that lasts for this run");
        unsaved[dataDir] = id;
    }
    return id;
}

// Returns once exec has succeeded or failed, not when the program ends. A middle process forks the
// real one and exits, while a pipe carries the errno of a failed exec back. On false, error holds
// the reason.
bool startDetached(const std::string& program, const std::string& argument, std::string& error) {
    // Built before fork: between fork and exec only async-signal-safe calls are allowed.
    std::string prog = program, arg = argument;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    int report[2];
    // Close-on-exec is what makes success visible: a successful exec closes the grandchild's write
    // end, and the parent then reads end of file.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        error = std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process exits at once, so the browser is nobody's child here and never a zombie.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            ::execvp(argv[0], argv);
            int err = errno;
            [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    // The parent's own write end has to be closed by now, or the read below would never see end of
    // file.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; an errno arrives when exec failed.
    int execErr = 0;
    ssize_t got;
    while ((got = ::read(report[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // A non-zero exit comes from the middle process when its own fork failed; no grandchild
    // existed then to write an errno.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "could not fork";
        return false;
    }
    // A full int is the errno of a failed exec; 0 bytes mean the exec closed the pipe, so the
    // program counts as started.
    if (got == static_cast<ssize_t>(sizeof execErr)) {
        error = std::strerror(execErr);
        return false;
    }
    return true;
}
}  // namespace

namespace OsServices {
bool isOpenableUrl(std::string_view url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    std::size_t rest;
    if (startsWithNoCase("https://")) rest = 8;
    else if (startsWithNoCase("http://")) rest = 7;
    else return false;
    if (url.size() > 8192) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;
    }
    std::size_t hostEnd = url.find_first_of("/?#", rest);
    return (hostEnd == std::string_view::npos ? url.size() : hostEnd) > rest;
}

bool openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        std::string shown;
        for (char c : url.substr(0, 200)) {
            auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", u);
                shown += hex;
            } else {
                shown += c;
            }
        }
        Log::line("os: openUrl: refused \"" + shown +
                  "\": only http:// and https:// addresses without spaces or control characters are opened");
        return false;
    }
    std::string address(url);
    if (urlHook()) {
        urlHook()(address);
        return true;
    }
    std::string error;
    if (!startDetached("xdg-open", address, error)) {
        Log::line("os: openUrl: could not start xdg-open for " + address + ": " + error +
                  "; install xdg-utils to open web pages from the game");
        return false;
    }
    return true;
}

void setUrlHook(std::function<void(const std::string&)> hook) { urlHook() = std::move(hook); }

void quitNow() {
    if (quitHook()) {
        quitHook()();
        return;
    }
    // _Exit runs no destructors or atexit handlers and need not flush stdio, hence the explicit
    // flush of all C output streams; data still buffered in C++ file streams is not covered.
    std::fflush(nullptr);
    std::_Exit(0);
}

void setQuitHook(std::function<void()> hook) { quitHook() = std::move(hook); }

std::string deviceIdFrom(const std::vector<std::string>& machineIdFiles, const std::string& dataDir) {
    // A file that gives no usable id is passed over, so a later one can still supply it. The text
    // is hashed as it stands, without a check for hex digits.
    for (const std::string& file : machineIdFiles) {
        // systemd writes "uninitialized" until the first boot has finished.
        if (std::string id = firstLine(file); !id.empty() && id != "uninitialized") return sha256Hex(kIdSalt + id);
    }
    return sha256Hex(kIdSalt + fallbackId(dataDir));
}

std::string deviceId() {
    static const std::string id = deviceIdFrom({"/etc/machine-id", "/var/lib/dbus/machine-id"}, Paths::dataDir());
    return id;
}

std::string sha256Hex(std::string_view data) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    auto bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t whole = data.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64) compress(h, bytes + i);

    std::array<unsigned char, 128> tail{};
    std::size_t left = data.size() - whole;
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (left > 0) std::memcpy(tail.data(), bytes + whole, left);
    tail[left] = 0x80;
    // The tail holds the left-over bytes, one 0x80 byte and the 8-byte length. With 55 left over
    // that is exactly 64; with 56 it is 65, so a second block is needed.
    std::size_t tailSize = left + 1 + 8 <= 64 ? 64 : 128;
    std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    // Stores the bit length big-endian in the last 8 bytes: for 3 bytes of data, bits is 24 and
    // only the very last byte is non-zero.
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t i = 0; i < tailSize; i += 64) compress(h, tail.data() + i);

    std::string hex;
    hex.reserve(64);
    const char* digits = "0123456789abcdef";
    for (std::uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4) hex += digits[(word >> shift) & 0xf];
    return hex;
}
}  // namespace OsServices
