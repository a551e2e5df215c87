#include "menus/ContentScrollLimit.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

Vec3 ContentScrollLimit::limit(Vec3 p, float lowest, float highest) {
    // With the bounds crossed (lowest above highest) x always lands on `lowest`.
    const float x = std::min(p.x, highest);
    return {x <= lowest ? lowest : x, p.y, p.z <= 0 ? 0.0f : p.z};
}

void ContentScrollLimit::onCreate() {
    Object* content = contentUi.get();
    m_rect = content ? content->get<RectTransform>() : nullptr;
    if (!m_rect) Log::line("ContentScrollLimit on " + object().path() + ": field contentUi names no rectangle; nothing is limited");
}

void ContentScrollLimit::onFrame(float) {
    RectTransform* rect = m_rect.get();
    if (!rect) return;
    const Vec3 now = rect->position();
    const Vec3 held = limit(now, maxPosX, minPosX);
    // Setting it unchanged would lay the canvas out again every frame.
    if (held.x != now.x || held.y != now.y || held.z != now.z) rect->setPosition(held);
}

REGISTER_COMPONENT(ContentScrollLimit, field("contentUi", &ContentScrollLimit::contentUi),
                   field("maxPosX", &ContentScrollLimit::maxPosX), field("minPosX", &ContentScrollLimit::minPosX));
