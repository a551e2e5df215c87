#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/render/detail/Gl.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

using namespace render::detail;

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ownsVideo = false;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool mouseDown = false;
    std::vector<SDL_GameController*> pads;
    bool padsStarted = false;
};

namespace {

// Mesa keeps compiled shaders here; a warm cache is what makes the second start fast.
void prepareShaderCache() {
    if (std::getenv("MESA_SHADER_CACHE_DIR")) return;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".cache";
    else
        return;
    std::filesystem::path dir = base / "movira-ring-toss" / "mesa";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::line("render: cannot create the shader cache folder " + dir.string() + ": " + ec.message() +
                  "; shaders are compiled on every start");
        return;
    }
    setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), 0);
}

void* getProc(const char* name) { return SDL_GL_GetProcAddress(name); }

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

}  // namespace

std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        Log::line("render: " + why);
        if (error) *error = std::move(why);
        return nullptr;
    };
    prepareShaderCache();

    std::unique_ptr<Window> w(new Window());
    w->m_impl = std::make_unique<Impl>();
    Impl& im = *w->m_impl;

    // Touch comes as touch and mouse as mouse; neither is turned into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(std::string("cannot start the video system: ") + SDL_GetError());
        im.ownsVideo = true;
    }
    if (const char* d = SDL_GetCurrentVideoDriver()) w->m_driver = d;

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
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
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
    w->m_fullscreen = desc.fullscreen;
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
    w->m_lastSwapTicks = SDL_GetPerformanceCounter();
    return w;
}

Window::~Window() {
    if (!m_impl) return;
    Impl& im = *m_impl;
    for (SDL_GameController* p : im.pads) SDL_GameControllerClose(p);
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
    if (on) {
        SDL_GetWindowSize(m_impl->window, &m_windowedW, &m_windowedH);
        if (SDL_SetWindowFullscreen(m_impl->window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::line(std::string("render: fullscreen is not available: ") + SDL_GetError());
            return;
        }
    } else {
        SDL_SetWindowFullscreen(m_impl->window, 0);
        SDL_SetWindowSize(m_impl->window, m_windowedW, m_windowedH);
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
    Impl& im = *m_impl;
    float scale = pixelScale();
    auto pointer = [&](WindowEventType t, float x, float y) {
        WindowEvent e;
        e.type = t;
        e.position = {x, y};
        out.push_back(e);
    };
    auto simple = [&](WindowEventType t) {
        WindowEvent e;
        e.type = t;
        out.push_back(e);
    };
    auto key = [&](WindowKey k, bool shift) {
        WindowEvent e;
        e.type = WindowEventType::Key;
        e.key = k;
        e.shift = shift;
        out.push_back(e);
    };
    auto resized = [&] {
        Vec2 d = drawableSize();
        WindowEvent e;
        e.type = WindowEventType::Resized;
        e.width = int(d.x);
        e.height = int(d.y);
        out.push_back(e);
    };

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: simple(WindowEventType::Quit); break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_CLOSE: simple(WindowEventType::Quit); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: simple(WindowEventType::FocusLost); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: simple(WindowEventType::FocusGained); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: resized(); break;
            default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            if (im.fingerDown) break;  // one primary pointer at a time
            im.mouseDown = true;
            pointer(WindowEventType::PointerDown, ev.button.x * scale, ev.button.y * scale);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            if (!im.mouseDown) break;
            im.mouseDown = false;
            pointer(WindowEventType::PointerUp, ev.button.x * scale, ev.button.y * scale);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || im.fingerDown) break;
            pointer(WindowEventType::PointerMove, ev.motion.x * scale, ev.motion.y * scale);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 d = drawableSize();
            float x = ev.tfinger.x * d.x, y = ev.tfinger.y * d.y;
            if (ev.type == SDL_FINGERDOWN) {
                if (im.fingerDown || im.mouseDown) break;
                im.fingerDown = true;
                im.finger = ev.tfinger.fingerId;
                pointer(WindowEventType::PointerDown, x, y);
            } else if (im.fingerDown && ev.tfinger.fingerId == im.finger) {
                if (ev.type == SDL_FINGERUP) im.fingerDown = false;
                pointer(ev.type == SDL_FINGERUP ? WindowEventType::PointerUp : WindowEventType::PointerMove, x, y);
            }
            break;
        }
        case SDL_KEYDOWN: {
            SDL_Keycode k = ev.key.keysym.sym;
            bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0, shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                if (!ev.key.repeat) {
                    toggleFullscreen();
                    resized();
                }
                break;
            }
            if (ev.key.repeat && (k == SDLK_ESCAPE || k == SDLK_AC_BACK)) break;
            switch (k) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK: simple(WindowEventType::Back); break;
            case SDLK_UP: key(WindowKey::Up, shift); break;
            case SDLK_DOWN: key(WindowKey::Down, shift); break;
            case SDLK_LEFT: key(WindowKey::Left, shift); break;
            case SDLK_RIGHT: key(WindowKey::Right, shift); break;
            case SDLK_TAB: key(WindowKey::Tab, shift); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE: key(WindowKey::Activate, shift); break;
            default: break;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* p = SDL_GameControllerOpen(ev.cdevice.which)) im.pads.push_back(p);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (size_t i = 0; i < im.pads.size(); ++i)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(im.pads[i])) == ev.cdevice.which) {
                    SDL_GameControllerClose(im.pads[i]);
                    im.pads.erase(im.pads.begin() + long(i));
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            switch (ev.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_BACK: simple(WindowEventType::Back); break;
            case SDL_CONTROLLER_BUTTON_A: key(WindowKey::Activate, false); break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP: key(WindowKey::Up, false); break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(WindowKey::Down, false); break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key(WindowKey::Left, false); break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key(WindowKey::Right, false); break;
            default: break;
            }
            break;
        default: break;
        }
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

namespace {
bool checkImage(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        Log::line("render: screenshot " + path + ": no image to write");
        return false;
    }
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return true;
}

bool written(const std::string& path, int ok) {
    if (!ok) Log::line("render: screenshot " + path + ": cannot write the file");
    return ok != 0;
}
}  // namespace

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (!checkImage(path, rgba, width, height)) return false;
    // Screenshots are for tests, tools and bug reports: a quick, lighter compression beats a small
    // file. The library's least effort is its level 5; one filter for every row (the previous row's
    // difference, as good as trying all five on our frames) saves a third of the time.
    stbi_write_png_compression_level = 5;
    stbi_write_force_png_filter = 2;
    return written(path, stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4));
}

bool writeImage(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".bmp") return writePng(path, rgba, width, height);
    if (!checkImage(path, rgba, width, height)) return false;
    return written(path, stbi_write_bmp(path.c_str(), width, height, 4, rgba.data()));
}
