#pragma once
// Scratch folders and child processes for tests.

#include <filesystem>
#include <string>

/// A fresh folder under the system's temporary folder, removed with everything in it at the end of
/// the test, folders a test made read-only included.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "mrt-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    /// The path of `leaf` inside the folder.
    std::string operator/(const std::string& leaf) const { return (m_path / leaf).string(); }

private:
    std::filesystem::path m_path;
};

struct CommandRun {
    int exitCode = -1;   ///< -1 when the command could not be run or did not end normally
    std::string output;  ///< its standard output and standard error together
};

/// Runs `command` through the shell and waits for it.
CommandRun runCommand(const std::string& command);

#ifdef MRT_GAME_BINARY
/// Runs tests/scripts/`script` in the game binary, headless with seed 1 and its progress in `data`;
/// `flags` go before the script (for example "--mode 3").
inline CommandRun runGameScript(const std::string& script, const TempDir& data, const std::string& flags = "") {
    return runCommand("SDL_AUDIODRIVER=dummy '" MRT_GAME_BINARY "' --headless --seed 1 " + flags + " --data-dir '" +
                      data.str() + "' --script '" MRT_TEST_DIR "/scripts/" + script + "'");
}
#endif
