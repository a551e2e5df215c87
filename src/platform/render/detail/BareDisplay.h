#pragma once

struct SDL_Window;

namespace render::detail {
/// True when `window` is on an X server with no window manager running. Desktop fullscreen is a
/// request to the window manager; on a bare X server (a kiosk, a test display) nobody answers it and
/// the window stays small while SDL reports the whole screen. False on any other video system.
bool windowManagerMissing(SDL_Window* window);
}  // namespace render::detail
