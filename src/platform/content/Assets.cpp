/*
 * Finds the assets folder and reads text files whole. The search runs once, on the first dir()
 * call, and its result is kept for the run; a non-empty path given to setDir() takes precedence
 * over it.
 */
#include "platform/content/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace {
std::filesystem::path& override() {
    static std::filesystem::path p;
    return p;
}

std::filesystem::path locate() {
    // A non-empty MRT_ASSETS wins without a check that the folder exists.
    if (const char* env = std::getenv("MRT_ASSETS"); env && *env) return env;
    std::error_code ec;
    // Installed: <prefix>/bin/movira-ring-toss next to <prefix>/share/movira-ring-toss.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two parent steps drop the file name and bin: /opt/g/bin/movira-ring-toss gives
        // /opt/g/share/movira-ring-toss.
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "movira-ring-toss";
        if (std::filesystem::exists(installed / "scenes", ec)) return installed;
    }
    std::filesystem::path source = MRT_SOURCE_ASSETS;
    if (std::filesystem::exists(source / "scenes", ec)) return source;
    // Last resort, returned without looking for scenes, so the folder may not exist.
    return MRT_INSTALLED_ASSETS;
}
}  // namespace

namespace Assets {
const std::filesystem::path& dir() {
    static const std::filesystem::path located = locate();
    return override().empty() ? located : override();
}

// An empty path brings the located folder back.
void setDir(std::filesystem::path d) { override() = std::move(d); }

bool readText(const std::filesystem::path& file, std::string& out, std::string& error) {
    // A FIFO or a device would block the read for ever: refused before opening, and opened without
    // blocking in case it was swapped in between.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read";
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return false;
    }
    std::string text;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    if (n < 0) {
        error = "cannot be read";
        return false;
    }
    // Reached only after read() has hit the end of the file, so a failure leaves `out` as it was.
    out = std::move(text);
    return true;
}
}  // namespace Assets
