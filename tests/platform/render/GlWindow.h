#pragma once
// The window the GL tests of this folder draw in: Mesa's software rasteriser under
// SDL_VIDEODRIVER=offscreen (or a display when DISPLAY is set), no frame cap, and the run's own
// cache folder for compiled shaders and glyphs.

#include <memory>
#include <string>

#include "platform/os/Paths.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Window.h"

/// A window for a test suite; nullptr with the reason in `whyNot` where there is no GL.
inline std::unique_ptr<Window> openTestWindow(std::string& whyNot) {
    WindowDesc d;
    d.vsync = false;
    d.maxFps = 0;
    d.cacheDir = Paths::cacheDir();
    TextRenderer::shared().setCacheFolder(d.cacheDir);
    return Window::create(d, &whyNot);
}
