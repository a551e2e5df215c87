// The CPU stretch that takes the 3D view to the window on software rasterisers: it has to match
// GL's bilinear filter, since the GPU path draws the same image that way.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/detail/Stretch.h"

using render::detail::sourceRows;
using render::detail::stretchBilinear;

namespace {

std::vector<uint8_t> noise(int w, int h, uint32_t seed) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (uint8_t& b : px) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return px;
}

// GL's filter in floating point: texel centres at half-integers, clamped at the edges.
float sample(const std::vector<uint8_t>& src, int w, int h, float u, float v, int c) {
    auto at = [&](int x, int y) {
        x = std::min(std::max(x, 0), w - 1);
        y = std::min(std::max(y, 0), h - 1);
        return float(src[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)]);
    };
    float x = u * float(w) - 0.5f, y = v * float(h) - 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

struct StretchCase {
    int sw, sh, dw, dh;
};

TEST(Stretch, MatchesTheBilinearFilterAndTurnsRowsOver) {
    // The game's sizes (3D view at 0.75 and 0.55 of a portrait window), odd and tiny ones, a
    // reduction, and a plain copy.
    for (auto [sw, sh, dw, dh] : {StretchCase{405, 720, 540, 960}, {297, 528, 540, 960}, {7, 5, 19, 13},
                                  {1, 1, 4, 3}, {9, 9, 4, 4}, {33, 17, 33, 17}}) {
        SCOPED_TRACE(testing::Message() << sw << "x" << sh << " -> " << dw << "x" << dh);
        std::vector<uint8_t> src = noise(sw, sh, uint32_t(sw * 31 + sh)), dst(size_t(dw) * size_t(dh) * 4, 0);
        stretchBilinear(src.data(), sw, sh, 0, sh, dst.data(), dw, dh, true, 0, dh);
        int worst = 0;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Source rows run bottom first; the result's top row is the image's top.
                    float v = (float(dh - 1 - y) + 0.5f) / float(dh);
                    float want = sample(src, sw, sh, (float(x) + 0.5f) / float(dw), v, c);
                    int got = dst[(size_t(y) * size_t(dw) + size_t(x)) * 4 + size_t(c)];
                    worst = std::max(worst, int(std::lround(std::fabs(float(got) - want))));
                }
        EXPECT_LE(worst, 2);  // eight-bit weights, rounded twice
        if (sw == dw && sh == dh) {
            // Same size: every pixel is copied as it is, only the rows turned over.
            for (int y = 0; y < dh; ++y)
                for (size_t i = 0; i < size_t(dw) * 4; ++i)
                    ASSERT_EQ(dst[size_t(y) * size_t(dw) * 4 + i], src[size_t(dh - 1 - y) * size_t(dw) * 4 + i]);
        }
    }
}

TEST(Stretch, ABandMadeFromItsOwnSourceRowsIsTheSameAsInTheWholeImage) {
    const int sw = 45, sh = 80, dw = 60, dh = 107;
    std::vector<uint8_t> src = noise(sw, sh, 7), whole(size_t(dw) * size_t(dh) * 4, 0);
    const size_t srcRow = size_t(sw) * 4, dstRow = size_t(dw) * 4;
    for (bool flip : {false, true})
        for (auto [b0, b1] : {std::pair{30, 71}, {0, 1}, {dh - 1, dh}, {0, dh}}) {
            SCOPED_TRACE(testing::Message() << "flip " << flip << " rows " << b0 << ".." << b1);
            stretchBilinear(src.data(), sw, sh, 0, sh, whole.data(), dw, dh, flip, 0, dh);
            // Only the source rows the band needs, as a renderer reads them back band by band.
            int s0 = 0, s1 = 0;
            sourceRows(sh, dh, flip, b0, b1, s0, s1);
            ASSERT_LT(s0, s1);
            ASSERT_GE(s0, 0);
            ASSERT_LE(s1, sh);
            std::vector<uint8_t> part(src.begin() + long(size_t(s0) * srcRow), src.begin() + long(size_t(s1) * srcRow));
            std::vector<uint8_t> band(size_t(b1 - b0) * dstRow + 8, 0x5A);
            stretchBilinear(part.data(), sw, sh, s0, s1 - s0, band.data(), dw, dh, flip, b0, b1);
            for (size_t i = 0; i < size_t(b1 - b0) * dstRow; ++i) ASSERT_EQ(band[i], whole[size_t(b0) * dstRow + i]) << i;
            for (size_t i = size_t(b1 - b0) * dstRow; i < band.size(); ++i) ASSERT_EQ(band[i], 0x5A);  // nothing beyond
        }
    // Nothing is written when the rows given do not hold what the band needs, nor for an empty source.
    std::vector<uint8_t> dst(size_t(dw) * size_t(dh) * 4, 0x11);
    stretchBilinear(src.data(), sw, sh, 40, 10, dst.data(), dw, dh, false, 0, dh);
    stretchBilinear(src.data(), 0, sh, 0, sh, dst.data(), dw, dh, false, 0, dh);
    stretchBilinear(src.data(), sw, sh, 0, sh, dst.data(), dw, dh, false, -5, 0);
    for (uint8_t b : dst) ASSERT_EQ(b, 0x11);
}

}  // namespace
