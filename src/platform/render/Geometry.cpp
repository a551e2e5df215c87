/*
 * Builds triangle meshes on the CPU and converts colours between linear floats and packed sRGB
 * bytes. A builder packs its colour once, pushes vertices in rows or rings, links neighbours with
 * index triples and finishes with computeBounds. Boxes come out of roundedBox, cylinders and cones
 * out of lathe, and extrude takes its end faces from triangulate. Segment counts of curved shapes
 * pass through segmentsFor, which reads a global factor set by DetailScope, so the scope must be
 * alive while the builder runs. Finished parts are joined with MeshData::append, which rebases
 * indices and corrects normals and winding for the transform.
 */
#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float toSrgb(float c) {
    // Clamping first keeps negative input away from pow, which would give NaN for a fractional
    // exponent, and caps values brighter than 1.
    c = clampf(c, 0, 1);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Vectors too short to divide by give the fallback instead of infinities or NaN, so the result has
// unit length as long as the fallback does.
Vec3 safeNormal(Vec3 n, Vec3 fallback = {0, 1, 0}) {
    float l = n.length();
    return l > 1e-8f ? n / l : fallback;
}

// The 3x3 inverse transpose of a transform's linear part, applied to a normal.
struct NormalMatrix {
    float m[3][3];
    explicit NormalMatrix(const Mat4& t) {
        // Columns of the linear part.
        float a = t.m[0][0], b = t.m[1][0], c = t.m[2][0];
        // Mat4 is indexed as m[column][row], so a, b, c is the first row of the linear part, d, e,
        // f the second and g, h, i the third.
        float d = t.m[0][1], e = t.m[1][1], f = t.m[2][1];
        float g = t.m[0][2], h = t.m[1][2], i = t.m[2][2];
        // Cofactor matrix equals det * inverse transpose; the scale does not matter for a normal.
        m[0][0] = e * i - f * h; m[0][1] = -(d * i - f * g); m[0][2] = d * h - e * g;
        m[1][0] = -(b * i - c * h); m[1][1] = a * i - c * g; m[1][2] = -(a * h - b * g);
        m[2][0] = b * f - c * e; m[2][1] = -(a * f - c * d); m[2][2] = a * e - b * d;
        // Expanding along the first row reuses the cofactors just computed. There is no division
        // by det, so a transform that flattens an axis still gives finite numbers.
        float det = a * m[0][0] + b * m[0][1] + c * m[0][2];
        // The scale can be dropped but not the sign: with a negative det the cofactors point
        // normals inward. Mirroring x gives cofactors diag(1, -1, -1), and negating them gives
        // diag(-1, 1, 1), which turns normal (1, 0, 0) into (-1, 0, 0) as wanted.
        if (det < 0)
            for (auto& row : m)
                for (float& x : row) x = -x;
    }
    // The result is not unit length; append normalises it with safeNormal.
    Vec3 apply(Vec3 n) const {
        return {m[0][0] * n.x + m[0][1] * n.y + m[0][2] * n.z, m[1][0] * n.x + m[1][1] * n.y + m[1][2] * n.z,
                m[2][0] * n.x + m[2][1] * n.y + m[2][2] * n.z};
    }
};

// The triple product of the three transformed axes has the sign of the determinant, and a negative
// one means the transform turns counter-clockwise triangles clockwise.
bool mirrors(const Mat4& t) {
    Vec3 x{t.m[0][0], t.m[0][1], t.m[0][2]}, y{t.m[1][0], t.m[1][1], t.m[1][2]}, z{t.m[2][0], t.m[2][1], t.m[2][2]};
    return dot(cross(x, y), z) < 0;
}

void addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv, PackedColor c) { m.vertices.push_back({p, n, uv, c}); }
void addTri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

}  // namespace

// Bits above the low 24 are ignored, and alpha is stored as given because it is not gamma encoded.
// 0xFF8000 becomes roughly (1, 0.216, 0).
Color srgb(uint32_t rgb, float alpha) {
    return {toLinear(float((rgb >> 16) & 0xFF) / 255.0f), toLinear(float((rgb >> 8) & 0xFF) / 255.0f),
            toLinear(float(rgb & 0xFF) / 255.0f), alpha};
}

