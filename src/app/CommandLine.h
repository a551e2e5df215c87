#pragma once
// The command line: the usual flags, one-line errors, exit 2 on anything unknown.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct Options {
    std::string scene;          ///< --scene NAME; empty = the game's first scene
    std::string dataDir;        ///< --data-dir DIR; empty = the XDG data home
    std::optional<uint64_t> seed;
    bool headless = false;
    std::string script;         ///< --script FILE, "-" = standard input
    bool fullscreen = false;
    int windowWidth = 0, windowHeight = 0;  ///< --window WxH; 0 = default
    int mode = 0;               ///< --mode N (1..4); 0 = not given
    bool help = false, version = false;
};

/// Parses argv. Returns nothing when the program should go on, or the exit code to end with
/// (0 after --help/--version, 2 after a fault, with a one-line message on `err`).
std::optional<int> parseCommandLine(int argc, const char* const* argv, Options& out, std::ostream& info, std::ostream& err);

/// The text of --help.
std::string usageText();
