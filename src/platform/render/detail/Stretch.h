#pragma once
// Bilinear stretching of 8-bit four-channel images on the CPU. On a software rasteriser this is
// several times cheaper than a textured draw over the whole window. Used only inside platform/render.

#include <cstdint>

namespace render::detail {

/// Stretches a srcW x srcH image (four bytes a pixel, rows bottom first as GL reads them) to
/// dstW x dstH, sampling like GL's bilinear filter (texel centres, edges clamped, eight bits of
/// weight). With `flipRows` the destination's rows run top first. Only destination rows
/// [rowBegin, rowEnd) (counted in its own order) are made, packed from `dst`; `src` holds source
/// rows [srcFirst, srcFirst + srcRows), which must include sourceRows() of that band. The channels
/// are kept in order: the filter treats all four alike.
void stretchBilinear(const uint8_t* src, int srcW, int srcH, int srcFirst, int srcRows, uint8_t* dst, int dstW,
                     int dstH, bool flipRows, int rowBegin, int rowEnd);

/// The source rows [first, end) that destination rows [rowBegin, rowEnd) are made from.
void sourceRows(int srcH, int dstH, bool flipRows, int rowBegin, int rowEnd, int& first, int& end);

}  // namespace render::detail
