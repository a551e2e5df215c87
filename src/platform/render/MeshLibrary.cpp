// The game's props, made by code: ring, targets, pad, marker, floors, platform and primitives.
// Targets and props stand on y = 0 and face the camera along -z.

#include <cmath>
#include <functional>
#include <utility>

#include "platform/render/detail/MeshLibrary.h"

namespace render::detail {
namespace {

Mat4 at(Vec3 t, Vec3 eulerDeg = {}, Vec3 s = {1, 1, 1}) { return Mat4::trs(t, Quat::euler(eulerDeg), s); }

// Glass meshes use the vertex alpha as "this is glass"; 0 marks painted parts (labels, caps).
const Color kGlass{1, 1, 1, 1};
Color painted(uint32_t rgb) { return srgb(rgb, 0.0f); }

// A smooth radius-over-height curve through control points (Catmull-Rom), for turned shapes.
struct Curve {
    // Must not be empty, and y must rise strictly: two neighbours at one height would make the
    // division for t a division by zero.
    std::vector<std::pair<float, float>> pts;  // (y, radius), y rising
    // Below the first or above the last point the end radius holds. In between, the segment around
    // y is found and its two radii are blended with one neighbour on each side. The formula treats
    // the points as evenly spaced, whatever their heights. On pinCurve, y = 0.35 lies midway
    // between 0.25 and 0.45, so t = 0.5 and the radii 0.155, 0.215, 0.24 and 0.212 give 0.233.
    float operator()(float y) const {
        if (y <= pts.front().first) return pts.front().second;
        if (y >= pts.back().first) return pts.back().second;
        size_t i = 0;
        while (i + 2 < pts.size() && pts[i + 1].first < y) ++i;
        // Clamps the index, so the first segment repeats its start point as the missing neighbour
        // and the last one repeats its end point.
        auto p = [&](long k) { return pts[size_t(std::max(0L, std::min(long(pts.size()) - 1, k)))]; };
        auto [y1, r1] = p(long(i));
        auto [y2, r2] = p(long(i) + 1);
        float r0 = p(long(i) - 1).second, r3 = p(long(i) + 2).second;
        float t = (y - y1) / (y2 - y1);
        float t2 = t * t, t3 = t2 * t;
        return 0.5f * (2 * r1 + (-r0 + r2) * t + (2 * r0 - 5 * r1 + 4 * r2 - r3) * t2 + (-r0 + 3 * r1 - 3 * r2 + r3) * t3);
    }
    // Gives steps + 1 evenly spaced points with both ends included, so steps must be above zero.
    // Note the swap: pts holds (y, radius), a LathePoint takes radius first. A positive grow
    // widens the profile, so that a label made from the same curve lies just outside the body.
    std::vector<LathePoint> sample(float y0, float y1, int steps, float grow = 0) const {
        std::vector<LathePoint> out;
        for (int i = 0; i <= steps; ++i) {
            float y = y0 + (y1 - y0) * float(i) / float(steps);
            out.push_back({(*this)(y) + grow, y});
        }
        return out;
    }
};

// Even right in front of the camera a segment spans a few pixels; more would only cost triangles.
MeshData ring() { return geom::torus(0.9f, 0.12f, 48, 16); }

// The profile runs from the axis at the bottom, up the outside and back to the axis at the top, so
// both ends are closed. It starts at height 0.06 while the foot touches 0, which leaves the bottom
// hollowed.
MeshData wineBottle() {
    std::vector<LathePoint> p = {{0, 0.06f},       {0.18f, 0.04f},  {0.31f, 0.0f},   {0.352f, 0.016f},
                                 {0.365f, 0.06f},  {0.365f, 0.8f},  {0.35f, 0.92f},  {0.3f, 1.02f},
                                 {0.23f, 1.1f},    {0.18f, 1.19f},  {0.162f, 1.3f},  {0.158f, 1.52f},
                                 {0.18f, 1.54f, true}, {0.182f, 1.58f}, {0.166f, 1.6f}, {0, 1.6f}};
    MeshData m = geom::lathe(p, 40, kGlass);
    // Foil over the mouth.
    std::vector<LathePoint> foil = {{0.164f, 1.46f}, {0.163f, 1.52f}, {0.186f, 1.54f, true},
                                    {0.188f, 1.582f}, {0.171f, 1.606f}, {0, 1.606f}};
    // The foil's radii are about 0.005 larger than the glass at the same heights, which keeps it
    // in front of the neck.
    m.append(geom::lathe(foil, 40, painted(0xD9A93A), false));
    return m;
}

MeshData beerBottle() {
    std::vector<LathePoint> p = {{0, 0.04f},      {0.22f, 0.03f},  {0.3f, 0.0f},     {0.33f, 0.022f},
                                 {0.34f, 0.07f},  {0.34f, 0.62f},  {0.322f, 0.7f},   {0.255f, 0.8f},
                                 {0.195f, 0.9f},  {0.168f, 1.0f},  {0.162f, 1.08f},  {0.176f, 1.1f, true},
                                 {0.176f, 1.14f}, {0.16f, 1.155f}, {0, 1.155f}};
    MeshData m = geom::lathe(p, 36, kGlass);
    // Crown cap, label band with a stripe, and a small neck label.
    std::vector<LathePoint> cap = {{0.182f, 1.095f}, {0.185f, 1.16f}, {0.16f, 1.178f}, {0, 1.178f}};
    m.append(geom::lathe(cap, 36, painted(0xE8B93A), false));
    // The radii step outwards, 0.34 for the glass, 0.347 for the label and 0.349 for the stripe,
    // so each layer shows over the one below.
    m.append(geom::cylinder(0.347f, 0.34f, 36, false, painted(0xF6EBD2)), at({0, 0.35f, 0}));
    m.append(geom::cylinder(0.349f, 0.1f, 36, false, painted(0xC8202F)), at({0, 0.35f, 0}));
    // Follows the neck part of the profile above with its own points. Changing the neck there
    // means changing it here too, or the label sinks in or floats.
    Curve neck{{{0.86f, 0.227f}, {0.9f, 0.195f}, {0.95f, 0.18f}, {1.0f, 0.168f}}};
    m.append(geom::lathe(neck.sample(0.88f, 0.98f, 4, 0.004f), 36, painted(0xF6EBD2), false));
    return m;
}

// Shared by the pin's body and its stripes, so reshaping the curve moves both together.
Curve pinCurve() {
    return Curve{{{0.0f, 0.12f},
                  {0.06f, 0.155f},
                  {0.25f, 0.215f},
                  {0.45f, 0.24f},
                  {0.65f, 0.212f},
                  {0.84f, 0.135f},
                  {0.95f, 0.103f},
                  {1.03f, 0.1f},
                  {1.14f, 0.125f},
                  {1.24f, 0.135f},
                  {1.3f, 0.125f}}};
}

MeshData bowlingPin() {
    Curve c = pinCurve();
    // The flat base ends at radius 0.12, the radius at which the curve starts.
    std::vector<LathePoint> p = {{0, 0}, {0.12f, 0, true}};
    for (LathePoint q : c.sample(0.0f, 1.3f, geom::segmentsFor(36, 12))) p.push_back(q);
    float r1 = c(1.3f);
    // Closes the top with a quarter ellipse, 0.125 wide and 0.12 high. It starts at 1 because step
    // 0 would repeat the curve's last point. Step 4 is 45 degrees and gives radius 0.088 at height
    // 1.385; step 8 reaches the axis at 1.42.
    for (int i = 1; i <= 8; ++i) {
        float t = 0.5f * kPi * float(i) / 8.0f;
        p.push_back({r1 * std::cos(t), 1.3f + 0.12f * std::sin(t)});
    }
    MeshData m = geom::lathe(p, 32, {1, 1, 1, 1});
    Color red = srgb(0xD7263D);
    // Both stripes are cut from the body's own curve and widened by 0.003, so they hug the neck
    // without sharing its surface.
    m.append(geom::lathe(c.sample(0.93f, 0.975f, 3, 0.003f), 32, red, false));
    m.append(geom::lathe(c.sample(1.01f, 1.055f, 3, 0.003f), 32, red, false));
    return m;
}

MeshData bucket() {
    // The outer wall's radius as a straight line, from 0.95 at height 0.04 to 1.25 at height 1.
    auto wall = [](float y) { return 0.95f + 0.3f * (y - 0.04f) / 0.96f; };
    std::vector<LathePoint> p = {{0, 0}, {0.93f, 0, true}, {0.95f, 0.035f}};
    // Each ridge is three points: on the wall, 0.022 outside it, and on the wall again. For 0.32
    // the middle radius is 1.0375 + 0.022 = 1.0595. The heights must keep rising to follow on from
    // the points before.
    for (float ridge : {0.32f, 0.68f}) {
        p.push_back({wall(ridge - 0.04f), ridge - 0.04f});
        p.push_back({wall(ridge) + 0.022f, ridge});
        p.push_back({wall(ridge + 0.04f), ridge + 0.04f});
    }
    std::vector<LathePoint> rim = {{1.25f, 0.98f},  {1.275f, 0.985f}, {1.295f, 1.005f}, {1.3f, 1.03f},
                                   {1.29f, 1.055f}, {1.265f, 1.066f}, {1.24f, 1.056f},  {1.228f, 1.03f},
                                   {1.224f, 0.995f}};
    // The order of the points matters: up the outside, over the rolled rim, then down the inside
    // to a floor 0.06 above the base. One profile thus gives the wall its thickness and a visible
    // inside.
    p.insert(p.end(), rim.begin(), rim.end());
    p.push_back({1.215f, 0.97f});
    p.push_back({0.93f, 0.075f});
    p.push_back({0.9f, 0.06f, true});
    p.push_back({0, 0.06f});
    MeshData m = geom::lathe(p, 48, {1, 1, 1, 1});
    // The handle rests leaning back, out of the ring's way.
    m.append(geom::torus(1.285f, 0.024f, 40, 10, {1, 1, 1, 1}, 180), at({0, 1.0f, 0}, {-25, 0, 0}));
    // A knob on each side, close to the handle's radius of 1.285 and at the height of its centre.
    for (float side : {-1.0f, 1.0f}) m.append(geom::sphere(0.05f, 12, 8), at({side * 1.27f, 1.0f, 0}));
    return m;
}

// Alternates tips and notches, counter-clockwise from straight up. With five points the step is 36
// degrees: i = 0 is the tip at (0, outer), i = 1 the notch at 126 degrees, and so on for ten
// corners.
std::vector<Vec2> starOutline(float outer, float inner, int points = 5) {
    std::vector<Vec2> s;
    for (int i = 0; i < points * 2; ++i) {
        float a = 0.5f * kPi + kPi * float(i) / float(points);
        float r = (i % 2 == 0) ? outer : inner;
        s.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return s;
}

MeshData pad() {
    std::vector<LathePoint> p = {{0, 0},       {1.25f, 0, true}, {1.3f, 0.04f}, {1.3f, 0.17f},
                                 {1.28f, 0.23f}, {1.22f, 0.265f}, {1.1f, 0.27f, true}, {0, 0.27f}};
    MeshData m = geom::lathe(p, 56, srgb(0xFF5B4F));
    // Painted rings on the top, as on a launch mark.
    m.append(geom::annulus(1.1f, 1.17f, 56), at({0, 0.272f, 0}), {1, 1, 1, 1});
    // An inner radius of 0 makes a full disc. It lies 0.002 above the pad's flat top at 0.27, so
    // that the two surfaces don't flicker into each other.
    m.append(geom::annulus(0.0f, 0.22f, 32), at({0, 0.272f, 0}), {1, 1, 1, 1});
    return m;
}

MeshData marker() {
    MeshData m;
    m.append(geom::annulus(0.4f, 0.55f, 48), Mat4::identity(), {1, 1, 1, 1});
    m.append(geom::annulus(0.0f, 0.12f, 24), Mat4::identity(), {1, 1, 1, 1});
    // Outlined in the x-y plane with its tip at y = -0.95. The -90 degree turn about x sends y to
    // -z, so on the ground the arrow points along +z, beyond the ring's outer radius of 0.55.
    std::vector<Vec2> arrow = {{-0.2f, -0.62f}, {0.0f, -0.95f}, {0.2f, -0.62f}};
    m.append(geom::extrude(arrow, 0.02f), at({0, 0.01f, 0}, {-90, 0, 0}), {1, 1, 1, 1});
    return m;
}

MeshData platform() {
    std::vector<LathePoint> base = {{0, 0},         {1.55f, 0, true}, {1.6f, 0.04f}, {1.6f, 0.22f},
                                    {1.57f, 0.27f}, {1.5f, 0.29f, true}, {0, 0.29f}};
    MeshData m = geom::lathe(base, 56, srgb(0x7C4DFF));
    // Starts at 0.29, the height where the base ends, so changing one drum's height means shifting
    // the other and the star.
    std::vector<LathePoint> top = {{0, 0.29f},      {1.22f, 0.29f, true}, {1.25f, 0.32f}, {1.25f, 0.43f},
                                   {1.22f, 0.47f}, {1.15f, 0.48f, true}, {0, 0.48f}};
    m.append(geom::lathe(top, 56, srgb(0xFFC83D)));
    m.append(geom::extrude(starOutline(0.8f, 0.36f), 0.02f), at({0, 0.49f, 0}, {-90, 0, 0}), {1, 1, 1, 1});
    return m;
}

// Fine enough that the per-vertex sheen follows the view smoothly.
MeshData floorPlane() { return geom::plane(80, 160, 48, 1); }

MeshData wall() {
    MeshData m;
    // A darker dado below a white rail: the tint colours the wall, the shades stay.
    m.append(geom::plane(80, 28.8f, 8, 1), at({0, 15.6f, 0}, {-90, 0, 0}), {1, 1, 1, 1});
    // A centre at 0.55 with a height of 1.1 brings the dado down to the floor. The turn about x
    // stands the flat plane up so that it faces -z.
    m.append(geom::plane(80, 1.1f, 8, 1), at({0, 0.55f, 0}, {-90, 0, 0}), srgb(0xC9C2B8));
    // The rail and the skirting below are moved towards -z by half their depth, so their backs lie
    // on the wall's plane and their bodies stand out from it.
    m.append(geom::roundedBox({80, 0.12f, 0.08f}, 0.03f, 2), at({0, 1.18f, -0.04f}), srgb(0xFFFFFF));
    m.append(geom::roundedBox({80, 0.16f, 0.06f}, 0.02f, 1), at({0, 0.08f, -0.03f}), srgb(0xFFFFFF));
    return m;
}

MeshData board() {
    MeshData m;
    // Raised by half its 0.25 thickness to rest on y = 0.
    m.append(geom::roundedBox({7, 0.25f, 5.5f}, 0.05f, 2), at({0, 0.125f, 0}));
    return m;
}

// The same unit square as "plane", but upright and facing -z.
MeshData quad() {
    MeshData m;
    m.append(geom::plane(1, 1, 1, 1), at({}, {-90, 0, 0}));
    return m;
}

struct Builder {
    const char* name;
    std::function<MeshData()> make;
};

// Stores functions, not finished meshes: nothing is built until a name is asked for, and a name
// can be built again under another detail setting. The order here is also the order of
// meshLibraryNames().
const std::vector<Builder>& builders() {
    static const std::vector<Builder> list = [] {
        std::vector<Builder> b = {
            {"torus", ring},
            {"bottle", wineBottle},
            {"beer", beerBottle},
            {"pin", bowlingPin},
            {"bucket", bucket},
            {"pad", pad},
            {"marker", marker},
            {"floor", floorPlane},
            {"wall", wall},
            {"board", board},
            {"platform", platform},
            {"box", [] { return geom::box({1, 1, 1}); }},
            {"sphere", [] { return geom::sphere(0.5f, 32, 20); }},
            {"cylinder", [] { return geom::cylinder(0.5f, 1, 32); }},
            {"cone", [] { return geom::cone(0.5f, 1, 32); }},
            {"plane", [] { return geom::plane(1, 1, 1, 1); }},
            {"quad", quad},
            {"disc", [] { return geom::annulus(0, 0.5f, 40); }},
        };
        static const char* toys[] = {"toyA", "toyB", "toyC", "toyD", "toyE", "toyF",
                                     "toyG", "toyH", "toyI", "toyJ", "toyK"};
        // The bound must match the length of toys. The index is captured by value because the
        // function runs long after the loop has ended, and buildToy() picks the shape by it.
        for (int i = 0; i < 11; ++i)
            b.push_back({toys[i], [i] {
                             MeshData m;
                             buildToy(i, m);
                             return m;
                         }});
        return b;
    }();
    return list;
}

}  // namespace

const std::vector<std::string>& meshLibraryNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Builder& b : builders()) n.push_back(b.name);
        return n;
    }();
    return names;
}

// Searches the list in order, so the first of two equal names would win. For an unknown name, out
// is left as it was.
bool buildLibraryMesh(std::string_view name, MeshData& out) {
    for (const Builder& b : builders())
        if (name == b.name) {
            out = b.make();
            // Done here for the whole mesh, after the maker has appended its last part.
            out.computeBounds();
            return true;
        }
    return false;
}

}  // namespace render::detail
