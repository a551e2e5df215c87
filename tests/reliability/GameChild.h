#pragma once
// The game binary as a child process whose output is read line by line while it runs, so a test
// can act (kill it) at a moment chosen from what it has printed.

#include <sys/types.h>

#include <string>
#include <vector>

class GameChild {
public:
    /// Starts the game with `args` after the binary; standard output is line-buffered (through
    /// stdbuf) so every printed line reaches the reader as soon as the game prints it.
    GameChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv);
    ~GameChild();
    GameChild(const GameChild&) = delete;
    GameChild& operator=(const GameChild&) = delete;

    bool started() const { return m_pid > 0; }
    /// The game's own process id (stdbuf replaces itself with the game).
    pid_t pid() const { return m_pid; }
    /// Waits at most `timeoutMs` for one more complete line; false at the end of output or timeout.
    bool readLine(std::string& line, int timeoutMs);
    void kill();
    /// Reaps the child. The raw wait status.
    int wait();

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;
    bool m_reaped = false;
    int m_status = 0;
};

/// Splits a `store KEY = VALUE` line; false for any other line.
bool parseStoreLine(const std::string& line, std::string& key, long long& value);
