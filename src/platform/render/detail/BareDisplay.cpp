#include "platform/render/detail/BareDisplay.h"

// Xlib's names (Window, None, Status) clash with the engine's, so they stay in this file.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace render::detail {

// libX11 is already loaded by SDL when the window is on X; it is looked up, not linked, so a build
// without X still runs.
bool windowManagerMissing(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return false;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using RootOf = Window (*)(Display*);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using FreeData = int (*)(void*);
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto root = reinterpret_cast<RootOf>(dlsym(x11, "XDefaultRootWindow"));
    auto property = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<FreeData>(dlsym(x11, "XFree"));
    bool missing = false;
    if (intern && root && property && release) {
        Display* d = info.info.x11.display;
        Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        missing = check == 0 || property(d, root(d), check, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                                         &data) != Success || count == 0;
        if (data) release(data);
    }
    dlclose(x11);
    return missing;
}

}  // namespace render::detail
