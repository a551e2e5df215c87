#include "platform/render/detail/Stretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render::detail {

namespace {

// Where one destination column or row samples: two source indices and the weight of the second,
// 0..255 (GL's filter keeps eight bits of sub-texel position).
struct Tap {
    int i0, i1;
    int w;
};

Tap tapFor(int d, int srcN, int dstN) {
    float u = (float(d) + 0.5f) * float(srcN) / float(dstN) - 0.5f;
    if (u <= 0) return {0, 0, 0};
    int i0 = int(u);
    int w = int(std::lround((u - float(i0)) * 256.0f));
    if (w >= 256) {
        ++i0;
        w = 0;
    }
    if (i0 >= srcN - 1) return {srcN - 1, srcN - 1, 0};
    return {i0, i0 + 1, w};
}

struct Scratch {
    std::vector<Tap> cols;
    std::vector<uint8_t> rows[2];
    int rowOf[2] = {-1, -1};
    int lastUsed = 0;
    int srcW = 0, dstW = 0;
};

// One source row stretched across: out[x] = a * (256 - w) + b * w, rounded, per channel.
void stretchRow(const uint8_t* in, const std::vector<Tap>& cols, uint8_t* out) {
    const int n = int(cols.size());
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(128);
    auto one = [&](int i) {
        const Tap& t = cols[size_t(i)];
        uint32_t a, b;
        std::memcpy(&a, in + size_t(t.i0) * 4, 4);
        std::memcpy(&b, in + size_t(t.i1) * 4, 4);
        // r0 r1 g0 g1 b0 b1 a0 a1 as 16-bit lanes; madd sums each pair with its weights.
        __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b))), zero);
        __m128i wt = _mm_set1_epi32(int(uint32_t(t.w) << 16 | uint32_t(256 - t.w)));
        return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(ab, wt), half), 8);
    };
    for (; x + 4 <= n; x += 4) {
        __m128i p01 = _mm_packs_epi32(one(x), one(x + 1));
        __m128i p23 = _mm_packs_epi32(one(x + 2), one(x + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4), _mm_packus_epi16(p01, p23));
    }
#endif
    for (; x < n; ++x) {
        const Tap& t = cols[size_t(x)];
        const uint8_t* a = in + size_t(t.i0) * 4;
        const uint8_t* b = in + size_t(t.i1) * 4;
        for (int c = 0; c < 4; ++c) out[size_t(x) * 4 + size_t(c)] = uint8_t((a[c] * (256 - t.w) + b[c] * t.w + 128) >> 8);
    }
}

// out = a * (256 - w) + b * w, rounded, over `bytes` bytes.
void blendRows(const uint8_t* a, const uint8_t* b, int w, uint8_t* out, size_t bytes) {
    if (w == 0) {
        std::memcpy(out, a, bytes);
        return;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i wa = _mm_set1_epi16(short(256 - w)), wb = _mm_set1_epi16(short(w));
    // The sums stay below 2^16 (255 * 256 + 128), so 16-bit lanes hold them exactly.
    auto lerp = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), half), 8);
    };
    for (; i + 16 <= bytes; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i lo = lerp(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        __m128i hi = lerp(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < bytes; ++i) out[i] = uint8_t((a[i] * (256 - w) + b[i] * w + 128) >> 8);
}

}  // namespace

void sourceRows(int srcH, int dstH, bool flipRows, int rowBegin, int rowEnd, int& first, int& end) {
    first = srcH;
    end = 0;
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, dstH);
    if (srcH <= 0 || dstH <= 0 || rowBegin >= rowEnd) {
        first = end = 0;
        return;
    }
    // Rows map monotonically, so the band's two end rows bound all the taps.
    for (int r : {rowBegin, rowEnd - 1}) {
        Tap t = tapFor(flipRows ? dstH - 1 - r : r, srcH, dstH);
        first = std::min(first, t.i0);
        end = std::max(end, t.i1 + 1);
    }
}

void stretchBilinear(const uint8_t* src, int srcW, int srcH, int srcFirst, int srcRows, uint8_t* dst, int dstW,
                     int dstH, bool flipRows, int rowBegin, int rowEnd) {
    if (!src || !dst || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return;
    int need0 = 0, need1 = 0;
    sourceRows(srcH, dstH, flipRows, rowBegin, rowEnd, need0, need1);
    if (need0 < srcFirst || need1 > srcFirst + srcRows) return;  // the caller did not read what is needed
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, dstH);
    // Kept between calls, so a frame's stretch allocates nothing once the sizes have settled.
    static thread_local Scratch s;
    if (s.srcW != srcW || s.dstW != dstW) {
        s.cols.resize(size_t(dstW));
        for (int x = 0; x < dstW; ++x) s.cols[size_t(x)] = tapFor(x, srcW, dstW);
        for (auto& r : s.rows) r.resize(size_t(dstW) * 4);
        s.srcW = srcW;
        s.dstW = dstW;
    }
    // The stretched source rows are cached by index; the source may have changed since the last
    // call, so the cache starts empty every time.
    s.rowOf[0] = s.rowOf[1] = -1;
    // Two slots, the least recently used refilled: the pair a row blends never evicts itself.
    auto row = [&](int j) -> const uint8_t* {
        int k = s.rowOf[0] == j ? 0 : s.rowOf[1] == j ? 1 : -1;
        if (k < 0) {
            k = 1 - s.lastUsed;
            stretchRow(src + size_t(j - srcFirst) * size_t(srcW) * 4, s.cols, s.rows[k].data());
            s.rowOf[k] = j;
        }
        s.lastUsed = k;
        return s.rows[k].data();
    };
    const size_t bytes = size_t(dstW) * 4;
    for (int r = rowBegin; r < rowEnd; ++r) {
        Tap t = tapFor(flipRows ? dstH - 1 - r : r, srcH, dstH);
        const uint8_t* a = row(t.i0);
        const uint8_t* b = t.w ? row(t.i1) : a;
        blendRows(a, b, t.w, dst + size_t(r - rowBegin) * bytes, bytes);
    }
}

}  // namespace render::detail
