#pragma once
// Where the game keeps its files on the user's machine, following the XDG base-directory rules.

#include <string>

namespace Paths {
/// `$XDG_DATA_HOME/movira-ring-toss`, else `~/.local/share/movira-ring-toss`. Not created here.
std::string dataDir();
/// `$XDG_CONFIG_HOME/movira-ring-toss`, else `~/.config/movira-ring-toss`. Not created here.
std::string configDir();
/// `$XDG_CACHE_HOME/movira-ring-toss`, else `~/.cache/movira-ring-toss`. Not created here.
std::string cacheDir();
/// The user's home folder: `$HOME`, else the password database entry, else "/tmp" (logged once).
std::string homeDir();
}  // namespace Paths
