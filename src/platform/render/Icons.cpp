// The UI's icons as distance functions over [-1, 1]² (y up, negative inside), baked once into the
// glyph atlas so they stay crisp at any size and share the text shader.

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"
#include "platform/render/Geometry.h"
#include "platform/render/detail/Icons.h"

namespace render::detail {
namespace {

using P = Vec2;
float dotp(P a, P b) { return a.x * b.x + a.y * b.y; }
float len(P a) { return std::sqrt(dotp(a, a)); }

float circle(P p, P c, float r) { return len(p - c) - r; }
// `r` is the middle of the band and `w` half its thickness: 0.6 and 0.13 cover radii 0.47 to 0.73.
float ring(P p, P c, float r, float w) { return std::fabs(len(p - c) - r) - w; }
// `half` includes the rounding: the box is shrunk by `r` and the distance then grown by `r`, so
// its sides stay at `half` while the corners become round. Outside, the first term gives the
// distance; inside, the negative second one does.
float box(P p, P c, P half, float r = 0) {
    P d{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    P o{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return len(o) + std::min(std::max(d.x, d.y), 0.0f) - r;
}
// A stroke of half width `w` with round ends. Clamping `h` to 0..1 keeps the nearest point between
// the ends, and the small lower limit avoids a division by zero when both ends coincide, which
// gives a circle.
float segment(P p, P a, P b, float w) {
    P pa = p - a, ba = b - a;
    float h = clampf(dotp(pa, ba) / std::max(1e-9f, dotp(ba, ba)), 0, 1);
    return len(pa - ba * h) - w;
}
// The round ends of neighbouring strokes overlap and so make round joints. With fewer than two
// points the result stays at 1e9, which is far outside.
float polyline(P p, std::initializer_list<P> pts, float w) {
    float d = 1e9f;
    const P* prev = nullptr;
    for (const P& q : pts) {
        if (prev) d = std::min(d, segment(p, *prev, q, w));
        prev = &q;
    }
    return d;
}
// Exact distance to a polygon (negative inside), by edge distance and crossing count.
float polygon(P p, const std::vector<P>& v) {
    // Needs at least one point. Distances stay squared until the return, so only one square root
    // is taken.
    float d = dotp(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * clampf(dotp(w, e) / std::max(1e-9f, dotp(e, e)), 0, 1);
        d = std::min(d, dotp(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // The sign flips when the edge crosses the horizontal line through the point on one side
        // of it. An odd number of flips means inside, for either winding order. Pairing >= with <
        // counts a shared corner for just one of its two edges.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// The minimum is negative where either shape is, the maximum where both are. sub() turns the
// second shape inside out first, so its inside is cut away. Signs stay right, but near the joins
// the value can differ from the true distance.
float uni(float a, float b) { return std::min(a, b); }
float sub(float a, float b) { return std::max(a, -b); }
float inter(float a, float b) { return std::max(a, b); }

// Samples a closed curve at 64 points and scales it into the icon square. At t = 0 the raw y is 13
// - 5 - 2 - 1 = 5, the notch, which lands at about 0.41; at t = pi it is -17, the tip, at about
// -0.78.
std::vector<P> heartPts() {
    std::vector<P> h;
    for (int i = 0; i < 64; ++i) {
        float t = 2 * kPi * float(i) / 64.0f;
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        h.push_back({x / 17.0f * 0.92f, (y + 2.5f) / 17.0f * 0.92f});
    }
    return h;
}

float speakerBody(P p) {
    static const std::vector<P> body = {{-0.85f, -0.28f}, {-0.45f, -0.28f}, {0.05f, -0.72f},
                                        {0.05f, 0.72f},   {-0.45f, 0.28f},  {-0.85f, 0.28f}};
    // Subtracting a small amount moves the edge outwards by it and rounds the corners. Other
    // polygon icons use the same trick.
    return polygon(p, body) - 0.04f;
}
float speakerWaves(P p) {
    P c{0.05f, 0};
    // Negative where |y| is less than 0.95 times the distance to the right of the centre. Of both
    // rings this keeps only the arcs facing right.
    float cone = std::fabs(p.y - c.y) - (p.x - c.x) * 0.95f;  // inside the wedge opening right
    float w = uni(ring(p, c, 0.4f, 0.075f), ring(p, c, 0.72f, 0.075f));
    return inter(w, cone);
}
float music(P p) {
    float heads = uni(circle(p, {-0.45f, -0.58f}, 0.24f), circle(p, {0.5f, -0.42f}, 0.24f));
    float stems = uni(segment(p, {-0.25f, -0.55f}, {-0.25f, 0.62f}, 0.065f), segment(p, {0.7f, -0.4f}, {0.7f, 0.78f}, 0.065f));
    // The beam slants from the lower left stem to the higher right one and covers both tops.
    float beam = polygon(p, {{-0.31f, 0.42f}, {0.76f, 0.58f}, {0.76f, 0.85f}, {-0.31f, 0.69f}});
    return uni(uni(heads, stems), beam);
}

float gear(P p) {
    float d = circle(p, {0, 0}, 0.6f);
    for (int k = 0; k < 8; ++k) {
        float a = float(k) * kPi / 4.0f, c = std::cos(a), s = std::sin(a);
        // Turns the sample point back by k times 45 degrees instead of turning the tooth, so one
        // box on the x axis serves for eight teeth. It starts at 0.52, inside the disc of 0.6,
        // which leaves no gap.
        P q{c * p.x + s * p.y, -s * p.x + c * p.y};
        d = uni(d, box(q, {0.72f, 0}, {0.2f, 0.15f}, 0.05f));
    }
    return sub(d, circle(p, {0, 0}, 0.27f));
}

float lockBody(P p) {
    float body = box(p, {0, -0.32f}, {0.66f, 0.52f}, 0.14f);
    // A round hole and a slot that overlap form the keyhole. The body's top edge is at y = 0.2,
    // which matters for the shackles placed on it.
    float hole = uni(circle(p, {0, -0.25f}, 0.13f), box(p, {0, -0.45f}, {0.055f, 0.17f}));
    return sub(body, hole);
}

float trophy(P p) {
    // Stretching y by 1.25 about the rim flattens the circle into a bowl 0.58 / 1.25 = 0.464 deep;
    // the cut at 0.82 then drops the half above the rim.
    P q{p.x, (p.y - 0.82f) * 1.25f};
    float cup = inter(circle(q, {0, 0}, 0.58f), p.y - 0.82f);
    cup = uni(cup, box(p, {0, 0.82f}, {0.6f, 0.07f}, 0.03f));
    float handles = uni(ring(p, {-0.55f, 0.52f}, 0.22f, 0.065f), ring(p, {0.55f, 0.52f}, 0.22f, 0.065f));
    handles = inter(handles, 0.45f - std::fabs(p.x));  // only the outer halves
    float stem = box(p, {0, -0.2f}, {0.09f, 0.3f});
    float base = uni(box(p, {0, -0.7f}, {0.48f, 0.13f}, 0.05f), box(p, {0, -0.48f}, {0.28f, 0.07f}, 0.03f));
    return uni(uni(cup, handles), uni(stem, base));
}

float refresh(P p) {
    float a = std::atan2(p.y, p.x);  // gap around 30..90 degrees
    float arc = ring(p, {0, 0}, 0.6f, 0.13f);
    // Angles from 0.35 to 1.45 radians, about 20 to 83 degrees, are pushed to a distance of at
    // least 0.2, so they count as outside and open the gap. The arrow head is added afterwards and
    // partly fills it.
    if (a > 0.35f && a < 1.45f) arc = std::max(arc, 0.2f);
    float head = polygon(p, {{0.3f, 0.55f}, {0.9f, 0.3f}, {0.85f, 0.95f}}) - 0.03f;
    return uni(arc, head);
}

// The function takes a point in icon units and returns a negative value inside the shape.
struct Icon {
    const char* name;
    std::function<float(P)> sdf;
};

// Built on the first call and kept. The order here is the order of the public name list, and if a
// name appeared twice bakeIcon() would take the later entry.
const std::vector<Icon>& icons() {
    static const std::vector<Icon> list = {
        {"arrow", [](P p) { return uni(segment(p, {-0.75f, 0}, {0.6f, 0}, 0.12f), polyline(p, {{0.15f, 0.55f}, {0.7f, 0}, {0.15f, -0.55f}}, 0.12f)); }},
        {"star", [](P p) { return polygon(p, geom::starOutline(0.92f, 0.4f)) - 0.05f; }},
        {"heart", [](P p) { return polygon(p, heartPts()) - 0.03f; }},
        {"lock", [](P p) {
             // The cut keeps the upper half of the ring. The legs run on from its ends down to y =
             // 0, below the body's top edge, so the parts join.
             float shackle = inter(ring(p, {0, 0.28f}, 0.36f, 0.11f), -(p.y - 0.28f));
             shackle = uni(shackle, uni(segment(p, {-0.36f, 0.28f}, {-0.36f, 0.0f}, 0.11f), segment(p, {0.36f, 0.28f}, {0.36f, 0.0f}, 0.11f)));
             return uni(lockBody(p), shackle);
         }},
        {"unlock", [](P p) {
             // The same arch as on the closed lock, moved 0.36 right and 0.14 up. The left leg is
             // short, while the right one still reaches down to y = 0.
             P c{0.36f, 0.42f};
             float shackle = inter(ring(p, c, 0.36f, 0.11f), -(p.y - c.y));
             shackle = uni(shackle, uni(segment(p, {0.0f, 0.42f}, {0.0f, 0.3f}, 0.11f), segment(p, {0.72f, 0.42f}, {0.72f, 0.0f}, 0.11f)));
             return uni(lockBody(p), shackle);
         }},
        {"speaker", [](P p) { return uni(speakerBody(p), speakerWaves(p)); }},
        {"speaker_off", [](P p) {
             float x = uni(segment(p, {0.35f, -0.32f}, {0.85f, 0.32f}, 0.09f), segment(p, {0.35f, 0.32f}, {0.85f, -0.32f}, 0.09f));
             return uni(speakerBody(p), x);
         }},
        {"sound", [](P p) { return uni(speakerBody(p), speakerWaves(p)); }},
        {"mute", [](P p) {
             float x = uni(segment(p, {0.35f, -0.32f}, {0.85f, 0.32f}, 0.09f), segment(p, {0.35f, 0.32f}, {0.85f, -0.32f}, 0.09f));
             return uni(speakerBody(p), x);
         }},
        {"ring", [](P p) { return ring(p, {0, 0}, 0.64f, 0.22f); }},
        {"wind", [](P p) {
             // Three gusts; two end in a curl.
             float a = uni(segment(p, {-0.9f, 0.45f}, {0.35f, 0.45f}, 0.08f), inter(ring(p, {0.35f, 0.66f}, 0.21f, 0.08f), 0.35f - p.x));
             float b = uni(segment(p, {-0.7f, 0.0f}, {0.6f, 0.0f}, 0.08f), inter(ring(p, {0.6f, -0.21f}, 0.21f, 0.08f), 0.6f - p.x));
             float c = segment(p, {-0.9f, -0.45f}, {0.1f, -0.45f}, 0.08f);
             return uni(uni(a, b), c);
         }},
        {"toy", [](P p) {
             float head = uni(circle(p, {0, -0.12f}, 0.64f), uni(circle(p, {-0.5f, 0.5f}, 0.28f), circle(p, {0.5f, 0.5f}, 0.28f)));
             float face = uni(uni(circle(p, {-0.24f, 0.02f}, 0.09f), circle(p, {0.24f, 0.02f}, 0.09f)),
                              ring(p, {0, -0.34f}, 0.2f, 0.045f));
             return sub(head, face);
         }},
        {"music", music},
        {"music_off", [](P p) {
             P a{-0.85f, 0.85f}, b{0.85f, -0.85f};
             // A wide stroke is cut out of the notes before the thin one is added, which leaves a
             // clear margin of 0.2 - 0.08 = 0.12 on both sides.
             return uni(sub(music(p), segment(p, a, b, 0.2f)), segment(p, a, b, 0.08f));
         }},
        {"gear", gear},
        {"back", [](P p) { return polyline(p, {{0.3f, 0.72f}, {-0.38f, 0}, {0.3f, -0.72f}}, 0.15f); }},
        {"play", [](P p) { return polygon(p, {{-0.5f, -0.72f}, {0.78f, 0}, {-0.5f, 0.72f}}) - 0.08f; }},
        {"pause", [](P p) { return uni(box(p, {-0.32f, 0}, {0.16f, 0.72f}, 0.06f), box(p, {0.32f, 0}, {0.16f, 0.72f}, 0.06f)); }},
        {"cart", [](P p) {
             float basket = polygon(p, {{-0.58f, 0.42f}, {0.9f, 0.42f}, {0.68f, -0.22f}, {-0.42f, -0.22f}}) - 0.04f;
             float handle = polyline(p, {{-0.95f, 0.7f}, {-0.7f, 0.7f}, {-0.42f, -0.22f}, {-0.3f, -0.38f}, {0.7f, -0.38f}}, 0.07f);
             float wheels = uni(circle(p, {-0.25f, -0.66f}, 0.14f), circle(p, {0.55f, -0.66f}, 0.14f));
             return uni(uni(basket, handle), wheels);
         }},
        {"trophy", trophy},
        {"close", [](P p) { return uni(segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.15f), segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.15f)); }},
        {"check", [](P p) { return polyline(p, {{-0.68f, 0.02f}, {-0.2f, -0.46f}, {0.72f, 0.5f}}, 0.15f); }},
        {"home", [](P p) {
             float roof = polygon(p, {{-0.95f, 0.02f}, {0, 0.88f}, {0.95f, 0.02f}}) - 0.02f;
             float body = box(p, {0, -0.38f}, {0.6f, 0.46f}, 0.04f);
             // The door is cut out after roof and body are joined. It reaches down to -0.85, just
             // past the body's lower edge at -0.84, so no sill remains.
             return sub(uni(roof, body), box(p, {0, -0.55f}, {0.16f, 0.3f}, 0.03f));
         }},
        {"share", [](P p) {
             P a{0.55f, 0.6f}, b{-0.55f, 0}, c{0.55f, -0.6f};
             float dots = uni(uni(circle(p, a, 0.24f), circle(p, b, 0.24f)), circle(p, c, 0.24f));
             return uni(dots, uni(segment(p, a, b, 0.075f), segment(p, b, c, 0.075f)));
         }},
        {"info", [](P p) {
             float mark = uni(circle(p, {0, 0.45f}, 0.14f), box(p, {0, -0.22f}, {0.11f, 0.4f}, 0.04f));
             return sub(circle(p, {0, 0}, 0.95f), mark);
         }},
        {"user", [](P p) {
             float head = circle(p, {0, 0.42f}, 0.36f);
             // Only the part of the circle above y = -0.92 is kept, which gives shoulders with a
             // flat base.
             float body = inter(circle(p, {0, -0.95f}, 0.78f), -0.92f - p.y);
             return uni(head, body);
         }},
        {"refresh", refresh},
        {"leaderboard", [](P p) {
             return uni(uni(box(p, {-0.6f, -0.45f}, {0.22f, 0.38f}, 0.05f), box(p, {0, -0.2f}, {0.22f, 0.63f}, 0.05f)),
                        box(p, {0.6f, -0.32f}, {0.22f, 0.5f}, 0.05f));
         }},
        {"coin", [](P p) { return sub(circle(p, {0, 0}, 0.92f), uni(ring(p, {0, 0}, 0.7f, 0.05f), polygon(p, geom::starOutline(0.45f, 0.2f)))); }},
        {"plus", [](P p) { return uni(box(p, {0, 0}, {0.16f, 0.75f}, 0.06f), box(p, {0, 0}, {0.75f, 0.16f}, 0.06f)); }},
        {"minus", [](P p) { return box(p, {0, 0}, {0.75f, 0.16f}, 0.06f); }},
    };
    return list;
}

}  // namespace

// Taken from the icon table itself, so a new entry there is listed without further work.
const std::vector<std::string>& iconList() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Icon& i : icons()) n.push_back(i.name);
        return n;
    }();
    return names;
}

// Fills `out` with one byte per pixel, row by row from the top. Returns false and leaves `out`
// alone if the name is unknown or the padding leaves no room. The padding holds the falloff
// outside the shape.
bool bakeIcon(std::string_view name, int cell, int pad, float distanceScale, std::vector<uint8_t>& out) {
    const Icon* icon = nullptr;
    for (const Icon& i : icons())
        if (name == i.name) icon = &i;
    if (!icon || cell <= 2 * pad) return false;
    out.assign(size_t(cell) * size_t(cell), 0);
    // A cell of 64 with padding 8 gives 24 pixels per unit, so the icon's range of -1 to 1 spans
    // 48 pixels.
    float unitPx = float(cell - 2 * pad) * 0.5f;  // pixels per icon unit
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            // Samples at pixel centres and turns y over, as rows run down while icon space points
            // up. In that cell, row 0 is at y = 31.5 / 24 = 1.3125, outside the icon square.
            P p{(float(x) + 0.5f - float(cell) * 0.5f) / unitPx, (float(cell) * 0.5f - float(y) - 0.5f) / unitPx};
            float dpx = -icon->sdf(p) * unitPx;  // positive inside
            // The edge is stored as 128, with larger values inside. At a scale of 16, a point 3
            // pixels inside becomes 176; distances too large for a byte are clamped to 0 or 255
            // instead of wrapping round.
            out[size_t(y) * size_t(cell) + size_t(x)] = uint8_t(clampf(128.0f + dpx * distanceScale, 0, 255));
        }
    return true;
}

}  // namespace render::detail
