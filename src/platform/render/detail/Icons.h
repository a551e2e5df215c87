#pragma once
// Icons drawn by code as signed distance fields. Used only inside platform/render.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render::detail {

const std::vector<std::string>& iconList();
/// Fills `out` with a `cell` x `cell` distance field of the icon (value 128 on the edge, larger
/// inside, `distanceScale` per pixel of distance); the icon spans the cell less `pad` on each side.
bool bakeIcon(std::string_view name, int cell, int pad, float distanceScale, std::vector<uint8_t>& out);

}  // namespace render::detail
