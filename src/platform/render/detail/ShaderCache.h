#pragma once
// Mesa keeps compiled shaders on disk; a warm cache is what makes the second start fast. Used only
// inside platform/render.

#include <string>

namespace render::detail {

/// Points Mesa at `cacheDir`/mesa (created here) unless MESA_SHADER_CACHE_DIR is already set or
/// `cacheDir` is empty. Call before the GL context is made; logs when the folder cannot be made.
void useShaderCache(const std::string& cacheDir);
/// Whether the folder useShaderCache() pointed Mesa at held nothing yet: a first start, when every
/// shader is compiled. False when it was not called, the folder is someone else's or the cache is
/// switched off.
bool shaderCacheWasEmpty();

}  // namespace render::detail
