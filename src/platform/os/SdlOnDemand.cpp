// The windowing and sound library, loaded when a window or a sound device first asks for it rather
// than by the dynamic linker at every start. It brings some fifty libraries with it (X11, Wayland,
// the sound servers, codecs, D-Bus): about 7 ms and 4 MiB of every start, which a headless run or
// a tool that never opens a window has no use for.
//
// The engine calls the library's own functions by their own names; each one below stands in for
// the real one and hands over to it. The game is linked with --as-needed, so while every function the
// engine uses is here, the library is not among the program's start-up dependencies at all; a
// function missing here is still found in the library at link time, which then loads at start
// again (PeerWorkload.GameStartsWithoutSdl fails then: add the function here).

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <string>

namespace {
struct Library {
    void* handle = nullptr;
    std::string error;
};

const Library& library() {
    static const Library lib = [] {
        Library l;
        l.handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* why = dlerror();
            l.error = std::string("the SDL2 library could not be loaded (") + (why ? why : "unknown reason") + ")";
        }
        return l;
    }();
    return lib;
}

void* real(const char* name) {
    const Library& lib = library();
    return lib.handle ? dlsym(lib.handle, name) : nullptr;
}
}  // namespace

// Each stand-in finds its real function once; without the library it answers the way the library
// answers a failure (an error code, a null handle, false), so every caller's own error path runs.
#define MRT_SDL(Ret, name, params, args, failed)                                           \
    Ret name params {                                                                      \
        static const auto forward = reinterpret_cast<decltype(&name)>(real(#name));       \
        if (!forward) return failed;                                                       \
        return forward args;                                                               \
    }

extern "C" {
const char* SDL_GetError(void) {
    static const auto forward = reinterpret_cast<decltype(&SDL_GetError)>(real("SDL_GetError"));
    return forward ? forward() : library().error.c_str();
}

MRT_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
MRT_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())
MRT_SDL(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
MRT_SDL(const char*, SDL_GetHint, (const char* name), (name), nullptr)
MRT_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
MRT_SDL(SDL_bool, SDL_SetHintWithPriority, (const char* name, const char* value, SDL_HintPriority priority),
        (name, value, priority), SDL_FALSE)
MRT_SDL(SDL_bool, SDL_ResetHint, (const char* name), (name), SDL_FALSE)
MRT_SDL(int, SDL_GetCPUCount, (void), (), 1)
MRT_SDL(void, SDL_Delay, (Uint32 ms), (ms), void())
MRT_SDL(Uint64, SDL_GetPerformanceCounter, (void), (), 0)
MRT_SDL(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)

// Sound.
MRT_SDL(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)
MRT_SDL(SDL_AudioDeviceID, SDL_OpenAudioDevice,
        (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes),
        (device, iscapture, desired, obtained, allowed_changes), 0)
MRT_SDL(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on), void())
MRT_SDL(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), void())

// Windows, displays and events.
MRT_SDL(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
MRT_SDL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
        (title, x, y, w, h, flags), nullptr)
MRT_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window), void())
MRT_SDL(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
MRT_SDL(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window), -1)
MRT_SDL(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y), void())
MRT_SDL(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y), void())
MRT_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())
MRT_SDL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h), void())
MRT_SDL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info), SDL_FALSE)
MRT_SDL(void, SDL_SetWindowBordered, (SDL_Window * window, SDL_bool bordered), (window, bordered), void())
MRT_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
MRT_SDL(void, SDL_RaiseWindow, (SDL_Window * window), (window), void())
MRT_SDL(int, SDL_PollEvent, (SDL_Event * event), (event), 0)

// The GL context.
MRT_SDL(void, SDL_GL_ResetAttributes, (void), (), void())
MRT_SDL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
MRT_SDL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
MRT_SDL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), void())
MRT_SDL(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)
MRT_SDL(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
MRT_SDL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), void())
MRT_SDL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())
MRT_SDL(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)

// Game controllers.
MRT_SDL(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index), nullptr)
MRT_SDL(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller), void())
MRT_SDL(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller), (gamecontroller), nullptr)
MRT_SDL(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1)
}