// Red lands in the low byte, the reverse of the 0xRRGGBB order that srgb reads: srgb(0xFF8000)
// with alpha 1 packs to 0xFF0080FF.
PackedColor packColor(Color c) {
    // Rounding to the nearest integer, rather than truncating, lets a byte survive the trip
    // through unpackColor and back.
    auto byte = [](float v) { return uint32_t(std::lround(clampf(v, 0, 1) * 255.0f)); };
    return byte(toSrgb(c.r)) | (byte(toSrgb(c.g)) << 8) | (byte(toSrgb(c.b)) << 16) | (byte(c.a) << 24);
}

// Inverse of packColor up to byte rounding; alpha is scaled but skips the sRGB curve.
Color unpackColor(PackedColor c) {
    return {toLinear(float(c & 0xFF) / 255.0f), toLinear(float((c >> 8) & 0xFF) / 255.0f),
            toLinear(float((c >> 16) & 0xFF) / 255.0f), float((c >> 24) & 0xFF) / 255.0f};
}

void MeshData::append(const MeshData& part, const Mat4& t) {
    // Cell-by-cell treatment relies on a fixed index layout, which added triangles would break, so
    // the mark is cleared even when this mesh was a plane.
    gridCells = 0;
    NormalMatrix nm(t);
    // Taken before any vertex is pushed: the part's indices count from 0 and must be shifted by
    // the number of vertices already here.
    uint32_t base = uint32_t(vertices.size());
    vertices.reserve(vertices.size() + part.vertices.size());
    for (const Vertex& v : part.vertices)
        vertices.push_back({t.transformPoint(v.position), safeNormal(nm.apply(v.normal)), v.uv, v.color});
    bool flip = mirrors(t);
    indices.reserve(indices.size() + part.indices.size());
    // Works on whole triples, so one or two leftover indices at the end of the part are dropped.
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        uint32_t a = part.indices[i] + base, b = part.indices[i + 1] + base, c = part.indices[i + 2] + base;
        // Swapping two corners reverses the winding and undoes the reversal made by a mirroring
        // transform, keeping front faces counter-clockwise.
        if (flip) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Bounds are rebuilt from all vertices, so positions edited by hand before the call are picked
    // up too.
    computeBounds();
}

void MeshData::append(const MeshData& part, const Mat4& t, Color color) {
    // Remembers where the new vertices will begin, so that the recolouring below leaves earlier
    // parts of the mesh alone.
    size_t first = vertices.size();
    append(part, t);
    PackedColor pc = packColor(color);
    for (size_t i = first; i < vertices.size(); ++i) vertices[i].color = pc;
}

void MeshData::setColor(Color c) {
    PackedColor pc = packColor(c);
    for (Vertex& v : vertices) v.color = pc;
}

// Counts all vertices, including ones no triangle uses. Must be called again after positions are
// changed directly.
void MeshData::computeBounds() {
    if (vertices.empty()) {
        // An empty mesh gets a zero-size box at the origin.
        boundsMin = boundsMax = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin = {std::min(boundsMin.x, v.position.x), std::min(boundsMin.y, v.position.y),
                     std::min(boundsMin.z, v.position.z)};
        boundsMax = {std::max(boundsMax.x, v.position.x), std::max(boundsMax.y, v.position.y),
                     std::max(boundsMax.z, v.position.z)};
    }
}

