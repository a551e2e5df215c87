#include "menus/ScrollVerticle.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

Vec3 ScrollVerticle::limit(Vec3 p, float lowest, float highest) {
    const float y = std::min(p.y, highest);
    return {p.x, y <= lowest ? lowest : y, p.z <= 0 ? 0.0f : p.z};
}

void ScrollVerticle::onCreate() {
    Object* content = contentUi.get();
    m_rect = content ? content->get<RectTransform>() : nullptr;
    if (!m_rect) Log::line("ScrollVerticle on " + object().path() + ": field contentUi names no rectangle; nothing is limited");
}

void ScrollVerticle::onFrame(float) {
    RectTransform* rect = m_rect.get();
    if (!rect) return;
    const Vec3 now = rect->localPosition();
    const Vec3 held = limit(now, maxPosY, minPosY);
    // Setting it unchanged would lay the canvas out again every frame.
    if (held.x != now.x || held.y != now.y || held.z != now.z) rect->setLocalPosition(held);
}

REGISTER_COMPONENT(ScrollVerticle, field("contentUi", &ScrollVerticle::contentUi), field("maxPosY", &ScrollVerticle::maxPosY),
                   field("minPosY", &ScrollVerticle::minPosY));
