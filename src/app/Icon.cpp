#include "app/Icon.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace {
struct Rgba {
    float r, g, b, a;
};

Rgba over(Rgba dst, Rgba src) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

float roundedBox(float x, float y, float hw, float hh, float r) {
    float qx = std::fabs(x) - hw + r, qy = std::fabs(y) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

/// Coverage of a shape from its signed distance, with a one-sample soft edge.
float cover(float d, float px) { return clampf(0.5f - d / px, 0, 1); }

// The bottle: body, rounded shoulder and neck, in icon units (-1..1, y down).
float bottle(float x, float y) {
    float body = roundedBox(x, y - 0.4f, 0.2f, 0.3f, 0.06f);
    float shoulder = std::sqrt(x * x / (0.2f * 0.2f) + (y - 0.1f) * (y - 0.1f) / (0.22f * 0.22f)) - 1.0f;
    float neck = roundedBox(x, y + 0.22f, 0.065f, 0.3f, 0.03f);
    return std::min(std::min(body, shoulder * 0.16f), neck);
}

constexpr float kRingY = -0.12f, kRingA = 0.5f, kRingB = 0.16f, kRingT = 0.075f;

/// Distance to the ring's tube (an ellipse seen at a slant) and the angle around it.
float ring(float x, float y, float& angle) {
    float dx = x / kRingA, dy = (y - kRingY) / kRingB;
    angle = std::atan2(dy, dx);
    float r = std::sqrt(dx * dx + dy * dy);
    // Scale back to units by the local radius so the tube keeps its width.
    float scaleR = std::sqrt(std::pow(kRingA * std::cos(angle), 2.0f) + std::pow(kRingB * std::sin(angle), 2.0f));
    return std::fabs(r - 1.0f) * scaleR - kRingT;
}

Rgba shade(Rgba base, float light) {
    return {clampf(base.r * light, 0, 1), clampf(base.g * light, 0, 1), clampf(base.b * light, 0, 1), base.a};
}

Rgba sample(float x, float y, float px) {
    Rgba c{0, 0, 0, 0};
    // Tile: a rounded square with a sky gradient and a wooden floor.
    float tile = roundedBox(x, y, 0.94f, 0.94f, 0.22f);
    float t = clampf((y + 1) * 0.5f, 0, 1);
    Rgba sky{0.33f + 0.25f * t, 0.72f + 0.12f * t, 0.98f, 1};
    c = over(c, Rgba{sky.r, sky.g, sky.b, cover(tile, px)});
    if (y > 0.55f) {
        float plank = std::fmod(std::fabs(x * 2.3f + (y > 0.78f ? 0.5f : 0.0f)), 1.0f);
        float seam = plank < 0.04f ? 0.8f : 1.0f;
        Rgba wood = shade({0.84f, 0.6f, 0.36f, 1}, seam * (1.05f - (y - 0.55f) * 0.4f));
        c = over(c, Rgba{wood.r, wood.g, wood.b, cover(std::max(tile, 0.55f - y), px)});
    }
    // Soft shadow of the bottle on the floor.
    float shadow = std::sqrt(x * x / 0.09f + (y - 0.73f) * (y - 0.73f) / 0.004f) - 1;
    c = over(c, Rgba{0.2f, 0.12f, 0.05f, 0.35f * clampf(-shadow, 0, 1)});

    float angle;
    float dr = ring(x, y, angle);
    bool backHalf = std::sin(angle) < 0;  // the far side of the ring is behind the bottle
    auto paintRing = [&]() {
        int stripe = static_cast<int>(std::floor((angle + kPi) / (kPi / 4)));
        Rgba base = stripe % 2 ? Rgba{0.96f, 0.96f, 0.96f, 1} : Rgba{0.9f, 0.16f, 0.2f, 1};
        float across = clampf(-dr / kRingT, 0, 1);
        Rgba lit = shade(base, 0.75f + 0.35f * across + (backHalf ? -0.1f : 0.05f));
        c = over(c, Rgba{lit.r, lit.g, lit.b, cover(dr, px)});
    };
    if (backHalf) paintRing();

    float db = bottle(x, y);
    if (db < px) {
        float edge = clampf(std::fabs(x) / 0.2f, 0, 1);
        Rgba glass = shade({0.2f, 0.62f, 0.34f, 1}, 1.1f - 0.45f * edge * edge);
        c = over(c, Rgba{glass.r, glass.g, glass.b, 0.95f * cover(db, px)});
        // A highlight down the left of the glass.
        float hl = roundedBox(x + 0.1f, y - 0.35f, 0.025f, 0.24f, 0.025f);
        c = over(c, Rgba{1, 1, 1, 0.55f * cover(hl, px) * cover(db + 0.02f, px)});
    }
    if (!backHalf) paintRing();
    // Keep everything inside the tile.
    c.a *= cover(tile, px);
    return c;
}
}  // namespace

namespace Icon {
std::vector<uint8_t> paint(int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    const int ss = 4;  // 4 × 4 samples a pixel
    float px = 2.0f / static_cast<float>(size * ss);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sj = 0; sj < ss; ++sj)
                for (int si = 0; si < ss; ++si) {
                    float x = ((static_cast<float>(i * ss + si) + 0.5f) / static_cast<float>(size * ss)) * 2 - 1;
                    float y = ((static_cast<float>(j * ss + sj) + 0.5f) / static_cast<float>(size * ss)) * 2 - 1;
                    Rgba s = sample(x, y, px);
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            uint8_t* p = &out[(static_cast<size_t>(j) * size + i) * 4];
            float n = static_cast<float>(ss * ss);
            float alpha = a / n;
            auto channel = [&](float v) { return static_cast<uint8_t>(clampf(alpha > 0 ? v / a : 0, 0, 1) * 255 + 0.5f); };
            p[0] = channel(r);
            p[1] = channel(g);
            p[2] = channel(b);
            p[3] = static_cast<uint8_t>(clampf(alpha, 0, 1) * 255 + 0.5f);
        }
    return out;
}
}  // namespace Icon
