#pragma once
// Bilinear stretching of 8-bit four-channel images on the CPU. On a software rasteriser this is
// several times cheaper than a textured draw over the whole window. Used only inside platform/render.

#include <cstdint>

namespace render::detail {

/// Stretches `src` (srcW x srcH pixels of four bytes, rows bottom first as GL reads them) to
/// dstW x dstH into `dst`, sampling like GL's bilinear filter (texel centres, edges clamped, eight
/// bits of weight). With `flipRows` the rows of `dst` run top first. Only destination rows
/// [rowBegin, rowEnd) (counted in dst's own order) are written, so a frame can update a band.
/// The channels are kept in order: the filter treats all four alike.
void stretchBilinear(const uint8_t* src, int srcW, int srcH, uint8_t* dst, int dstW, int dstH, bool flipRows,
                     int rowBegin, int rowEnd);

}  // namespace render::detail