namespace geom {

namespace {
// Shared by all builders in the process and read at the moment segmentsFor or lathe runs.
float g_detail = 1.0f;
}

// Replaces the current factor rather than multiplying it: a scope of 0.5 inside one of 0.2 gives
// 0.5 until it ends. Scopes must end in reverse order of creation for the saved values to restore
// correctly, as local variables do.
DetailScope::DetailScope(float d) : m_previous(g_detail) { g_detail = clampf(d, 0.05f, 1.0f); }
DetailScope::~DetailScope() { g_detail = m_previous; }
float detail() { return g_detail; }
// Rounds to nearest before applying the floor: 24 segments at detail 0.2 are 4.8, so 5, and a
// minimum of 8 raises that to 8.
int segmentsFor(int n, int minimum) { return std::max(minimum, int(std::lround(float(n) * g_detail))); }

// Radius 0 makes roundedBox take its flat path: four vertices and two triangles per face, 24
// vertices in all, with hard edges.
MeshData box(Vec3 size, Color color) { return roundedBox(size, 0, 1, color); }

// Lays a grid over each face of the sharp box, then pulls the points near edges and corners onto a
// sphere of radius r around the nearest point of a smaller inner box.
MeshData roundedBox(Vec3 size, float radius, int edgeSegments, Color color) {
    MeshData m;
    PackedColor pc = packColor(color);
    Vec3 h = size * 0.5f;
    // A radius above half the smallest side would make the inner box negative, and a negative
    // radius is treated as 0.
    float r = std::max(0.0f, std::min(radius, std::min(h.x, std::min(h.y, h.z))));
    int rs = r > 0 ? segmentsFor(edgeSegments, 1) : 0;
    struct Face {
        Vec3 n, u, v;
    };
    // For each face u cross v equals n. The quad winding below depends on this, so a changed axis
    // must keep that handedness.
    const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    auto extent = [&](Vec3 axis) { return std::fabs(axis.x) * h.x + std::fabs(axis.y) * h.y + std::fabs(axis.z) * h.z; };
    // Sample positions along one face axis: dense in the rounded bands, one flat span between.
    auto samples = [&](float half) {
        std::vector<float> s;
        // Without rounding the two ends are enough. With rs = 3 there are eight samples, four in
        // each band, and the flat middle is the gap between the fourth and fifth.
        if (rs == 0) return std::vector<float>{-half, half};
        for (int i = 0; i <= rs; ++i) s.push_back(-half + r * float(i) / float(rs));
        for (int i = 0; i <= rs; ++i) s.push_back(half - r + r * float(i) / float(rs));
        return s;
    };
    Vec3 inner = {h.x - r, h.y - r, h.z - r};
    for (const Face& f : faces) {
        float hn = extent(f.n), hu = extent(f.u), hv = extent(f.v);
        std::vector<float> su = samples(hu), sv = samples(hv);
        uint32_t base = uint32_t(m.vertices.size());
        for (size_t b = 0; b < sv.size(); ++b)
            for (size_t a = 0; a < su.size(); ++a) {
                Vec3 p = f.n * hn + f.u * su[a] + f.v * sv[b];
                Vec3 pos = p, nrm = f.n;
                if (r > 0) {
                    // Clamping gives the nearest point of the inner box. Over the flat middle p -
                    // c is r along f.n, so the point stays put; on an edge it has two equal parts,
                    // giving a 45 degree normal and a position pulled inward. Neighbouring faces
                    // meet because they start from the same edge points.
                    Vec3 c{clampf(p.x, -inner.x, inner.x), clampf(p.y, -inner.y, inner.y), clampf(p.z, -inner.z, inner.z)};
                    nrm = safeNormal(p - c, f.n);
                    pos = c + nrm * r;
                }
                Vec2 uv{su[a] + hu, sv[b] + hv};  // world units, so patterns keep their size
                addVertex(m, pos, nrm, uv, pc);
            }
        uint32_t nu = uint32_t(su.size());
        for (uint32_t b = 0; b + 1 < sv.size(); ++b)
            for (uint32_t a = 0; a + 1 < nu; ++a) {
                uint32_t q00 = base + b * nu + a, q10 = q00 + 1, q11 = q00 + nu + 1, q01 = q00 + nu;
                addTri(m, q00, q10, q11);
                addTri(m, q00, q11, q01);
            }
    }
    m.computeBounds();
    return m;
}

// Rows run from the +y pole down to the -y pole, with v going from 0 to 1.
MeshData sphere(float radius, int segments, int rings, Color color) {
    MeshData m;
    PackedColor pc = packColor(color);
    // The floor is the smaller of the asked count and 8, so a low detail cannot coarsen a sphere
    // below eight segments, while a request for 6 stays at 6.
    segments = segmentsFor(std::max(3, segments), std::max(3, std::min(segments, 8)));
    rings = segmentsFor(std::max(2, rings), std::max(2, std::min(rings, 5)));
    for (int i = 0; i <= rings; ++i) {
        float phi = kPi * float(i) / float(rings);
        // The column at j == segments repeats the first one in position but carries u = 1, so the
        // texture does not run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            float th = 2 * kPi * float(j) / float(segments);
            Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            addVertex(m, n * radius, n, {float(j) / float(segments), float(i) / float(rings)}, pc);
        }
    }
    uint32_t row = uint32_t(segments + 1);
    for (uint32_t i = 0; i < uint32_t(rings); ++i)
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            uint32_t a = i * row + j, b = a + 1, d = a + row, c = d + 1;
            // In the first row a and b both sit on the pole, and in the last row c and d do, so
            // the zero-area triangle is left out. 24 segments and 16 rings give 720 triangles.
            if (i != 0) addTri(m, a, b, d);
            if (i + 1 != uint32_t(rings)) addTri(m, b, c, d);
        }
    m.computeBounds();
    return m;
}

