#pragma once
// What the benchmark programs read off the process (CPU time, peak memory) and the folders they
// keep their games' files in.

#include <spawn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/// User and system CPU seconds in `u`.
inline double cpuSecondsOf(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

/// CPU seconds of this process so far, every thread's (the rasteriser's too).
inline double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpuSecondsOf(u);
}

/// The process's peak resident memory as the system counts it for getrusage.
inline double peakRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

/// The memory high-water mark (VmHWM) a /proc/PID/status file reports; 0 where it says none.
inline double vmHwmMiB(const std::string& statusFile) {
    FILE* f = std::fopen(statusFile.c_str(), "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

/// The high-water mark of this process's own memory. (A spawned child's ru_maxrss starts from its
/// parent's, so children report this instead.)
inline double ownPeakRssMiB() {
    double own = vmHwmMiB("/proc/self/status");
    return own > 0 ? own : peakRssMiB();
}

/// The n-th of a spread of aims (x across, z along the room) over the lanes and distances a
/// person throws at.
inline void aimOf(int n, float& x, float& z) {
    x = 0.3f * float(n % 5) - 0.6f;
    z = 6.0f + float(n % 7);
}

/// The game binary the benchmarks run: $MRT_GAME_BINARY, else the one built beside bench/.
inline std::filesystem::path gameBinary() {
    if (const char* env = std::getenv("MRT_GAME_BINARY"); env && *env) return env;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "movira-ring-toss";
}

/// Starts a fresh copy of this program with `argv` (argv[0] included, null-terminated) and its
/// standard output on a pipe; `readEnd` is the pipe's end to read. False when it could not start.
inline bool spawnSelfReading(char* const argv[], pid_t& pid, int& readEnd) {
    int fd[2];
    if (pipe(fd) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fd[1]);
    if (rc != 0) {
        close(fd[0]);
        return false;
    }
    readEnd = fd[0];
    return true;
}

/// A folder of this process under the system's temporary folder, removed with everything in it
/// when this goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {}
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// While it lives, this process and the games it starts keep their shader and sound caches in a
/// folder of their own: the first start fills it (the cold figure), the later ones find it warm,
/// and the user's caches are left as they were.
class OwnCacheFolder {
public:
    explicit OwnCacheFolder(const std::string& name) : m_folder(name) {
        setenv("XDG_CACHE_HOME", m_folder.path().c_str(), 1);
        unsetenv("MESA_SHADER_CACHE_DIR");
    }

private:
    ScratchFolder m_folder;
};
