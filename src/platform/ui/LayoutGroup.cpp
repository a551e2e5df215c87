/*
 * Walks the children once with a cursor that starts at the leading padding and advances by each
 * scaled size. The final cursor plus the trailing padding becomes the group's own size when
 * fitContent is set.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiStructure.h"

void LayoutGroup::onCreate() { UiStructure::changed(); }

void LayoutGroup::apply() {
    RectTransform* own = object().get<RectTransform>();
    if (!own) return;
    float cursor = vertical ? paddingTop : paddingLeft;
    int placed = 0;
    for (Object* child : object().children()) {
        if (child->destroyed() || !child->activeSelf()) continue;
        RectTransform* rt = child->get<RectTransform>();
        if (!rt) continue;
        // Spacing goes only between placed children: placed is still 0 at the first one, and
        // skipped children add none.
        if (placed++) cursor += spacing;
        Vec2 amin = rt->anchorMin(), amax = rt->anchorMax(), pos = rt->anchoredPosition();
        Vec2 pivot = rt->pivot();
        Vec3 s = rt->localScale();
        if (vertical) {
            // Equal anchors on the stacking axis leave no span, so size() alone is the child's
            // height there.
            rt->setAnchors({amin.x, 1}, {amax.x, 1});
            float h = rt->size().y * (s.y < 0 ? -s.y : s.y);
            // The offset runs from the top edge down to the pivot: cursor 10, height 40 and pivot
            // 0.5 give -30, and the cursor moves on to 50.
            rt->setAnchoredPosition({pos.x, -(cursor + (1 - pivot.y) * h)});
            cursor += h;
        } else {
            rt->setAnchors({0, amin.y}, {0, amax.y});
            float w = rt->size().x * (s.x < 0 ? -s.x : s.x);
            rt->setAnchoredPosition({cursor + pivot.x * w, pos.y});
            cursor += w;
        }
    }
    // With no child placed, the fitted size is just the two paddings.
    if (!fitContent) return;
    Vec2 size = own->size();
    if (vertical)
        own->setSize({size.x, cursor + paddingBottom});
    else
        own->setSize({cursor + paddingRight, size.y});
}

REGISTER_COMPONENT(LayoutGroup, field("vertical", &LayoutGroup::vertical), field("spacing", &LayoutGroup::spacing),
                   field("paddingLeft", &LayoutGroup::paddingLeft), field("paddingRight", &LayoutGroup::paddingRight),
                   field("paddingTop", &LayoutGroup::paddingTop), field("paddingBottom", &LayoutGroup::paddingBottom),
                   field("fitContent", &LayoutGroup::fitContent));
