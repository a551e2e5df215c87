/*
 * Rotation and matrix maths behind the engine's value types. Matrices multiply column vectors, so
 * in a product the right-hand factor acts first, and quaternion products read the same way. Euler
 * angles are built and taken apart in one fixed order, y * x * z as a product, so `euler`,
 * `eulerAngles` and the text that describes them must change together.
 */
#include "platform/core/Math.h"

#include <algorithm>

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    // A quaternion stores the half angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    Vec3 a = axis.normalized();
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    // Applied z, then x, then y about the fixed axes: q = qy * qx * qz.
    return axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
}

// Expands q * v * conjugate(q) into two cross products. It is a pure rotation only for a unit
// quaternion; another length distorts the vector.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Near x = ±90 degrees the y and z turns share an axis, so only their combination can be
    // recovered: z is set to 0 and y takes it all. The branch also keeps asin within its domain
    // when rounding pushes sinX past 1.
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    }
    // fmod keeps the sign of its input, so negatives need the extra turn: -90 becomes 270.
    auto wrap = [](float a) { a = std::fmod(a, 360.0f); return a < 0 ? a + 360.0f : a; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    if (forward.isZero()) return identity();
    Vec3 f = forward.normalized();
    Vec3 r = cross(up, f);
    // World z stands in for `up`, unless forward itself lies close to z, where that cross product
    // would shrink too and x is used.
    if (r.isZero()) r = cross(std::fabs(f.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0}, f);  // up along forward
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component that is well away from zero and divides by s, four
    // times that component. A half turn about y has trace -1 and w = 0, so the first branch would
    // fail; m11 = 1 is largest, s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat slerp(Quat a, Quat b, float t) {
    t = clampf(t, 0.0f, 1.0f);
    float c = dot(a, b);
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter way round.
    if (c < 0) { b = {-b.x, -b.y, -b.z, -b.w}; c = -c; }
    // Almost equal rotations make sin(theta) nearly 0, and the weights below divide by it. Past
    // 0.9995, a turn of under about 4 degrees, a normalized straight blend is close enough.
    if (c > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(c);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float angleBetween(Quat a, Quat b) {
    // fabs treats q and -q as equal, and min stops rounding from handing acos a value above 1,
    // which would give NaN.
    float c = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(c) * kRadToDeg;
}

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x; r.m[1][1] = s.y; r.m[2][2] = s.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    Mat4 r;
    // The columns of a rotation matrix are the rotated x, y and z axes.
    Vec3 cx = q * Vec3{1, 0, 0}, cy = q * Vec3{0, 1, 0}, cz = q * Vec3{0, 0, 1};
    r.m[0][0] = cx.x; r.m[0][1] = cx.y; r.m[0][2] = cx.z;
    r.m[1][0] = cy.x; r.m[1][1] = cy.y; r.m[1][2] = cy.z;
    r.m[2][0] = cz.x; r.m[2][1] = cz.y; r.m[2][2] = cz.z;
    return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotation(q);
    // Scaling whole columns is the same as multiplying by the scale on the right, so scale acts
    // before rotation.
    for (int i = 0; i < 3; ++i) { r.m[0][i] *= s.x; r.m[1][i] *= s.y; r.m[2][i] *= s.z; }
    r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::view(Vec3 eye, Quat q) {
    // The game's world is left-handed (x right, y up, z forward, as the rotations and the wind's
    // sides assume) while GL's eye space is right-handed looking along -z. Mapping x to x, y to y and
    // forward to -z is a mirror: +x lands on the right of the screen, and triangles turn round, so
    // the renderer takes clockwise faces as the front ones.
    Vec3 right = q * Vec3{1, 0, 0}, up = q * Vec3{0, 1, 0}, back = q * Vec3{0, 0, -1};
    Mat4 r;
    // The camera's axes go in as rows, which is the inverse of its rotation. The last column then
    // moves `eye` to the origin.
    r.m[0][0] = right.x; r.m[1][0] = right.y; r.m[2][0] = right.z;
    r.m[0][1] = up.x;    r.m[1][1] = up.y;    r.m[2][1] = up.z;
    r.m[0][2] = back.x;  r.m[1][2] = back.y;  r.m[2][2] = back.z;
    r.m[3][0] = -dot(right, eye); r.m[3][1] = -dot(up, eye); r.m[3][2] = -dot(back, eye);
    return r;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovY * kDegToRad * 0.5f);
    r.m[0][0] = t / aspect; r.m[1][1] = t;
    // The -1 makes clip w the distance in front of the eye. After the divide, z = -n gives depth
    // -1 and z = -f gives 1.
    r.m[2][2] = (f + n) / (n - f); r.m[2][3] = -1;
    r.m[3][2] = 2 * f * n / (n - f); r.m[3][3] = 0;
    return r;
}

Mat4 Mat4::orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0][0] = 2 / (rt - l); r.m[1][1] = 2 / (t - b); r.m[2][2] = -2 / (f - n);
    r.m[3][0] = -(rt + l) / (rt - l); r.m[3][1] = -(t + b) / (t - b); r.m[3][2] = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * b.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec4 Mat4::transform(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    Vec4 r = transform({p.x, p.y, p.z, 1});
    float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
    return {r.x / w, r.y / w, r.z / w};
}

Vec3 Mat4::transformDirection(Vec3 d) const {
    // With w = 0 the translation column drops out. The result is not normalized, so a scaling
    // matrix changes its length.
    Vec4 r = transform({d.x, d.y, d.z, 0});
    return {r.x, r.y, r.z};
}

Mat4 Mat4::inverse() const {
    // Gauss-Jordan with partial pivoting on [A | I].
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Transposed on the way in, as `a` is indexed by row first and `m` by column; the last
            // loop turns it back. Doubles limit the rounding lost in elimination.
            a[r][c] = m[c][r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Taking the largest entry left in the column avoids dividing by a zero or tiny diagonal
        // when another row would serve.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // No usable pivot means the matrix has no inverse, as with a scale of 0 on one axis. The
        // caller gets the identity and no other sign of it.
        if (std::fabs(a[pivot][col]) < 1e-20) return Mat4{};
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
        double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0) continue;
            double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c][r] = static_cast<float>(a[r][c + 4]);
    return out;
}