MeshData cylinder(float radius, float height, int segments, bool caps, Color color) {
    float h = height * 0.5f;
    // The profile runs upward at constant radius, which makes lathe's normals point straight out
    // from the axis.
    return lathe({{radius, -h, true}, {radius, h, true}}, segments, color, caps);
}

MeshData cone(float radius, float height, int segments, Color color) {
    // The apex has radius 0, so lathe closes it without a cap and caps just the base. Radius 3 and
    // height 4 give a side normal of 0.8 outward and 0.6 up.
    return lathe({{radius, 0, true}, {0, height}}, segments, color, true);
}

MeshData torus(float R, float r, int majorSegments, int minorSegments, Color color, float arcDegrees) {
    MeshData m;
    PackedColor pc = packColor(color);
    majorSegments = segmentsFor(std::max(3, majorSegments), std::max(3, std::min(majorSegments, 16)));
    minorSegments = segmentsFor(std::max(3, minorSegments), std::max(3, std::min(minorSegments, 8)));
    // Angles outside 1 to 360 are clamped, so even an arc of 0 yields a thin sliver rather than
    // coincident rings.
    float arc = clampf(arcDegrees, 1, 360) * kDegToRad;
    for (int i = 0; i <= majorSegments; ++i) {
        float a = arc * float(i) / float(majorSegments);
        float ca = std::cos(a), sa = std::sin(a);
        for (int j = 0; j <= minorSegments; ++j) {
            float b = 2 * kPi * float(j) / float(minorSegments);
            float cb = std::cos(b), sb = std::sin(b);
            // The normal points from the centre of the tube to its surface, so it does not depend
            // on R or r.
            Vec3 n{cb * ca, sb, cb * sa};
            Vec3 p{(R + r * cb) * ca, r * sb, (R + r * cb) * sa};
            addVertex(m, p, n, {float(i) / float(majorSegments), float(j) / float(minorSegments)}, pc);
        }
    }
    uint32_t row = uint32_t(minorSegments + 1);
    for (uint32_t i = 0; i < uint32_t(majorSegments); ++i)
        for (uint32_t j = 0; j < uint32_t(minorSegments); ++j) {
            uint32_t a = i * row + j, b = a + row, d = a + 1, c = b + 1;
            addTri(m, a, d, b);
            addTri(m, b, d, c);
        }
    if (arcDegrees < 360) {
        // Round caps on the open ends keep an arc closed (a bucket handle).
        for (int end = 0; end < 2; ++end) {
            float a = end == 0 ? 0 : arc;
            Vec3 centre{R * std::cos(a), 0, R * std::sin(a)};
            // A whole sphere of the tube's radius is placed at each end; its inner half lies
            // hidden within the tube.
            MeshData cap = sphere(r, minorSegments, std::max(4, minorSegments / 2), color);
            m.append(cap, Mat4::translation(centre));
        }
    }
    m.computeBounds();
    return m;
}

