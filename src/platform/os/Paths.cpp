#include "platform/os/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace {
constexpr const char* kAppFolder = "movira-ring-toss";

// The XDG rules ignore a variable that is unset, empty or relative; a relative value would make
// the game's files depend on the folder it was started from.
std::string baseDir(const char* variable, const char* homeRelative) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    if (value && value[0] != '\0')
        Log::once(std::string("paths: $") + variable + " is not an absolute path (\"" + value +
                  "\"); using ~/" + homeRelative + " instead");
    return Paths::homeDir() + "/" + homeRelative;
}

std::string join(std::string base, const char* leaf) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + leaf;
}
}  // namespace

namespace Paths {
std::string homeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    Log::once("paths: no home folder is known ($HOME is unset); keeping files under /tmp");
    return "/tmp";
}

std::string dataDir() { return join(baseDir("XDG_DATA_HOME", ".local/share"), kAppFolder); }
std::string configDir() { return join(baseDir("XDG_CONFIG_HOME", ".config"), kAppFolder); }
std::string cacheDir() { return join(baseDir("XDG_CACHE_HOME", ".cache"), kAppFolder); }
}  // namespace Paths
