/*
 * Derives one scale from the screen size, the reference resolution and the match, and converts
 * between canvas and screen space with it. The size and conversion methods call refresh() first,
 * which recomputes only when one of those inputs differs from its cached copy and then marks the
 * rectangles stale.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/content/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiFields.h"
#include "platform/ui/detail/UiStructure.h"

void Canvas::onCreate() { UiStructure::changed(); }

void Canvas::refresh() const {
    Vec2 screen = object().world().screenSize();
    if (screen == m_screen && referenceResolution == m_reference && match == m_match) return;
    m_screen = screen;
    m_reference = referenceResolution;
    m_match = match;
    float scale = 1;
    if (m_reference.x > 0 && m_reference.y > 0 && screen.x > 0 && screen.y > 0) {
        // Blending the logarithms keeps the blend fair: halving one side and doubling the other at
        // match 0.5 leaves the scale at 1.
        float m = clampf(m_match, 0, 1);
        float lw = std::log2(screen.x / m_reference.x), lh = std::log2(screen.y / m_reference.y);
        // With a 1080x1920 reference, a 2160x1920 screen gives lw 1 and lh 0, so match 0.5 yields
        // 2^0.5, about 1.41.
        scale = std::exp2(lw + (lh - lw) * m);
    }
    // The floor keeps size() and screenToCanvas() from dividing by zero.
    m_scale = scale > 1e-6f ? scale : 1e-6f;
    RectTransform::invalidateAll();
}

float Canvas::scaleFactor() const {
    refresh();
    return m_scale;
}

Vec2 Canvas::size() const {
    refresh();
    return {m_screen.x / m_scale, m_screen.y / m_scale};
}

Vec2 Canvas::canvasToScreen(Vec2 p) const {
    refresh();
    return {p.x * m_scale, m_screen.y - p.y * m_scale};
}

Vec2 Canvas::screenToCanvas(Vec2 p) const {
    refresh();
    return {p.x / m_scale, (m_screen.y - p.y) / m_scale};
}

UiRect Canvas::canvasToScreen(const UiRect& r) const {
    refresh();
    // The y flip makes the top edge, r.y + r.h, the smaller screen y, so the result starts at its
    // top left corner.
    return {r.x * m_scale, m_screen.y - (r.y + r.h) * m_scale, r.w * m_scale, r.h * m_scale};
}

bool Canvas::isRoot() const {
    for (const Object* p = object().parent(); p; p = p->parent())
        if (p->get<Canvas>()) return false;
    return true;
}

REGISTER_COMPONENT(Canvas, UiFields::vec2("referenceResolution", &Canvas::referenceResolution), field("match", &Canvas::match),
                   field("sortOrder", &Canvas::sortOrder));
