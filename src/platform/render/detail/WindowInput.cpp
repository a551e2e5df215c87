/*
 * Turns each SDL event into zero or more window events appended to `out`, and reports separately
 * the one thing the window must do itself, toggling fullscreen. Mouse and touch share a single
 * pointer: whichever goes down first holds it until released, and InputState carries that between
 * calls. Positions leave here in drawable pixels, whatever units SDL gave them in. Keyboard and
 * gamepad both end up as the same navigation keys and Back events.
 */
#include "platform/render/detail/WindowInput.h"

namespace render::detail {

namespace {

WindowEvent plain(WindowEventType type, Vec2 position = {}) {
    WindowEvent e;
    e.type = type;
    e.position = position;
    return e;
}

WindowEvent keyEvent(WindowKey k, bool shift) {
    WindowEvent e = plain(WindowEventType::Key);
    e.key = k;
    e.shift = shift;
    return e;
}

WindowKey navigationKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_UP: return WindowKey::Up;
    case SDLK_DOWN: return WindowKey::Down;
    case SDLK_LEFT: return WindowKey::Left;
    case SDLK_RIGHT: return WindowKey::Right;
    case SDLK_TAB: return WindowKey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return WindowKey::Activate;
    default: return WindowKey::None;
    }
}

// B and Back never get this far, since padButton takes them first.
WindowKey padKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return WindowKey::Activate;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return WindowKey::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return WindowKey::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return WindowKey::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return WindowKey::Right;
    default: return WindowKey::None;
    }
}

// SDL can also report touches as mouse events, marked with this id. They are dropped because the
// finger events already cover them; otherwise one tap would press twice.
bool fromTouch(Uint32 which) { return which == SDL_TOUCH_MOUSEID; }

void windowEvent(const SDL_WindowEvent& w, Vec2 drawable, std::vector<WindowEvent>& out) {
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: out.push_back(plain(WindowEventType::Quit)); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back(plain(WindowEventType::FocusLost)); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back(plain(WindowEventType::FocusGained)); break;
    // The size comes from `drawable`, because the event's own numbers are in window units, which
    // differ on high-density screens.
    case SDL_WINDOWEVENT_SIZE_CHANGED: out.push_back(resizedEvent(drawable)); break;
    default: break;
    }
}

void fingerEvent(const SDL_TouchFingerEvent& f, InputState& st, Vec2 drawable, std::vector<WindowEvent>& out) {
    // SDL gives finger positions as fractions of the window: 0.5 on a drawable 1080 wide is pixel
    // 540.
    Vec2 at{f.x * drawable.x, f.y * drawable.y};
    if (f.type == SDL_FINGERDOWN) {
        // A second finger, or a finger while the mouse button is held, is ignored. Its later moves
        // and release fail the id test below, so no unmatched PointerUp gets out.
        if (st.fingerDown || st.mouseDown) return;
        st.fingerDown = true;
        st.finger = f.fingerId;
        out.push_back(plain(WindowEventType::PointerDown, at));
    } else if (st.fingerDown && f.fingerId == st.finger) {
        if (f.type == SDL_FINGERUP) st.fingerDown = false;
        out.push_back(plain(f.type == SDL_FINGERUP ? WindowEventType::PointerUp : WindowEventType::PointerMove, at));
    }
}

InputAction keyDown(const SDL_KeyboardEvent& k, std::vector<WindowEvent>& out) {
    SDL_Keycode sym = k.keysym.sym;
    bool alt = (k.keysym.mod & KMOD_ALT) != 0, shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    // Tested before navigation, where Enter would count as Activate. Repeats are swallowed so that
    // holding the keys does not flip the window back and forth.
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)))
        return k.repeat ? InputAction::None : InputAction::ToggleFullscreen;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        // Back is sent once per press, while the navigation keys below also pass on repeats, so a
        // held arrow keeps moving.
        if (!k.repeat) out.push_back(plain(WindowEventType::Back));
    } else if (WindowKey nav = navigationKey(sym); nav != WindowKey::None) {
        out.push_back(keyEvent(nav, shift));
    }
    return InputAction::None;
}

