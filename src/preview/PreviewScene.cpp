/*
 * Builds a fixed still of a play scene and separately paints a matching screen overlay. build
 * turns mesh and material names into a flat list of render items through at and item, lets rack
 * add the triangles of targets, then fills in camera and light. drawUi needs nothing from build:
 * it takes a painter and two numbers, while the timer, power level and hint are constants. Nothing
 * is random or kept between calls, so equal options give the same layout.
 */
#include "preview/PreviewScene.h"

#include <string>

#include "platform/render/GlPainter.h"

namespace {

Mat4 at(Vec3 t, Vec3 eulerDeg = {}, Vec3 s = {1, 1, 1}) { return Mat4::trs(t, Quat::euler(eulerDeg), s); }

RenderItem item(const char* mesh, const std::string& material, const Mat4& model, Color tint = {1, 1, 1, 1}, bool shadow = true) {
    RenderItem it;
    it.mesh = Meshes::build(mesh);
    it.material = Materials::find(material);
    it.model = model;
    it.tint = tint;
    it.castsShadow = shadow;
    return it;
}

// Rows of a triangular rack, tip towards the pad: `rows` rows, the back one widest.
void rack(std::vector<RenderItem>& out, const char* mesh, const char* material, Color tint, int rows, float spacing,
          Vec3 centre) {
    for (int r = 0; r < rows; ++r) {
        // Rows sit 0.87 of the spacing apart, about half the square root of 3, so neighbours form
        // near-equilateral triangles. Five rows at 0.95 around z 22 run from about 20.35 to 23.65.
        float z = centre.z + (float(r) - float(rows - 1) * 0.5f) * spacing * 0.87f;
        for (int i = 0; i <= r; ++i) {
            float x = centre.x + (float(i) - float(r) * 0.5f) * spacing;
            // The turn looks irregular but depends only on row and index: r 3, i 2 gives 47 % 40 =
            // 7 degrees.
            out.push_back(item(mesh, material, at({x, centre.y, z}, {0, float((r * 7 + i * 13) % 40), 0}), tint));
        }
    }
}

}  // namespace

PreviewScene PreviewScene::build(const PreviewOptions& o, float aspect) {
    (void)aspect;
    PreviewScene s;
    const float floorY = -0.9f;
    auto& it = s.items;
    // Floor centred between pad and rack: on the court the pad stands in one key, the rack in the other.
    it.push_back(item("floor", o.floor, at({0, floorY, 11}), {1, 1, 1, 1}, false));
    it.push_back(item("wall", "painted", at({0, floorY, 34}), srgb(0xBFE6FF), false));
    it.push_back(item("pad", "painted", at({0, floorY, 0})));
    it.push_back(item("torus", o.ring, at({0, -0.5f, 0})));
    // Lifted 0.01 above the floor's height so the two surfaces do not compete for the same depth.
    it.push_back(item("marker", "unlit", at({0, floorY + 0.01f, 5.5f}), srgb(0xFFE45C, 0.9f), false));

    Vec3 rackAt{0, floorY + 0.25f, 22};
    // The bucket of mode 4 stands at floor height, so it gets no board; the racks start 0.25
    // higher.
    if (o.mode != 4) it.push_back(item("board", "painted", at({0, floorY, 22}, {}, {0.85f, 1, 0.9f}), srgb(0xE84A5F)));
    switch (o.mode) {
    case 2: rack(it, "beer", "glass", srgb(0xC9772B), 4, 1.0f, rackAt); break;
    case 3: rack(it, "pin", "plastic", {1, 1, 1, 1}, 4, 1.0f, rackAt); break;
    case 4: it.push_back(item("bucket", "metal", at({0, floorY, 21}, {0, 20, 0}))); break;
    // Mode 1 and any number outside 2 to 4 end here, with 15 bottles.
    default: rack(it, "bottle", "glass", {1, 1, 1, 1}, 5, 0.95f, rackAt); break;
    }
    it.push_back(item("platform", "painted", at({-5.2f, floorY, 15})));
    it.push_back(item(o.toy.c_str(), "plastic", at({-5.2f, floorY + 0.49f, 15}, {0, 15, 0}, {1.5f, 1.5f, 1.5f})));

    // This is the "pad" view, and also what an unknown camera name gets. The field of view is
    // shared by all three.
    Vec3 eye{0, 4.2f, -6.5f};
    float pitch = 22, fov = 55;
    if (o.camera == "fixed") {
        eye = {0, 10.5f, -7};
        pitch = 42;
    } else if (o.camera == "follow") {
        eye = {0, 3.6f, 13};
        pitch = 24;
    }
    s.camera.position = eye;
    // Built from the same eye as position; move both together or they describe different
    // viewpoints.
    s.camera.view = Mat4::view(eye, Quat::euler({pitch, 0, 0}));
    s.camera.fovY = fov;
    s.camera.nearClip = 0.3f;
    s.camera.farClip = 200;
    // From the pad camera the rack is about 29 away, just before the fog, and the wall over 40
    // away, inside it.
    s.camera.fogStart = 30;
    s.camera.fogEnd = 110;
    s.light.direction = {0.5f, -0.62f, 0.55f};
    s.light.shadowDistance = 42;
    return s;
}

