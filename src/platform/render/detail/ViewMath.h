#pragma once
// Geometry the renderer's stages share: view rectangles, frustum planes, bounds under a model
// matrix. Used only inside platform/render.

#include "platform/core/Math.h"

namespace render::detail {

// Pixels of the 3D view (or of the shadow map), GL's way up: [x0, x1) x [y0, y1) from the bottom left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
};

PixelRect unite(const PixelRect& a, const PixelRect& b);
/// True when the rectangles overlap or share an edge.
bool touch(const PixelRect& a, const PixelRect& b);

struct Plane {
    float a, b, c, d;
};

/// The six planes of the frustum of `vp`, normals inwards.
void frustumPlanes(const Mat4& vp, Plane out[6]);
bool sphereVisible(const Plane planes[6], Vec3 c, float r);

/// The eight corners of the box [lo, hi] under `model`.
void boxCorners(const Mat4& model, Vec3 lo, Vec3 hi, Vec3 out[8]);
/// The largest scale along the model's axes.
float maxScale(const Mat4& m);
/// Inverse transpose of the upper 3x3, column-major, for normals.
void normalMatrix(const Mat4& t, float out[9]);
/// A shadow matrix that sends every lookup beyond the far plane, which reads as lit.
Mat4 noShadow();
inline Vec3 lin(Color c) { return {c.r, c.g, c.b}; }

/// The w x h pixels the points cover under `viewProj`, with two pixels to spare, out to even
/// pixels (derivatives are taken over 2x2 pixel quads); all of them when a point is behind the eye.
PixelRect coverage(const Mat4& viewProj, const Vec3* pts, int n, int w, int h);

}  // namespace render::detail
