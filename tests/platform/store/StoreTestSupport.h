#pragma once
// Temporary folders, file bytes and child processes for the progress-store tests.

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/Scratch.h"

namespace storetest {
namespace fs = std::filesystem;

using ::TempDir;

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Files in `dir` whose name starts with `prefix`, sorted.
inline std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

struct ChildResult {
    int status = 0;      // as from waitpid
    std::string output;  // what the child's body returned (or wrote before it died)
};

/// Runs `body` in a forked child. Its return value reaches the parent; `send` streams text before a
/// child kills itself. The child never returns into the test framework.
inline ChildResult inChild(const std::function<std::string(const std::function<void(const std::string&)>& send)>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        Log::setEcho(false);
        auto send = [&](const std::string& text) {
            std::size_t done = 0;
            while (done < text.size()) {
                ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
        };
        send(body(send));
        ::close(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ChildResult result;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    ::waitpid(pid, &result.status, 0);
    return result;
}

/// In a child: makes permission bits bind this process. Root ignores them, so as root the child
/// becomes the unprivileged "nobody" and takes ownership of `dir` and its files first; the folders
/// above `dir` must let others pass. False when that fails.
inline bool dropPrivilegesOwning(const fs::path& dir) {
    if (::geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    std::error_code ec;
    if (::chown(dir.c_str(), kNobody, kNobody) != 0) return false;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (::chown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::geteuid() == kNobody;
}
/// A scratch folder per test whose "data" folder holds the store; the log is kept quiet.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        Log::setEcho(false);
    }
    void TearDown() override { Log::setEcho(true); }
    TempDir tmp;
    fs::path dataDir() const { return tmp.path() / "data"; }
    std::string dir() const { return dataDir().string(); }
    fs::path file() const { return dataDir() / "progress.db"; }
};

}  // namespace storetest
