#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/detail/BareDisplay.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/ShaderCache.h"
#include "platform/render/detail/WindowInput.h"

using namespace render::detail;

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ownsVideo = false;
    InputState input;
    bool padsStarted = false;
    Vec2 reported{};  ///< the drawable size last announced with a Resized event
    bool coverDisplay = false;  ///< fullscreen by covering the display, for want of a window manager
    int windowedX = SDL_WINDOWPOS_CENTERED, windowedY = SDL_WINDOWPOS_CENTERED;
};

namespace {

constexpr int kMostRasteriserThreads = 4;

void* getProc(const char* name) { return SDL_GL_GetProcAddress(name); }

bool hasValue(const char* s) { return s && *s; }

// The GL driver stays loaded until the process ends. Unloaded at window close, it takes the
// symbols of its own start-up allocations with it, and leak checkers then report them as leaks of
// an unknown module; a second window would also pay for loading it again.
void pinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* path = info->dlpi_name;
            if (!path || !*path) return 0;
            for (const char* part : {"EGL", "GLES", "glapi", "_dri.so", "gallium", "LLVM", "libGLX", "libGLdispatch"})
                if (std::strstr(path, part)) {
                    dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
}

// Mesa's software rasteriser starts a thread per core by default. Past a few, each one adds
// more in waking and handing over bins than it takes off a frame of this size: on 15 cores a
// follow-camera frame cost more CPU than with four threads, and no less wall time. A count the
// user set is left alone; must run before the first GL context is made.
void sizeRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    int cores = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = SDL_GetCPUCount();
    setenv("LP_NUM_THREADS", std::to_string(std::clamp(cores, 1, kMostRasteriserThreads)).c_str(), 0);
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string* error) {
    // A caller that takes the reason tells the player itself, in one line.
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        if (!error) Log::line("render: " + why);
        if (error) *error = std::move(why);
        return nullptr;
    };
    useShaderCache(desc.cacheDir);
    sizeRasteriserThreads();

    std::unique_ptr<Window> w(new Window());
    w->m_impl = std::make_unique<Impl>();
    Impl& im = *w->m_impl;

    // Touch comes as touch and mouse as mouse; neither is turned into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // With no display SDL falls back to a driver that draws nowhere, and the game would run on
    // unseen; those drivers are for tests and CI, which ask for them by name.
    const bool driverChosen = hasValue(std::getenv("SDL_VIDEODRIVER")) || hasValue(SDL_GetHint(SDL_HINT_VIDEODRIVER));
    if (!driverChosen && !hasValue(std::getenv("DISPLAY")) && !hasValue(std::getenv("WAYLAND_DISPLAY")))
        return fail("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(std::string("cannot start the video system: ") + SDL_GetError());
        im.ownsVideo = true;
    }
    if (const char* d = SDL_GetCurrentVideoDriver()) w->m_driver = d;
    if (!driverChosen && (w->m_driver == "offscreen" || w->m_driver == "dummy"))
        return fail("no display: the video system found only its " + w->m_driver + " driver");

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The 3D view has its own depth buffer; the window's buffer only takes the finished image.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
    int width = desc.width > 0 ? desc.width : 540, height = desc.height > 0 ? desc.height : 960;
    w->m_windowedW = width;
    w->m_windowedH = height;
    im.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, flags);
    if (!im.window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    im.context = SDL_GL_CreateContext(im.window);
    if (!im.context) return fail(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(im.window, im.context);
    pinGlDriver();
    const char* missing = nullptr;
    if (!loadGl(getProc, &missing))
        return fail(std::string("the GL driver lacks ") + (missing ? missing : "an entry point"));
    // Switched after creation, so a start in fullscreen takes the same way as F11.
    if (desc.fullscreen) w->setFullscreen(true);
    w->m_maxFps = desc.maxFps;

    // A headless driver "succeeds" at vsync without a display to wait for; cap the rate there too.
    bool swapOk = desc.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!desc.vsync) SDL_GL_SetSwapInterval(0);
    w->m_vsync = swapOk && w->m_driver != "offscreen" && w->m_driver != "dummy";

    auto str = [](GLenum e) {
        const GLubyte* s = gl.GetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    w->m_glDescription = str(GL_RENDERER) + " / " + str(GL_VERSION);
    im.reported = w->drawableSize();
    w->m_lastSwapTicks = SDL_GetPerformanceCounter();
    return w;
}

Window::~Window() {
    if (!m_impl) return;
    Impl& im = *m_impl;
    for (SDL_GameController* p : im.input.pads) SDL_GameControllerClose(p);
    if (im.context) {
        unloadGl();
        SDL_GL_DeleteContext(im.context);
    }
    if (im.window) SDL_DestroyWindow(im.window);
    if (im.ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return {float(w), float(h)};
}

Vec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_impl->window, &w, &h);
    return {float(w), float(h)};
}