MeshData plane(float width, float depth, int subdivisions, float uvPerUnit, Color color) {
    MeshData m;
    PackedColor pc = packColor(color);
    // Subdivisions are taken as asked, without segmentsFor, so a DetailScope does not change a
    // plane.
    int n = std::max(1, subdivisions);
    for (int k = 0; k <= n; ++k)
        for (int i = 0; i <= n; ++i) {
            float x = -width * 0.5f + width * float(i) / float(n);
            float z = -depth * 0.5f + depth * float(k) / float(n);
            // UVs are taken from the centred position, so (0, 0) falls in the middle of the plane
            // and half the values are negative.
            addVertex(m, {x, 0, z}, {0, 1, 0}, {x * uvPerUnit, z * uvPerUnit}, pc);
        }
    uint32_t row = uint32_t(n + 1);
    for (uint32_t k = 0; k < uint32_t(n); ++k)
        for (uint32_t i = 0; i < uint32_t(n); ++i) {
            uint32_t p00 = k * row + i, p10 = p00 + 1, p01 = p00 + row, p11 = p01 + 1;
            addTri(m, p00, p01, p11);
            addTri(m, p00, p11, p10);
        }
    m.computeBounds();
    // Holds because the loops above emit n rows of n cells, six indices each, along x within z.
    // Changing their order or the two triangles per cell would break it.
    m.gridCells = n;
    return m;
}

MeshData annulus(float innerRadius, float outerRadius, int segments, Color color) {
    MeshData m;
    PackedColor pc = packColor(color);
    segments = segmentsFor(std::max(3, segments), std::max(3, std::min(segments, 12)));
    for (int j = 0; j <= segments; ++j) {
        float a = 2 * kPi * float(j) / float(segments);
        float ca = std::cos(a), sa = std::sin(a);
        float u = float(j) / float(segments);
        // Inner and outer vertices alternate, so step j owns indices 2j and 2j + 1, and the next
        // step begins two further on.
        addVertex(m, {innerRadius * ca, 0, innerRadius * sa}, {0, 1, 0}, {u, 0}, pc);
        addVertex(m, {outerRadius * ca, 0, outerRadius * sa}, {0, 1, 0}, {u, 1}, pc);
    }
    for (uint32_t j = 0; j < uint32_t(segments); ++j) {
        uint32_t i0 = 2 * j, o0 = i0 + 1, i1 = i0 + 2, o1 = i0 + 3;
        addTri(m, i0, o1, o0);
        // With an inner radius of 0 the points i0 and i1 coincide, and one triangle per step
        // already fills the disc.
        if (innerRadius > 0) addTri(m, i0, i1, o1);
    }
    m.computeBounds();
    return m;
}