void PreviewScene::drawUi(GlPainter& p, int score, int best) {
    Vec2 size = p.size();
    // Sizes are written for a 540-wide screen and scaled by width alone: at 1080 wide k is 2.
    // Height only places things and stretches the power meter.
    float k = size.x / 540.0f;
    const Color navy = srgb(0x1B2A4A), white{1, 1, 1, 1}, gold = srgb(0xFFB200);

    RectStyle pill;
    pill.fill = srgb(0xFFFFFF, 0.94f);
    pill.cornerRadius = 30 * k;
    pill.shadow = 4 * k;
    RectStyle badge;
    badge.gradient = true;
    badge.ellipse = true;
    TextStyle t;
    t.size = 28 * k;
    t.bold = true;
    t.color = navy;
    t.align = TextAlign::MiddleLeft;
    // A pill with a round badge and its icon (placed in 540-wide units within the pill), then the label.
    auto scorePill = [&](UiRect box, Color top, Color bottom, const char* icon, UiRect iconBox, const std::string& label) {
        p.drawRect(box, pill);
        // The one badge style is captured by reference and recoloured on each call, so both
        // colours must be set before drawing.
        badge.fill = top;
        badge.gradientBottom = bottom;
        p.drawRect({box.x + 6 * k, box.y + 6 * k, 48 * k, 48 * k}, badge);
        p.drawIcon(icon, {box.x + iconBox.x * k, box.y + iconBox.y * k, iconBox.w * k, iconBox.h * k}, white, false, false);
        // The label starts 12 units after the badge, which ends at 54, and stops 4 short of the
        // pill's end.
        p.drawText({box.x + 66 * k, box.y, box.w - 70 * k, box.h}, label, t);
    };
    scorePill({16 * k, 18 * k, 210 * k, 60 * k}, srgb(0x2F80ED), srgb(0x1C5FD0), "ring", {16, 16, 28, 28},
              "Score " + std::to_string(score));
    // 226 is the pill's 210 plus the 16 margin, mirroring the left pill.
    scorePill({size.x - 226 * k, 18 * k, 210 * k, 60 * k}, srgb(0xFFC83D), srgb(0xFF9F1C), "trophy", {15, 14, 30, 30},
              "Best " + std::to_string(best));

    // Bonus timer: a pie that empties as the bonus window runs out.
    Vec2 c{size.x * 0.5f, 130 * k};
    RectStyle ring;
    ring.fill = srgb(0x7C4DFF, 0.35f);
    ring.ellipse = true;
    p.drawRect({c.x - 34 * k, c.y - 34 * k, 68 * k, 68 * k}, ring);
    ring.fill = srgb(0x7C4DFF);
    ring.radialFill = 0.68f;
    // Same box as the faint full disc beneath, so the spent part still shows as a pale track.
    p.drawRect({c.x - 34 * k, c.y - 34 * k, 68 * k, 68 * k}, ring);
    RectStyle inner;
    inner.fill = white;
    inner.ellipse = true;
    // Covers the middle of the pie, leaving a band 9 units wide (34 - 25).
    p.drawRect({c.x - 25 * k, c.y - 25 * k, 50 * k, 50 * k}, inner);
    p.drawIcon("toy", {c.x - 15 * k, c.y - 15 * k, 30 * k, 30 * k}, srgb(0x7C4DFF), false, false);
    TextStyle small;
    small.size = 17 * k;
    small.bold = true;
    small.color = white;
    TextEffects fx;
    fx.outlineWidth = 2.5f * k;
    fx.outline = srgb(0x3B1F8F);
    p.drawText({c.x - 60 * k, c.y + 36 * k, 120 * k, 24 * k}, "Bonus 0:41", small, fx);

    // Power meter on the left.
    UiRect meter{22 * k, size.y * 0.42f, 26 * k, size.y * 0.3f};
    RectStyle track;
    track.fill = srgb(0x000000, 0.25f);
    track.cornerRadius = 13 * k;
    p.drawRect(meter, track);
    RectStyle power;
    // The track's radius of 13 less the 3-unit inset, so the curves stay parallel.
    power.cornerRadius = 10 * k;
    power.gradient = true;
    power.fill = srgb(0xFF4D4D);
    power.gradientBottom = srgb(0x3DDC84);
    float level = 0.62f;
    // The top moves down by the empty share so the bar stays on the bottom. With k 1 and a
    // 288-high meter, the bar starts 110.16 down, is 174.84 high and ends at 285.
    p.drawRect({meter.x + 3 * k, meter.y + 3 * k + (meter.h - 6 * k) * (1 - level), meter.w - 6 * k, (meter.h - 6 * k) * level}, power);
    RectStyle frame;
    frame.fill = {0, 0, 0, 0};
    frame.outline = white;
    frame.outlineWidth = 3 * k;
    frame.cornerRadius = 13 * k;
    // Drawn last with a clear fill, so the outline covers the bar's edge and the level shows
    // through.
    p.drawRect(meter, frame);

    // Round buttons at the bottom corners.
    auto button = [&](float x, const char* icon, Color top, Color bottom) {
        RectStyle b;
        b.fill = top;
        b.gradient = true;
        b.gradientBottom = bottom;
        b.ellipse = true;
        b.shadow = 5 * k;
        b.outline = white;
        b.outlineWidth = 4 * k;
        UiRect r{x, size.y - 100 * k, 76 * k, 76 * k};
        p.drawRect(r, b);
        p.drawIcon(icon, {r.x + 20 * k, r.y + 20 * k, 36 * k, 36 * k}, white, false, false);
    };
    button(20 * k, "back", srgb(0xFF7A59), srgb(0xF0452A));
    button(size.x - 96 * k, "gear", srgb(0x4FC3F7), srgb(0x1E88E5));

    // Centred at the same height as the buttons, 62 units above the bottom edge; at 540 wide it
    // leaves 24 units to either one.
    UiRect hint{size.x * 0.5f - 150 * k, size.y - 88 * k, 300 * k, 52 * k};
    RectStyle hs;
    hs.fill = srgb(0x1B2A4A, 0.72f);
    hs.cornerRadius = 26 * k;
    p.drawRect(hint, hs);
    TextStyle ht;
    ht.size = 19 * k;
    ht.color = white;
    ht.bold = true;
    p.drawText(hint, "Drag to aim, let go to throw", ht);
    (void)gold;
}
