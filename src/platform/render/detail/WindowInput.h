#pragma once
// SDL's events turned into the window's plain ones. Used only inside platform/render.

#include <SDL2/SDL.h>

#include <vector>

#include "platform/render/Window.h"

namespace render::detail {

/// What input translation remembers between events: one primary pointer at a time, and the open
/// gamepads (closed by whoever owns this).
struct InputState {
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool mouseDown = false;
    std::vector<SDL_GameController*> pads;
};

/// What the window itself has to do for an event, beyond the events appended.
enum class InputAction { None, ToggleFullscreen };

/// Appends the events `ev` stands for to `out`. `pixelScale` turns mouse coordinates into
/// drawable pixels; `drawable` is the drawable size now, for touch and resize events.
InputAction translateEvent(const SDL_Event& ev, InputState& state, float pixelScale, Vec2 drawable,
                           std::vector<WindowEvent>& out);

/// A Resized event for a drawable of this size.
WindowEvent resizedEvent(Vec2 drawable);

}  // namespace render::detail
