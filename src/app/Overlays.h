#pragma once
// What the app itself draws over the game: the pause veil and messages for the player (a progress
// file that could not be read, a store that cannot save).

#include <string>
#include <vector>

#include "platform/core/Math.h"

class UiPainter;

namespace Overlays {
/// Dims the screen and says "Paused".
void paused(UiPainter& p, Vec2 screen);
/// A message card near the top of the screen, wrapped to fit; `fade` from 0 to 1 for its alpha.
void notice(UiPainter& p, Vec2 screen, const std::string& text, float fade);
/// Splits `text` at spaces into lines no wider than `width` at `size`.
std::vector<std::string> wrap(UiPainter& p, const std::string& text, float size, float width);
}  // namespace Overlays