// Turns the profile into rings of vertices, splitting a ring in two at sharp points, then joins
// successive rings and adds the caps. Fewer than two points give an empty mesh.
MeshData lathe(const std::vector<LathePoint>& fullProfile, int segments, Color color, bool capEnds) {
    MeshData m;
    if (fullProfile.size() < 2) return m;
    // Far away (the tiny copies) every other smooth point of the profile goes too; the ends and
    // the creases stay, so the outline keeps its shape.
    std::vector<LathePoint> profile;
    if (detail() <= kTinyDetail) {
        // Seven smooth points, 0 to 6, shrink to 0, 2, 4 and 6. First and last are kept, so at
        // least two points remain and n - 1 below stays positive.
        for (size_t k = 0; k < fullProfile.size(); ++k)
            if (k == 0 || k + 1 == fullProfile.size() || fullProfile[k].sharp || k % 2 == 0) profile.push_back(fullProfile[k]);
    } else {
        profile = fullProfile;
    }
    PackedColor pc = packColor(color);
    segments = segmentsFor(std::max(3, segments), std::max(3, std::min(segments, 10)));
    size_t n = profile.size();
    // Normal of each profile segment in the (radius, y) plane, pointing to the surface's outside.
    std::vector<Vec2> segN(n - 1);
    std::vector<float> len(n, 0);
    for (size_t k = 0; k + 1 < n; ++k) {
        float dr = profile[k + 1].radius - profile[k].radius, dy = profile[k + 1].y - profile[k].y;
        float l = std::sqrt(dr * dr + dy * dy);
        // The direction (dr, dy) turned to its right: a profile going straight up gives (1, 0),
        // away from the axis, and one going down faces the axis, as an inner wall needs. Repeated
        // points have no direction and borrow the previous normal.
        segN[k] = l > 1e-8f ? Vec2{dy / l, -dr / l} : (k > 0 ? segN[k - 1] : Vec2{1, 0});
        len[k + 1] = len[k] + l;
    }
    // Replaced by 1 when all points coincide, to avoid dividing zero by zero. v follows the length
    // along the profile, so unevenly spaced points do not stretch a texture.
    float total = len[n - 1] > 0 ? len[n - 1] : 1;
    struct Ring {
        float r, y, v;
        Vec2 n;
    };
    std::vector<Ring> rings;
    for (size_t k = 0; k < n; ++k) {
        const LathePoint& p = profile[k];
        float v = len[k] / total;
        if (k == 0) {
            rings.push_back({p.radius, p.y, v, segN[0]});
        } else if (k == n - 1) {
            rings.push_back({p.radius, p.y, v, segN[k - 1]});
        } else if (p.sharp) {
            // Two rings at the same place with different normals give a hard crease; a smooth
            // point shares one averaged normal.
            rings.push_back({p.radius, p.y, v, segN[k - 1]});
            rings.push_back({p.radius, p.y, v, segN[k]});
        } else {
            Vec2 s = segN[k - 1] + segN[k];
            float l = s.length();
            // If the neighbouring normals cancel, where the profile doubles back, the next
            // segment's normal is used.
            rings.push_back({p.radius, p.y, v, l > 1e-6f ? s * (1 / l) : segN[k]});
        }
    }
    std::vector<uint32_t> ringStart;
    for (const Ring& rg : rings) {
        ringStart.push_back(uint32_t(m.vertices.size()));
        for (int j = 0; j <= segments; ++j) {
            float a = 2 * kPi * float(j) / float(segments);
            float ca = std::cos(a), sa = std::sin(a);
            Vec3 nrm = safeNormal({rg.n.x * ca, rg.n.y, rg.n.x * sa});
            addVertex(m, {rg.r * ca, rg.y, rg.r * sa}, nrm, {float(j) / float(segments), rg.v}, pc);
        }
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        // Two rings at one point (a sharp corner) make no surface.
        if (rings[i].r == rings[i + 1].r && rings[i].y == rings[i + 1].y) continue;
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            uint32_t a = ringStart[i] + j, b = a + 1, d = ringStart[i + 1] + j, c = d + 1;
            // On the axis a ring shrinks to a point, so the triangle with two corners on that ring
            // is skipped and the band becomes a fan.
            if (rings[i].r > 1e-7f) addTri(m, a, c, b);
            if (rings[i + 1].r > 1e-7f) addTri(m, a, d, c);
        }
    }
    // The cap has its own rim vertices, since their normals point along y while those of the side
    // point outward.
    auto cap = [&](const LathePoint& p, bool top) {
        uint32_t centre = uint32_t(m.vertices.size());
        Vec3 nrm{0, top ? 1.0f : -1.0f, 0};
        addVertex(m, {0, p.y, 0}, nrm, {0.5f, 0.5f}, pc);
        for (int j = 0; j <= segments; ++j) {
            float a = 2 * kPi * float(j) / float(segments);
            float ca = std::cos(a), sa = std::sin(a);
            addVertex(m, {p.radius * ca, p.y, p.radius * sa}, nrm, {0.5f + 0.5f * ca, 0.5f + 0.5f * sa}, pc);
        }
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            uint32_t p0 = centre + 1 + j, p1 = p0 + 1;
            if (top)
                addTri(m, centre, p1, p0);
            else
                addTri(m, centre, p0, p1);
        }
    };
    // The cap faces away from the neighbouring profile point: down when the profile rises from its
    // first point, up when it falls. At equal heights the first cap faces down and the last one
    // up.
    if (capEnds && profile.front().radius > 1e-7f) cap(profile.front(), profile[1].y < profile[0].y);
    if (capEnds && profile.back().radius > 1e-7f) cap(profile.back(), profile[n - 1].y >= profile[n - 2].y);
    m.computeBounds();
    return m;
}

