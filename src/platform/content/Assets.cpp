#include "platform/content/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {
std::filesystem::path& override() {
    static std::filesystem::path p;
    return p;
}

std::filesystem::path locate() {
    if (const char* env = std::getenv("MRT_ASSETS"); env && *env) return env;
    std::error_code ec;
    // Installed: <prefix>/bin/movira-ring-toss next to <prefix>/share/movira-ring-toss.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "movira-ring-toss";
        if (std::filesystem::exists(installed / "scenes", ec)) return installed;
    }
    std::filesystem::path source = MRT_SOURCE_ASSETS;
    if (std::filesystem::exists(source / "scenes", ec)) return source;
    return MRT_INSTALLED_ASSETS;
}
}  // namespace

namespace Assets {
const std::filesystem::path& dir() {
    static const std::filesystem::path located = locate();
    return override().empty() ? located : override();
}

void setDir(std::filesystem::path d) { override() = std::move(d); }

bool readText(const std::filesystem::path& file, std::string& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace Assets
