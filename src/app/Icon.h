#pragma once
// The application icon, painted by code: a striped ring dropping over a green bottle on a sky tile.

#include <cstdint>
#include <vector>

namespace Icon {
/// Paints the icon at `size` × `size` pixels as RGBA rows, top row first.
std::vector<uint8_t> paint(int size);
}  // namespace Icon
