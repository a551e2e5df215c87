// The eleven collectible toys, each put together from primitives with its own vertex colours.
// All stand on y = 0, about 1.1 units tall, and show their front to the camera (-z).

#include <cmath>

#include "platform/render/detail/MeshLibrary.h"

namespace render::detail {
namespace {

Mat4 at(Vec3 t, Vec3 eulerDeg = {}, Vec3 s = {1, 1, 1}) { return Mat4::trs(t, Quat::euler(eulerDeg), s); }
// Turned about x first, then about z (the reverse of the Euler order).
Mat4 xThenZ(Vec3 t, float xDeg, float zDeg, Vec3 s = {1, 1, 1}) {
    // The rightmost matrix acts first: scale, turn about x, turn about z, then move. Rings need
    // this order, as they are stood up about x before being spun or tilted about z.
    return Mat4::translation(t) * Mat4::rotation(Quat::euler({0, 0, zDeg})) * Mat4::rotation(Quat::euler({xDeg, 0, 0})) *
           Mat4::scaling(s);
}

const Color kBlack = srgb(0x1E1B22);
const Color kWhite = srgb(0xFFFFFF);

// A shiny eye: dark ball with a small white glint.
void eye(MeshData& m, Vec3 p, float r) {
    // The glint sits towards +x, up and forward, 0.88 r from the centre with a radius of 0.35 r,
    // so it reaches 1.23 r and shows outside the ball. The offset is the same for left and right
    // eyes, as if lit from one side.
    m.append(geom::sphere(r, 14, 10), at(p), kBlack);
    m.append(geom::sphere(r * 0.35f, 8, 6), at(p + Vec3{r * 0.3f, r * 0.35f, -r * 0.75f}), kWhite);
}

// Parts overlap and nothing is cut away: the body ends at y = 0.716 and the head begins at 0.61,
// so the joint is hidden. The feet carry the toy, reaching down to 0.1 - 0.12 * 0.8 = 0.004.
MeshData teddy() {
    MeshData m;
    Color fur = srgb(0xA86B3C), light = srgb(0xE8BE8A), dark = srgb(0x3B2416), bow = srgb(0xE8334A);
    m.append(geom::sphere(0.3f, 24, 16), at({0, 0.38f, 0}, {}, {1, 1.12f, 0.9f}), fur);
    m.append(geom::sphere(0.19f, 20, 14), at({0, 0.36f, -0.17f}, {}, {1, 1.1f, 0.55f}), light);
    m.append(geom::sphere(0.25f, 24, 16), at({0, 0.86f, 0}), fur);
    for (float s : {-1.0f, 1.0f}) {
        m.append(geom::sphere(0.09f, 16, 10), at({s * 0.19f, 1.06f, 0.02f}), fur);
        m.append(geom::sphere(0.05f, 12, 8), at({s * 0.19f, 1.06f, -0.045f}, {}, {1, 1, 0.5f}), light);
        // Mirroring left to right flips turns about y and z, so those angles are multiplied by s
        // just as the x position is; a turn about x would keep its sign.
        m.append(geom::sphere(0.1f, 16, 12), at({s * 0.3f, 0.5f, -0.04f}, {0, 0, s * 35}, {1, 1.7f, 1}), fur);
        m.append(geom::sphere(0.12f, 16, 12), at({s * 0.16f, 0.1f, -0.1f}, {}, {1, 0.8f, 1.35f}), fur);
        m.append(geom::sphere(0.07f, 12, 8), at({s * 0.16f, 0.1f, -0.25f}, {}, {1, 1, 0.3f}), light);
        eye(m, {s * 0.09f, 0.93f, -0.21f}, 0.032f);
        m.append(geom::sphere(0.07f, 12, 8), at({s * 0.075f, 0.66f, -0.2f}, {0, 0, s * 20}, {1.3f, 0.8f, 0.6f}), bow);
    }
    m.append(geom::sphere(0.1f, 16, 12), at({0, 0.82f, -0.21f}, {}, {1.1f, 0.8f, 0.8f}), light);
    m.append(geom::sphere(0.038f, 12, 8), at({0, 0.86f, -0.3f}, {}, {1.2f, 0.9f, 1}), dark);
    m.append(geom::sphere(0.035f, 10, 8), at({0, 0.66f, -0.23f}), bow);
    return m;
}

MeshData duck() {
    MeshData m;
    Color yellow = srgb(0xFFD21F), deep = srgb(0xF5B800), orange = srgb(0xFF7A1A);
    m.append(geom::sphere(0.36f, 28, 18), at({0, 0.3f, 0.05f}, {}, {1, 0.78f, 1.25f}), yellow);
    m.append(geom::sphere(0.14f, 16, 10), at({0, 0.44f, 0.44f}, {-35, 0, 0}, {1, 0.7f, 1.2f}), yellow);
    m.append(geom::sphere(0.23f, 24, 16), at({0, 0.72f, -0.2f}), yellow);
    m.append(geom::sphere(0.11f, 16, 10), at({0, 0.66f, -0.43f}, {}, {1.15f, 0.42f, 1.3f}), orange);
    for (float s : {-1.0f, 1.0f}) {
        m.append(geom::sphere(0.17f, 16, 12), at({s * 0.31f, 0.34f, 0.08f}, {0, s * 10, s * -15}, {0.4f, 0.65f, 1.15f}), deep);
        eye(m, {s * 0.1f, 0.8f, -0.37f}, 0.036f);
    }
    return m;
}

// A small round stand for the flat toys.
void stand(MeshData& m, Color c) {
    m.append(geom::lathe({{0, 0}, {0.26f, 0, true}, {0.27f, 0.04f}, {0.24f, 0.08f, true}, {0, 0.08f}}, 32), Mat4::identity(), c);
    m.append(geom::cylinder(0.05f, 0.26f, 16), at({0, 0.19f, 0}), c);
}

void smile(MeshData& m, Vec3 centre, float width) {
    // The x turn stands the ring upright and the z turn then spins it in its own plane, which sets
    // where the opening points. Tube thickness follows the width, so 0.06 gives 0.0108.
    m.append(geom::torus(width, width * 0.18f, 20, 8, kBlack, 140), xThenZ(centre, -90, -160));
}

MeshData star() {
    MeshData m;
    stand(m, srgb(0xE0A100));
    m.append(geom::extrude(geom::starOutline(0.5f, 0.22f), 0.2f, 0.07f, 3), at({0, 0.68f, 0}), srgb(0xFFC928));
    for (float s : {-1.0f, 1.0f}) eye(m, {s * 0.08f, 0.74f, -0.1f}, 0.035f);
    smile(m, {0, 0.66f, -0.104f}, 0.06f);
    return m;
}

MeshData heart() {
    MeshData m;
    stand(m, srgb(0xF2F2F5));
    std::vector<Vec2> h;
    // Takes 48 samples of a closed curve without repeating the first point at the end. x spans 16
    // * 0.028 = 0.448 to each side, and the tip half way round has y = (-13 - 5 + 2 - 1) * 0.028 =
    // -0.476. Raised by 0.72 it lies at 0.244, so the stand's post, which ends at 0.32, reaches
    // into the heart.
    for (int i = 0; i < 48; ++i) {
        float t = -2 * kPi * float(i) / 48.0f;  // clockwise parameter: counter-clockwise outline
        // The base is negative for about half the points; pow still gives a real result because
        // the exponent is a whole number.
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        h.push_back({x * 0.028f, y * 0.028f});
    }
    m.append(geom::extrude(h, 0.26f, 0.09f, 3), at({0, 0.72f, 0}), srgb(0xFF3B6B));
    m.append(geom::sphere(0.07f, 12, 8), at({-0.2f, 0.86f, -0.12f}, {}, {1, 0.7f, 0.3f}), srgb(0xFF9AB5));
    return m;
}

MeshData puzzleCube() {
    MeshData m;
    const float cell = 0.21f, gap = 0.012f;
    const Color faces[6] = {srgb(0xE8283A), srgb(0xFF8A1F), srgb(0xFFFFFF), srgb(0xFFD500), srgb(0x13A84A), srgb(0x1E5BFF)};
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    MeshData cube;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                Vec3 c{float(x) * cell, float(y) * cell, float(z) * cell};
                cube.append(geom::roundedBox({cell - gap, cell - gap, cell - gap}, 0.025f, 1), at(c), srgb(0x18161C));
                int idx[3] = {x, y, z};
                for (int f = 0; f < 6; ++f) {
                    Vec3 n = normals[f];
                    int axis = n.x != 0 ? 0 : (n.y != 0 ? 1 : 2);
                    float sign = axis == 0 ? n.x : (axis == 1 ? n.y : n.z);
                    // Only sides on the outside of the whole cube get a sticker: the corner (1, 1,
                    // 1) gets three, the core (0, 0, 0) none, 54 in all.
                    if (float(idx[axis]) != sign) continue;
                    Vec3 size{cell * 0.8f, cell * 0.8f, cell * 0.8f};
                    if (axis == 0) size.x = 0.01f;
                    if (axis == 1) size.y = 0.01f;
                    if (axis == 2) size.z = 0.01f;
                    cube.append(geom::roundedBox(size, 0.004f, 1), at(c + n * ((cell - gap) * 0.5f)), faces[f]);
                }
            }
    // The cube is built around the origin so that the turn spins it in place. Its lowest stickers
    // lie 0.21 + 0.099 + 0.005 = 0.314 below the centre, and the lift of 0.315 - 0.006 + 0.005 =
    // 0.314 puts them on y = 0.
    m.append(cube, at({0, 1.5f * cell - gap * 0.5f + 0.005f, 0}, {0, 30, 0}));
    return m;
}

MeshData rocket() {
    MeshData m;
    Color white = srgb(0xF4F6FA), red = srgb(0xEF3B36), blue = srgb(0x35B6FF), grey = srgb(0x8D96A3);
    std::vector<LathePoint> body = {{0.13f, 0.18f}, {0.19f, 0.26f}, {0.215f, 0.4f}, {0.21f, 0.58f}, {0.18f, 0.75f}};
    m.append(geom::lathe(body, 32, white, true), Mat4::identity());
    std::vector<LathePoint> nose = {{0.18f, 0.75f}, {0.14f, 0.87f}, {0.08f, 0.97f}, {0.03f, 1.03f}, {0, 1.05f}};
    m.append(geom::lathe(nose, 32, red, false), Mat4::identity());
    m.append(geom::lathe({{0, 0.08f}, {0.1f, 0.08f, true}, {0.135f, 0.19f}, {0, 0.19f}}, 24), Mat4::identity(), grey);
    std::vector<Vec2> fin = {{0, 0}, {0.2f, -0.04f}, {0.24f, -0.2f}, {0.02f, 0.26f}};
    for (int i = 0; i < 3; ++i) {
        float a = float(i) * 120.0f + 90.0f;
        // The fin is moved out from the axis first and then swung about y, which spaces the three
        // copies evenly at 90, 210 and 330 degrees.
        Mat4 t = Mat4::rotation(Quat::euler({0, a, 0})) * at({0.15f, 0.22f, 0});
        m.append(geom::extrude(fin, 0.04f, 0.012f, 2), t, red);
    }
    m.append(geom::sphere(0.085f, 18, 12), at({0, 0.5f, -0.19f}, {}, {1, 1, 0.45f}), blue);
    m.append(geom::torus(0.085f, 0.02f, 24, 8), at({0, 0.5f, -0.195f}, {-90, 0, 0}), grey);
    return m;
}

MeshData car() {
    MeshData m;
    Color red = srgb(0xF03A3A), glass = srgb(0xA7E3FF), black = srgb(0x25232A), grey = srgb(0xC9CED6),
          yellow = srgb(0xFFE066);
    m.append(geom::roundedBox({0.95f, 0.26f, 0.52f}, 0.08f, 3), at({0, 0.3f, 0}), red);
    m.append(geom::roundedBox({0.52f, 0.24f, 0.46f}, 0.08f, 3), at({-0.06f, 0.52f, 0}), red);
    // The windows are two boxes that poke out of the 0.52 by 0.46 cabin in one direction each:
    // this one by 0.005 on both sides, the next by 0.01 at front and back. A single box larger
    // both ways would cover the cabin's corners.
    m.append(geom::roundedBox({0.44f, 0.15f, 0.47f}, 0.03f, 1), at({-0.06f, 0.54f, 0}), glass);
    m.append(geom::roundedBox({0.54f, 0.15f, 0.4f}, 0.03f, 1), at({-0.06f, 0.54f, 0}), glass);
    for (float x : {-0.3f, 0.3f})
        for (float z : {-0.25f, 0.25f}) {
            // Cylinders are built along y, so 90 degrees about x lays the axle across the car. The
            // radius equals the centre's height, which puts the tyre on y = 0, and the hub is 0.01
            // longer so that it shows on both faces.
            m.append(geom::cylinder(0.14f, 0.1f, 24), at({x, 0.14f, z}, {90, 0, 0}), black);
            m.append(geom::cylinder(0.07f, 0.11f, 16), at({x, 0.14f, z}, {90, 0, 0}), grey);
        }
    for (float z : {-0.16f, 0.16f}) m.append(geom::sphere(0.05f, 12, 8), at({0.47f, 0.33f, z}, {}, {0.5f, 1, 1}), yellow);
    m.append(geom::roundedBox({0.06f, 0.06f, 0.5f}, 0.02f, 1), at({0.48f, 0.2f, 0}), grey);
    m.append(geom::roundedBox({0.06f, 0.06f, 0.5f}, 0.02f, 1), at({-0.48f, 0.2f, 0}), grey);
    // Seen from the front the car shows its side: turn it a little towards the camera.
    MeshData out;
    out.append(m, at({0, 0, 0}, {0, -25, 0}));
    return out;
}

MeshData ball() {
    MeshData m;
    const Color gores[6] = {srgb(0xFF3D3D), srgb(0xFFFFFF), srgb(0x2F80ED), srgb(0xFFD21F), srgb(0x27C46B), srgb(0xFFFFFF)};
    const float r = 0.4f;
    const int perGore = 8, rings = 20;
    // Each gore has its own vertices, because colour is stored per vertex: sharing those on a seam
    // would blend the two colours. A gore is 60 degrees wide with 21 rows of 9 vertices.
    for (int g = 0; g < 6; ++g) {
        MeshData part;
        for (int i = 0; i <= rings; ++i) {
            float phi = kPi * float(i) / float(rings);
            for (int j = 0; j <= perGore; ++j) {
                float th = 2 * kPi * (float(g) + float(j) / float(perGore)) / 6.0f;
                Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
                part.vertices.push_back({n * r, n, {float(j) / float(perGore), float(i) / float(rings)}, packColor(gores[g])});
            }
        }
        uint32_t row = perGore + 1;
        for (uint32_t i = 0; i < uint32_t(rings); ++i)
            for (uint32_t j = 0; j < uint32_t(perGore); ++j) {
                uint32_t a = i * row + j, b = a + 1, d = a + row, c = d + 1;
                // a and b meet in one point at the top pole, and c and d at the bottom one, so the
                // triangle that would have no area is left out there.
                if (i != 0) part.indices.insert(part.indices.end(), {a, b, d});
                if (i + 1 != uint32_t(rings)) part.indices.insert(part.indices.end(), {b, c, d});
            }
        m.append(part, at({0, r, 0}, {0, 0, 20}));
    }
    m.append(geom::sphere(0.075f, 16, 8), at({0, r, 0}, {0, 0, 20}) * at({0, r - 0.012f, 0}, {}, {1, 0.3f, 1}), srgb(0xFFFFFF));
    return m;
}

// Stacked from the ground with touching or overlapping parts: feet 0 to 0.22, body 0.22 to 0.64,
// neck 0.63 to 0.71, head 0.71 to 0.99, antenna 0.98 to 1.12. Changing one height means moving all
// that stands above it.
MeshData robot() {
    MeshData m;
    Color body = srgb(0x8EB1DA), dark = srgb(0x4B5B73), cyan = srgb(0x4DF2FF), red = srgb(0xFF4D4D),
          yellow = srgb(0xFFD23F), green = srgb(0x4BE37A);
    for (float s : {-1.0f, 1.0f}) {
        m.append(geom::roundedBox({0.14f, 0.22f, 0.2f}, 0.04f, 2), at({s * 0.12f, 0.11f, 0}), dark);
        m.append(geom::roundedBox({0.1f, 0.3f, 0.1f}, 0.04f, 2), at({s * 0.31f, 0.44f, 0}, {0, 0, s * 12}), dark);
        m.append(geom::sphere(0.065f, 12, 8), at({s * 0.34f, 0.27f, 0}), body);
        m.append(geom::sphere(0.052f, 14, 10), at({s * 0.085f, 0.88f, -0.15f}, {}, {1, 1, 0.5f}), cyan);
        m.append(geom::cylinder(0.04f, 0.05f, 12), at({s * 0.21f, 0.87f, 0}, {0, 0, 90}), dark);
    }
    m.append(geom::roundedBox({0.48f, 0.42f, 0.32f}, 0.06f, 2), at({0, 0.43f, 0}), body);
    m.append(geom::roundedBox({0.26f, 0.16f, 0.02f}, 0.02f, 1), at({0, 0.47f, -0.16f}), dark);
    const Color lights[3] = {red, yellow, green};
    for (int i = 0; i < 3; ++i)
        m.append(geom::sphere(0.025f, 10, 6), at({-0.07f + 0.07f * float(i), 0.47f, -0.172f}), lights[i]);
    m.append(geom::cylinder(0.06f, 0.08f, 16), at({0, 0.67f, 0}), dark);
    m.append(geom::roundedBox({0.38f, 0.28f, 0.3f}, 0.07f, 2), at({0, 0.85f, 0}), body);
    m.append(geom::roundedBox({0.16f, 0.03f, 0.02f}, 0.012f, 1), at({0, 0.77f, -0.15f}), dark);
    m.append(geom::cylinder(0.012f, 0.14f, 8), at({0, 1.05f, 0}), dark);
    m.append(geom::sphere(0.04f, 12, 8), at({0, 1.13f, 0}), red);
    return m;
}

MeshData cactus() {
    MeshData m;
    Color pot = srgb(0xD9733E), rim = srgb(0xE8895A), soil = srgb(0x5A3A22), green = srgb(0x3DB04B),
          flower = srgb(0xFF5FA8), spine = srgb(0xFFF6D5);
    m.append(geom::lathe({{0, 0}, {0.2f, 0, true}, {0.25f, 0.3f, true}, {0.235f, 0.3f, true}, {0, 0.3f}}, 32), Mat4::identity(), pot);
    m.append(geom::lathe({{0.24f, 0.27f}, {0.29f, 0.28f, true}, {0.29f, 0.37f, true}, {0.25f, 0.37f, true}, {0.24f, 0.33f}}, 32, rim, false), Mat4::identity());
    m.append(geom::annulus(0, 0.245f, 32), at({0, 0.34f, 0}), soil);
    // The column and arms are capsules: a cylinder with two half-spheres.
    auto capsule = [&](Vec3 base, float r, float len, Vec3 rot) {
        // base is the centre of the lower ball and len the distance to the upper one, so the full
        // length is len + 2 r: the trunk's top is at 0.34 + 0.58 + 0.13 = 1.05.
        Mat4 t = at(base, rot);
        m.append(geom::cylinder(r, len, 24, false), t * at({0, len * 0.5f, 0}), green);
        m.append(geom::sphere(r, 24, 12), t * at({0, len, 0}), green);
        m.append(geom::sphere(r, 24, 12), t, green);
    };
    capsule({0, 0.34f, 0}, 0.13f, 0.58f, {});
    capsule({-0.13f, 0.6f, 0}, 0.07f, 0.12f, {0, 0, 90});
    // Starts where the arm before it ends: 0.13 + 0.12 = 0.25 to the left. Equal radii make the
    // shared ball a round elbow.
    capsule({-0.25f, 0.6f, 0}, 0.07f, 0.16f, {});
    capsule({0.13f, 0.72f, 0}, 0.065f, 0.1f, {0, 0, -90});
    capsule({0.23f, 0.72f, 0}, 0.065f, 0.12f, {});
    for (int i = 0; i < 5; ++i) {
        float a = float(i) * 72.0f;
        m.append(geom::sphere(0.045f, 10, 8), at({0, 1.07f, 0}) * at({}, {0, a, 0}) * at({0.045f, 0.0f, 0}, {}, {1.2f, 0.6f, 0.8f}), flower);
    }
    m.append(geom::sphere(0.03f, 10, 8), at({0, 1.09f, 0}), srgb(0xFFE14D));
    for (int i = 0; i < 14; ++i) {
        // The angle is in radians here, as it goes to std::cos, whereas the petals' is in degrees.
        // 2.4 is about 137.5 degrees, so neighbouring spines do not line up.
        float a = float(i) * 2.4f, y = 0.45f + 0.045f * float(i);
        m.append(geom::sphere(0.012f, 6, 4), at({0.131f * std::cos(a), y, 0.131f * std::sin(a)}), spine);
    }
    return m;
}

MeshData gift() {
    MeshData m;
    Color box = srgb(0x3D7BFF), lid = srgb(0x2F6BEE), ribbon = srgb(0xFFD23F);
    m.append(geom::roundedBox({0.6f, 0.48f, 0.6f}, 0.03f, 2), at({0, 0.24f, 0}), box);
    m.append(geom::roundedBox({0.66f, 0.13f, 0.66f}, 0.03f, 2), at({0, 0.53f, 0}), lid);
    // The ribbons are 0.015 longer than the box, so they show by 0.0075 on each side; the pair on
    // the lid does the same with 0.675 against 0.66.
    m.append(geom::roundedBox({0.12f, 0.5f, 0.615f}, 0.01f, 1), at({0, 0.245f, 0}), ribbon);
    m.append(geom::roundedBox({0.615f, 0.5f, 0.12f}, 0.01f, 1), at({0, 0.245f, 0}), ribbon);
    m.append(geom::roundedBox({0.13f, 0.145f, 0.675f}, 0.01f, 1), at({0, 0.53f, 0}), ribbon);
    m.append(geom::roundedBox({0.675f, 0.145f, 0.13f}, 0.01f, 1), at({0, 0.53f, 0}), ribbon);
    for (float s : {-1.0f, 1.0f})
        m.append(geom::torus(0.11f, 0.035f, 24, 10), xThenZ({s * 0.1f, 0.68f, 0}, 90, s * 35, {1, 1, 0.7f}), ribbon);
    m.append(geom::sphere(0.055f, 14, 10), at({0, 0.62f, 0}), ribbon);
    MeshData out;
    out.append(m, at({}, {0, 20, 0}));
    return out;
}

}  // namespace

// The order of the cases is what callers' indices refer to. Any other index returns false and
// leaves out untouched. Bounds are computed last, from the finished mesh.
bool buildToy(int index, MeshData& out) {
    switch (index) {
    case 0: out = teddy(); break;
    case 1: out = duck(); break;
    case 2: out = star(); break;
    case 3: out = heart(); break;
    case 4: out = puzzleCube(); break;
    case 5: out = rocket(); break;
    case 6: out = car(); break;
    case 7: out = ball(); break;
    case 8: out = robot(); break;
    case 9: out = cactus(); break;
    case 10: out = gift(); break;
    default: return false;
    }
    out.computeBounds();
    return true;
}

}  // namespace render::detail