float Window::pixelScale() const {
    Vec2 d = drawableSize(), s = windowSize();
    return s.x > 0 ? d.x / s.x : 1.0f;
}

void Window::setFullscreen(bool on) {
    if (on == m_fullscreen) return;
    SDL_Window* win = m_impl->window;
    if (on) {
        SDL_GetWindowSize(win, &m_windowedW, &m_windowedH);
        SDL_GetWindowPosition(win, &m_impl->windowedX, &m_impl->windowedY);
        m_impl->coverDisplay = windowManagerMissing(win);
        if (m_impl->coverDisplay) {
            // Nobody to ask, so the window covers its display itself, and the X server obeys at once.
            SDL_Rect r;
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win)), &r) != 0) {
                Log::line(std::string("render: fullscreen is not available: ") + SDL_GetError());
                return;
            }
            SDL_SetWindowBordered(win, SDL_FALSE);
            SDL_SetWindowPosition(win, r.x, r.y);
            SDL_SetWindowSize(win, r.w, r.h);
            SDL_RaiseWindow(win);
        } else if (SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::line(std::string("render: fullscreen is not available: ") + SDL_GetError());
            return;
        }
    } else if (m_impl->coverDisplay) {
        SDL_SetWindowBordered(win, SDL_TRUE);
        SDL_SetWindowSize(win, m_windowedW, m_windowedH);
        SDL_SetWindowPosition(win, m_impl->windowedX, m_impl->windowedY);
    } else {
        SDL_SetWindowFullscreen(win, 0);
        SDL_SetWindowSize(win, m_windowedW, m_windowedH);
    }
    m_fullscreen = on;
}

void Window::setSize(int width, int height) {
    if (m_fullscreen || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(m_impl->window, width, height);
    m_windowedW = width;
    m_windowedH = height;
}

void Window::pollEvents(std::vector<WindowEvent>& out) {
    const size_t first = out.size();
    float scale = pixelScale();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (translateEvent(ev, m_impl->input, scale, drawableSize(), out) == InputAction::ToggleFullscreen)
            toggleFullscreen();
    // Without a window manager a fullscreen switch resizes the window later and quietly: no size
    // event comes, so the drawable is asked every poll and a change is reported once.
    for (size_t i = first; i < out.size(); ++i)
        if (out[i].type == WindowEventType::Resized) m_impl->reported = {float(out[i].width), float(out[i].height)};
    Vec2 d = drawableSize();
    if (d.x != m_impl->reported.x || d.y != m_impl->reported.y) {
        out.push_back(resizedEvent(d));
        m_impl->reported = d;
    }
}

void Window::swap() {
    SDL_GL_SwapWindow(m_impl->window);
    // Looking for gamepads scans the input devices, which would hold up the first picture; pads
    // already plugged in are announced as added at the next poll.
    if (!m_impl->padsStarted) {
        m_impl->padsStarted = true;
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (!m_vsync && m_maxFps > 0) {
        uint64_t freq = SDL_GetPerformanceFrequency();
        uint64_t frameTicks = freq / uint64_t(m_maxFps);
        uint64_t now = SDL_GetPerformanceCounter();
        uint64_t due = m_lastSwapTicks + frameTicks;
        if (now < due) {
            uint32_t ms = uint32_t((due - now) * 1000 / freq);
            if (ms > 0) SDL_Delay(ms);
            now = SDL_GetPerformanceCounter();
        }
        // A long frame does not earn the next ones a burst.
        m_lastSwapTicks = (now > due + frameTicks) ? now : (now > due ? due : now);
    } else {
        m_lastSwapTicks = SDL_GetPerformanceCounter();
    }
}

bool Window::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!glLoaded()) return false;
    Vec2 d = drawableSize();
    width = int(d.x);
    height = int(d.y);
    if (width <= 0 || height <= 0) return false;
    rgba.resize(size_t(width) * size_t(height) * 4);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (gl.GetError() != GL_NO_ERROR) return false;
    // GL's rows start at the bottom.
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * row;
        uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Window::saveImage(const std::string& path) const {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) {
        Log::line("render: screenshot " + path + ": the frame could not be read back");
        return false;
    }
    return writeImage(path, px, w, h);
}
