/*
 * Runs the game under stdbuf with standard output and error joined in one pipe, and hands that
 * output out line by line. readLine() collects bytes in m_buffer and cuts complete lines from it.
 * wait() keeps the status and marks the child as reaped; from then on kill() and the destructor
 * leave the process id alone, as the system may have reused it.
 */
#include "reliability/GameChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

GameChild::GameChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    int fds[2];
    // Both ends close on exec, while the copies made on 1 and 2 stay open in the child. If the
    // pipe fails, m_pid stays -1 and started() is false.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv = {"stdbuf", "-oL", MRT_GAME_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers refer into argv's strings, so argv must not change or go away before the
    // spawn.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    // stdbuf preloads its helper ahead of a sanitizer runtime; the runtime must be told that is fine.
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    // Options already set are kept, joined on with a colon.
    if (const char* old = std::getenv("ASAN_OPTIONS")) asan += std::string(":") + old;
    env.push_back(asan);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The process id is unspecified after a failed spawn, hence the explicit -1.
    if (posix_spawnp(&m_pid, "stdbuf", &actions, nullptr, cargv.data(), cenv.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_fd = fds[0];
}

GameChild::~GameChild() {
    if (m_pid > 0 && !m_reaped) {
        kill();
        wait();
    }
    if (m_fd >= 0) ::close(m_fd);
}

bool GameChild::readLine(std::string& line, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (auto nl = m_buffer.find('\n'); nl != std::string::npos) {
            line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return true;
        }
        // Worked out anew on each pass, so output trickling in without a newline cannot stretch
        // the timeout.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (m_fd < 0 || left.count() <= 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0) {
            // A last line without its newline was cut by the kill: it was never wholly printed.
            return false;
        }
        m_buffer.append(buf, static_cast<size_t>(n));
    }
}

void GameChild::kill() {
    if (m_pid > 0 && !m_reaped) ::kill(m_pid, SIGKILL);
}

int GameChild::wait() {
    if (m_pid > 0 && !m_reaped) {
        // A signal can interrupt the wait before the child has ended, so that case is retried.
        while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
    }
    return m_status;
}

bool parseStoreLine(const std::string& line, std::string& key, long long& value) {
    if (line.rfind("store ", 0) != 0) return false;
    auto eq = line.find(" = ", 6);
    if (eq == std::string::npos) return false;
    // For "store probe = 7", eq is 11, so the key is the 5 characters from 6 and the number starts
    // at 14.
    key = line.substr(6, eq - 6);
    char* end = nullptr;
    const char* digits = line.c_str() + eq + 3;
    // strtoll reports overflow through errno and does not clear it on success.
    errno = 0;
    value = std::strtoll(digits, &end, 10);
    return end != digits && *end == '\0' && errno == 0;
}
