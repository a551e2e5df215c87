/*
 * Computes view rectangles, culling planes and matrix helpers as plain functions without state, so
 * they can be called in any order. Matrices are read as m[column][row] and applied to column
 * vectors, and the plane, normal and projection code all depend on that layout. Culling takes two
 * steps: planes are extracted from a view-projection matrix once, then spheres are tested against
 * them.
 */
#include "platform/render/detail/ViewMath.h"

#include <algorithm>
#include <cmath>

namespace render::detail {

// An empty rectangle is neutral: without these tests a default {0, 0, 0, 0} would drag the union
// to the origin.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Meeting at a corner counts too: [0, 4) x [0, 4) touches [4, 8) x [4, 8).
bool touch(const PixelRect& a, const PixelRect& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

void boxCorners(const Mat4& model, Vec3 lo, Vec3 hi, Vec3 out[8]) {
    // Bits 0, 1 and 2 of i pick hi over lo for x, y and z: i = 5 gives (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i) out[i] = model.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
}

float maxScale(const Mat4& m) {
    auto l = [&](int c) { return std::sqrt(m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]); };
    return std::max(l(0), std::max(l(1), l(2)));
}

void normalMatrix(const Mat4& t, float out[9]) {
    float a = t.m[0][0], b = t.m[1][0], c = t.m[2][0];
    float d = t.m[0][1], e = t.m[1][1], f = t.m[2][1];
    float g = t.m[0][2], h = t.m[1][2], i = t.m[2][2];
    float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    float det = a * c00 + b * c01 + c * c02;
    // A model flattened to no volume has no inverse; its unscaled cofactors still give finite
    // values. Otherwise a scale of (2, 1, 1) has det 2 and gives 0.5, 1, 1 on the diagonal.
    float k = std::fabs(det) > 1e-20f ? 1.0f / det : 1.0f;
    // The inverse transpose is the cofactor matrix over det; store it column-major.
    float r[3][3] = {{c00 * k, c01 * k, c02 * k}, {c10 * k, c11 * k, c12 * k}, {c20 * k, c21 * k, c22 * k}};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = r[row][col];
}

// A point is inside when -w <= x, y, z <= w in clip space, so w + x >= 0 is row 3 plus row 0, and
// so on for each side.
void frustumPlanes(const Mat4& vp, Plane out[6]) {
    auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto mk = [](Vec4 a, Vec4 b, float s) {
        Plane p{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
        float l = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        // Unit normals make a plane's value a true distance, which sphereVisible compares with a
        // radius.
        if (l > 0) p = {p.a / l, p.b / l, p.c / l, p.d / l};
        return p;
    };
    out[0] = mk(r3, r0, 1);
    out[1] = mk(r3, r0, -1);
    out[2] = mk(r3, r1, 1);
    out[3] = mk(r3, r1, -1);
    out[4] = mk(r3, r2, 1);
    out[5] = mk(r3, r2, -1);
}

Mat4 noShadow() {
    Mat4 m;
    for (auto& col : m.m)
        for (float& x : col) x = 0;
    // The other columns are zero, so every point lands on (0, 0, 2, 1): depth 2, past the far
    // limit of 1.
    m.m[3][2] = 2.0f;
    m.m[3][3] = 1.0f;
    return m;
}

// Rejects a sphere only when it lies wholly outside one plane. One near a frustum corner may pass
// though unseen, which costs a draw but loses nothing visible.
bool sphereVisible(const Plane planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r) return false;
    return true;
}

PixelRect coverage(const Mat4& viewProj, const Vec3* pts, int n, int vw, int vh) {
    const auto& m = viewProj.m;
    // Inverted bounds, so the first point sets them; with no points the result is empty.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < n; ++i) {
        Vec3 p = pts[i];
        float cx = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
        float cy = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
        float cw = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
        // Dividing by a w near zero or negative would throw the point to a wrong place, so the
        // whole view is taken.
        if (cw < 1e-3f) return {0, 0, vw, vh};
        float px = (cx / cw * 0.5f + 0.5f) * float(vw), py = (cy / cw * 0.5f + 0.5f) * float(vh);
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
    }
    // Clamped while still a float, as converting a huge value to int is undefined. Four pixels
    // beyond the edge keep a box that is off screen empty after the padding.
    auto clampTo = [](float v, int hi) { return int(std::max(-4.0f, std::min(float(hi) + 4.0f, v))); };
    PixelRect r{clampTo(std::floor(x0), vw) - 2, clampTo(std::floor(y0), vh) - 2, clampTo(std::ceil(x1), vw) + 3,
                clampTo(std::ceil(y1), vh) + 3};
    // Clearing the low bit rounds down; the end's padding of 3 makes up for it. A span from 11.4
    // to 21.5 becomes 9 to 25, then 8 to 24. An odd view size can still leave an odd end.
    r = {std::max(0, r.x0 & ~1), std::max(0, r.y0 & ~1), std::min(vw, r.x1 & ~1), std::min(vh, r.y1 & ~1)};
    return r;
}

}  // namespace render::detail
