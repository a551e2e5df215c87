/*
 * Holds the list's local y between two bounds on every frame, with the rectangle looked up once at
 * creation.
 */
#include "menus/ScrollVerticle.h"

#include "menus/detail/ScrollBounds.h"
#include "platform/content/Registry.h"

Vec3 ScrollVerticle::limit(Vec3 p, float lowest, float highest) {
    return {p.x, scrollbounds::hold(p.y, lowest, highest), scrollbounds::holdDepth(p.z)};
}

void ScrollVerticle::onCreate() { m_rect = scrollbounds::rectOf(contentUi, object(), "ScrollVerticle"); }

void ScrollVerticle::onFrame(float) {
    RectTransform* rect = m_rect.get();
    if (!rect) return;
    // The bounds are in local space, so both the read and the write must use the local position.
    const Vec3 now = rect->localPosition();
    const Vec3 held = limit(now, maxPosY, minPosY);
    // x is not compared because limit() returns it unchanged; a list already in bounds is not
    // written.
    if (held.y != now.y || held.z != now.z) rect->setLocalPosition(held);
}

REGISTER_COMPONENT(ScrollVerticle, field("contentUi", &ScrollVerticle::contentUi), field("maxPosY", &ScrollVerticle::maxPosY),
                   field("minPosY", &ScrollVerticle::minPosY));
