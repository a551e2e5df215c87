#include "platform/render/detail/ShaderCache.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/Log.h"

namespace render::detail {

namespace {
bool g_wasEmpty = false;
}

bool shaderCacheWasEmpty() { return g_wasEmpty; }

void useShaderCache(const std::string& cacheDir) {
    // Someone who set the variable knows better; an empty folder leaves the driver's own default.
    if (std::getenv("MESA_SHADER_CACHE_DIR") || cacheDir.empty()) return;
    std::filesystem::path dir = std::filesystem::path(cacheDir) / "mesa";
    std::error_code ec;
    bool empty = !std::filesystem::exists(dir, ec) || std::filesystem::is_empty(dir, ec);
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::line("render: cannot create the shader cache folder " + dir.string() + ": " + ec.message() +
                  "; shaders are compiled on every start");
        return;
    }
    setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), 0);
    // With the cache switched off nothing built on another thread would reach the frame.
    const char* off = std::getenv("MESA_SHADER_CACHE_DISABLE");
    g_wasEmpty = empty && !(off && (std::string_view(off) == "1" || std::string_view(off) == "true"));
}

}  // namespace render::detail