std::vector<Vec2> starOutline(float outer, float inner) {
    std::vector<Vec2> s;
    for (int i = 0; i < 10; ++i) {
        // Starts at 90 degrees and advances 36 degrees per point, so even points are the tips and
        // odd ones the notches between them.
        float a = 0.5f * kPi + kPi * float(i) / 5.0f;
        float r = (i % 2 == 0) ? outer : inner;
        s.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return s;
}

// Cuts off one convex corner at a time as long as no other remaining point lies in its triangle. A
// simple polygon of n points gives n - 2 triangles: the ten-point star gives 8, beginning with 9,
// 0, 1. Fewer than three points give nothing.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& pts) {
    std::vector<uint32_t> out;
    size_t n = pts.size();
    if (n < 3) return out;
    std::vector<uint32_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(i);
    // Twice the signed area of the triangle, positive for a left turn; hence the need for
    // counter-clockwise input.
    auto crossZ = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        // Points exactly on an edge count as inside and block the ear.
        return crossZ(a, b, p) >= 0 && crossZ(b, c, p) >= 0 && crossZ(c, a, p) >= 0;
    };
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            // The threshold also passes over corners on a straight line, which would give
            // triangles without area.
            if (crossZ(a, b, c) <= 1e-9f) continue;  // reflex corner
            bool ear = true;
            for (uint32_t k : idx) {
                if (k == ia || k == ib || k == ic) continue;
                if (inside(pts[k], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            // The neighbours of the removed corner have changed, so the search restarts on the
            // shortened list.
            break;
        }
        if (!clipped) break;  // not simple: give what was found
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

MeshData extrude(const std::vector<Vec2>& outline, float depth, float bevel, int bevelSegments, Color color) {
    MeshData m;
    size_t n = outline.size();
    if (n < 3) return m;
    PackedColor pc = packColor(color);
    float hd = depth * 0.5f;
    // The front and back bevels share the depth, so half of it is the most each can take.
    bevel = std::max(0.0f, std::min(bevel, hd));
    std::vector<Vec2> edgeN(n);
    for (size_t k = 0; k < n; ++k) {
        Vec2 d = outline[(k + 1) % n] - outline[k];
        float l = d.length();
        // Each edge direction turned to its right, which is outward for a counter-clockwise
        // outline.
        edgeN[k] = l > 1e-8f ? Vec2{d.y / l, -d.x / l} : Vec2{0, 0};
    }
    // Computed once from the outline and reused for both end faces. This works with the inset
    // points too, as they keep the same count and order.
    std::vector<uint32_t> tris = triangulate(outline);

    if (bevel <= 0) {
        for (size_t k = 0; k < n; ++k) {
            Vec2 p0 = outline[k], p1 = outline[(k + 1) % n];
            Vec3 nrm{edgeN[k].x, edgeN[k].y, 0};
            // Each side wall owns four vertices, so corners of the outline stay hard when there is
            // no bevel.
            uint32_t base = uint32_t(m.vertices.size());
            addVertex(m, {p0.x, p0.y, -hd}, nrm, {0, 0}, pc);
            addVertex(m, {p1.x, p1.y, -hd}, nrm, {1, 0}, pc);
            addVertex(m, {p1.x, p1.y, hd}, nrm, {1, 1}, pc);
            addVertex(m, {p0.x, p0.y, hd}, nrm, {0, 1}, pc);
            addTri(m, base, base + 1, base + 2);
            addTri(m, base, base + 2, base + 3);
        }
    }
    // Corner directions for the inset of the rounded edge (mitred, capped at twice the offset).
    std::vector<Vec2> miter(n);
    for (size_t k = 0; k < n; ++k) {
        Vec2 a = edgeN[(k + n - 1) % n], b = edgeN[k];
        Vec2 s = a + b;
        float l = s.length();
        Vec2 dir = l > 1e-6f ? s * (1 / l) : b;
        // The cosine of half the turn; dividing by it keeps the inset edges parallel at the full
        // offset. At a right angle it is 0.707, the miter is (1, 1), and a bevel of 0.1 moves
        // corner (1, 1) to (0.9, 0.9). The floor of 0.5 stops spikes at sharp tips.
        float c = dir.x * b.x + dir.y * b.y;
        miter[k] = dir * (1.0f / std::max(c, 0.5f));
    }
    std::vector<Vec2> inset(n);
    for (size_t k = 0; k < n; ++k) inset[k] = outline[k] - miter[k] * bevel;

    Vec2 lo = outline[0], hi = outline[0];
    for (Vec2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    auto uvOf = [&](Vec2 p) {
        // Maps the bounding box of the original outline to 0 to 1, so an inset face keeps its
        // place in the texture. The small minimum avoids division by zero.
        return Vec2{(p.x - lo.x) / std::max(1e-6f, hi.x - lo.x), (p.y - lo.y) / std::max(1e-6f, hi.y - lo.y)};
    };

    if (bevel > 0) {
        int s = segmentsFor(std::max(1, bevelSegments), 1);
        struct Ring {
            float off, z;
            float c, sn;  // weights of the outline normal and of z in the vertex normal
        };
        std::vector<Ring> rings;
        // Rings go from back to front: this arc starts at z = -hd, inset by the whole bevel, and
        // widens to the full outline; the next one mirrors it. The band between the two arcs is
        // the straight wall.
        for (int i = s; i >= 0; --i) {
            float th = 0.5f * kPi * float(i) / float(s);
            rings.push_back({bevel * (1 - std::cos(th)), -(hd - bevel) - bevel * std::sin(th), std::cos(th), -std::sin(th)});
        }
        for (int i = 0; i <= s; ++i) {
            float th = 0.5f * kPi * float(i) / float(s);
            rings.push_back({bevel * (1 - std::cos(th)), (hd - bevel) + bevel * std::sin(th), std::cos(th), std::sin(th)});
        }
        std::vector<uint32_t> start;
        for (size_t r = 0; r < rings.size(); ++r) {
            start.push_back(uint32_t(m.vertices.size()));
            // The first corner is repeated at k == n so that u can reach 1 at the seam.
            for (size_t k = 0; k <= n; ++k) {
                size_t kk = k % n;
                Vec2 p = outline[kk] - miter[kk] * rings[r].off;
                Vec2 mn = miter[kk];
                float ml = mn.length();
                if (ml > 1e-6f) mn = mn * (1 / ml);
                // One normal per corner, shared by the walls on both sides, makes a bevelled shape
                // shade smoothly around its outline.
                Vec3 nrm = safeNormal({mn.x * rings[r].c, mn.y * rings[r].c, rings[r].sn});
                addVertex(m, {p.x, p.y, rings[r].z}, nrm, {float(k) / float(n), float(r) / float(rings.size() - 1)}, pc);
            }
        }
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            // When the bevel takes the whole half depth, the two middle rings coincide and the
            // straight wall vanishes.
            if (rings[r].z == rings[r + 1].z && rings[r].off == rings[r + 1].off) continue;
            for (uint32_t k = 0; k < uint32_t(n); ++k) {
                uint32_t a = start[r] + k, b = a + 1, d = start[r + 1] + k, c = d + 1;
                addTri(m, a, b, c);
                addTri(m, a, c, d);
            }
        }
    }
    // The end faces must use the points where the outermost bevel rings stop, or a gap would open
    // between them.
    const std::vector<Vec2>& capPts = bevel > 0 ? inset : outline;
    for (int side = 0; side < 2; ++side) {
        float z = side == 0 ? hd : -hd;
        Vec3 nrm{0, 0, side == 0 ? 1.0f : -1.0f};
        uint32_t base = uint32_t(m.vertices.size());
        for (size_t k = 0; k < n; ++k) addVertex(m, {capPts[k].x, capPts[k].y, z}, nrm, uvOf(capPts[k]), pc);
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            if (side == 0)
                addTri(m, base + tris[t], base + tris[t + 1], base + tris[t + 2]);
            else
                addTri(m, base + tris[t], base + tris[t + 2], base + tris[t + 1]);
        }
    }
    m.computeBounds();
    return m;
}

}  // namespace geom
