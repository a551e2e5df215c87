#pragma once
// Inside the UI room: a counter that grows when the set of UI elements may have changed (a canvas,
// rectangle or widget was created), so the UI system knows to rebuild its element lists.

#include <cstdint>

namespace UiStructure {
void changed();
uint64_t version();
}  // namespace UiStructure
