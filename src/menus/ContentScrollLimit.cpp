/*
 * Holds the list's world x between two bounds, checking after creation on every frame and writing
 * the position back when the check changed it.
 */
#include "menus/ContentScrollLimit.h"

#include "menus/detail/ScrollBounds.h"
#include "platform/content/Registry.h"

// y passes through untouched, so onFrame has just x and z to compare.
Vec3 ContentScrollLimit::limit(Vec3 p, float lowest, float highest) {
    return {scrollbounds::hold(p.x, lowest, highest), p.y, scrollbounds::holdDepth(p.z)};
}

void ContentScrollLimit::onCreate() { m_rect = scrollbounds::rectOf(contentUi, object(), "ContentScrollLimit"); }

void ContentScrollLimit::onFrame(float) {
    RectTransform* rect = m_rect.get();
    if (!rect) return;
    const Vec3 now = rect->position();
    // The order matters: maxPosX goes in as the lower bound, minPosX as the upper.
    const Vec3 held = limit(now, maxPosX, minPosX);
    // Setting it unchanged would lay the canvas out again every frame.
    if (held.x != now.x || held.z != now.z) rect->setPosition(held);
}

REGISTER_COMPONENT(ContentScrollLimit, field("contentUi", &ContentScrollLimit::contentUi),
                   field("maxPosX", &ContentScrollLimit::maxPosX), field("minPosX", &ContentScrollLimit::minPosX));