// For an added device SDL's `which` is a device index, good for opening it; for a removed one it
// is an instance id, which is why padRemoved compares ids. A pad that fails to open is not stored.
void padAdded(int index, InputState& st) {
    if (SDL_GameController* p = SDL_GameControllerOpen(index)) st.pads.push_back(p);
}

void padRemoved(SDL_JoystickID id, InputState& st) {
    for (size_t i = 0; i < st.pads.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(st.pads[i])) == id) {
            SDL_GameControllerClose(st.pads[i]);
            st.pads.erase(st.pads.begin() + long(i));
            // Leaves at once, since the erase has shifted the later pads down.
            return;
        }
}

void padButton(Uint8 button, std::vector<WindowEvent>& out) {
    if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK)
        out.push_back(plain(WindowEventType::Back));
    else if (WindowKey nav = padKey(button); nav != WindowKey::None)
        out.push_back(keyEvent(nav, false));
}

}  // namespace

WindowEvent resizedEvent(Vec2 drawable) {
    WindowEvent e = plain(WindowEventType::Resized);
    e.width = int(drawable.x);
    e.height = int(drawable.y);
    return e;
}

InputAction translateEvent(const SDL_Event& ev, InputState& st, float pixelScale, Vec2 drawable,
                           std::vector<WindowEvent>& out) {
    // SDL's mouse positions are in window units: x = 100 at a pixelScale of 2 becomes 200.
    auto mouse = [&](WindowEventType t, Sint32 x, Sint32 y) {
        out.push_back(plain(t, {float(x) * pixelScale, float(y) * pixelScale}));
    };
    switch (ev.type) {
    case SDL_QUIT: out.push_back(plain(WindowEventType::Quit)); break;
    case SDL_WINDOWEVENT: windowEvent(ev.window, drawable, out); break;
    case SDL_MOUSEBUTTONDOWN:
        // Only the left button acts as the pointer, and not while a finger holds it.
        if (fromTouch(ev.button.which) || ev.button.button != SDL_BUTTON_LEFT || st.fingerDown) break;
        st.mouseDown = true;
        mouse(WindowEventType::PointerDown, ev.button.x, ev.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        // A release counts only after an accepted press, so PointerDown and PointerUp stay paired.
        if (fromTouch(ev.button.which) || ev.button.button != SDL_BUTTON_LEFT || !st.mouseDown) break;
        st.mouseDown = false;
        mouse(WindowEventType::PointerUp, ev.button.x, ev.button.y);
        break;
    case SDL_MOUSEMOTION:
        // Moves pass with no button held as well, which lets the receiver follow a hovering mouse.
        if (fromTouch(ev.motion.which) || st.fingerDown) break;
        mouse(WindowEventType::PointerMove, ev.motion.x, ev.motion.y);
        break;
    case SDL_MOUSEWHEEL: {
        if (fromTouch(ev.wheel.which)) break;
        // SDL negates the values when the system scrolls in the flipped direction; this undoes it,
        // so 1.5 flipped becomes -1.5.
        float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        WindowEvent e = plain(WindowEventType::Wheel);
        e.wheel = {ev.wheel.preciseX * flip, ev.wheel.preciseY * flip};
        if (e.wheel.x != 0 || e.wheel.y != 0) out.push_back(e);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: fingerEvent(ev.tfinger, st, drawable, out); break;
    // The one case that can return an action other than None.
    case SDL_KEYDOWN: return keyDown(ev.key, out);
    case SDL_CONTROLLERDEVICEADDED: padAdded(ev.cdevice.which, st); break;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(ev.cdevice.which, st); break;
    case SDL_CONTROLLERBUTTONDOWN: padButton(ev.cbutton.button, out); break;
    default: break;
    }
    return InputAction::None;
}

}  // namespace render::detail
