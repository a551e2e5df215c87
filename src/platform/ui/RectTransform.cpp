#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/content/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/detail/UiFields.h"
#include "platform/ui/detail/UiStructure.h"

namespace {
// Starts at 1 so a fresh rectangle (epoch 0) is always computed once.
uint64_t g_layoutEpoch = 1;
// Moves only for what can change every rectangle at once (a screen or canvas, an element shown or
// hidden); a rectangle's own change marks only it and, through its computed stamp, what is below it.
uint64_t g_everyEpoch = 1;
uint64_t g_computeClock = 0;
uint64_t g_structure = 1;

constexpr Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr float kFlat = 1e-6f;
}  // namespace

namespace UiStructure {
void changed() { ++g_structure; }
uint64_t version() { return g_structure; }
}  // namespace UiStructure

uint64_t RectTransform::layoutEpoch() { return g_layoutEpoch; }
void RectTransform::invalidateAll() {
    ++g_layoutEpoch;
    ++g_everyEpoch;
}

void RectTransform::changed() { m_ownEpoch = ++g_layoutEpoch; }

void RectTransform::onCreate() {
    // A rectangle may come between others and their nearest rectangle above.
    invalidateAll();
    UiStructure::changed();
}

void RectTransform::setAnchorMin(Vec2 a) {
    if (a == m_anchorMin) return;
    m_anchorMin = a;
    changed();
}
void RectTransform::setAnchorMax(Vec2 a) {
    if (a == m_anchorMax) return;
    m_anchorMax = a;
    changed();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    setAnchorMin(min);
    setAnchorMax(max);
}
void RectTransform::setPivot(Vec2 p) {
    if (p == m_pivot) return;
    m_pivot = p;
    changed();
}
void RectTransform::setAnchoredPosition(Vec2 p) {
    if (p == m_anchoredPosition) return;
    m_anchoredPosition = p;
    changed();
}
void RectTransform::setSize(Vec2 s) {
    if (s == m_size) return;
    m_size = s;
    changed();
}
void RectTransform::setLocalScale(Vec3 s) {
    if (s == m_scale) return;
    m_scale = s;
    changed();
}

void RectTransform::updateLayout() const {
    // An unchanged transform version means an unchanged hierarchy, so the cached canvas is still ours.
    if (object().transformVersion() == m_seenVersion && m_canvas) m_canvas->refresh();
    if (!current()) recompute();
}

bool RectTransform::current() const {
    // A moved or re-parented object is seen here, and the move reaches every object below it.
    if (object().transformVersion() != m_seenVersion) return false;
    // No rectangle anywhere changed since this one was last found current.
    if (m_verified == g_layoutEpoch) return true;
    if (m_epoch != g_everyEpoch || m_seenOwn != m_ownEpoch) return false;
    if (m_parent) {
        // Parents first, so a change anywhere above reaches this one through the parent's stamp.
        if (!m_parent->current()) m_parent->recompute();
        if (m_parent->m_computed != m_seenParent) return false;
    }
    m_verified = g_layoutEpoch;
    return true;
}

void RectTransform::recompute() const {
    m_seenVersion = object().transformVersion();
    m_seenOwn = m_ownEpoch;
    m_seenParent = 0;
    m_parent = nullptr;
    m_canvas = nullptr;

    UiRect parentRect{};
    m_parentPivot = {};
    m_parentScale = {1, 1};
    bool root = false;

    if (const Canvas* own = object().get<Canvas>(); own && own->isRoot()) {
        // The canvas' own rectangle is driven: it covers the canvas whatever the designer set.
        m_canvas = own;
        own->refresh();
        root = true;
    } else {
        for (const Object* p = object().parent(); p; p = p->parent()) {
            if (const RectTransform* rt = p->get<RectTransform>()) {
                rt->updateLayout();
                m_parent = rt;
                m_seenParent = rt->m_computed;
                m_canvas = rt->m_canvas;
                parentRect = rt->m_rect;
                m_parentPivot = rt->m_pivotCanvas;
                m_parentScale = rt->m_scaleCanvas;
                break;
            }
            if (const Canvas* c = p->get<Canvas>(); c && c->isRoot()) {
                c->refresh();
                m_canvas = c;
                Vec2 s = c->size();
                parentRect = {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
                m_parentPivot = s * 0.5f;
                break;
            }
        }
    }
    // Computing the parent may have moved the epoch on (a canvas noticed a new screen size).
    m_epoch = g_everyEpoch;
    m_verified = g_layoutEpoch;
    m_computed = ++g_computeClock;

    if (root) {
        Vec2 s = m_canvas->size();
        m_rect = {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
        m_anchorRef = mul(m_pivot, s);
        m_pivotCanvas = m_anchorRef;
        m_scaleCanvas = {1, 1};
        return;
    }

    Vec2 pmin = parentRect.min(), psize = parentRect.size();
    Vec2 amin = pmin + mul(m_anchorMin, psize);
    Vec2 amax = pmin + mul(m_anchorMax, psize);
    Vec2 span = amax - amin;
    Vec2 size = span + m_size;
    m_anchorRef = amin + mul(span, m_pivot);
    Vec2 local = m_anchorRef + m_anchoredPosition;
    m_pivotCanvas = m_parentPivot + mul(m_parentScale, local);
    m_scaleCanvas = mul(m_parentScale, {m_scale.x, m_scale.y});
    m_rect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

UiRect RectTransform::rect() const {
    updateLayout();
    return m_rect;
}

UiRect RectTransform::canvasRect() const {
    updateLayout();
    Vec2 a = m_pivotCanvas + mul(m_scaleCanvas, m_rect.min());
    Vec2 b = m_pivotCanvas + mul(m_scaleCanvas, m_rect.max());
    float x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x);
    float y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

UiRect RectTransform::screenRect() const {
    UiRect r = canvasRect();
    if (!m_canvas) return r;
    return m_canvas->canvasToScreen(r);
}

bool RectTransform::mirroredX() const {
    updateLayout();
    return m_scaleCanvas.x < 0;
}
bool RectTransform::mirroredY() const {
    updateLayout();
    return m_scaleCanvas.y < 0;
}

Vec2 RectTransform::lossyScale() const {
    updateLayout();
    return m_scaleCanvas;
}
Vec2 RectTransform::parentScale() const {
    updateLayout();
    return m_parentScale;
}

bool RectTransform::screenPointToLocal(Vec2 screen, Vec2& local) const {
    updateLayout();
    if (!m_canvas || std::fabs(m_scaleCanvas.x) < kFlat || std::fabs(m_scaleCanvas.y) < kFlat) return false;
    Vec2 c = m_canvas->screenToCanvas(screen) - m_pivotCanvas;
    local = {c.x / m_scaleCanvas.x, c.y / m_scaleCanvas.y};
    return true;
}

Vec2 RectTransform::localToScreen(Vec2 local) const {
    updateLayout();
    Vec2 c = m_pivotCanvas + mul(m_scaleCanvas, local);
    return m_canvas ? m_canvas->canvasToScreen(c) : c;
}

Vec3 RectTransform::position() const {
    updateLayout();
    return {m_pivotCanvas.x, m_pivotCanvas.y, 0};
}

void RectTransform::setPosition(Vec3 p) {
    updateLayout();
    if (std::fabs(m_parentScale.x) < kFlat || std::fabs(m_parentScale.y) < kFlat) return;
    Vec2 d = Vec2{p.x, p.y} - m_parentPivot;
    setLocalPosition({d.x / m_parentScale.x, d.y / m_parentScale.y, 0});
}

Vec3 RectTransform::localPosition() const {
    updateLayout();
    Vec2 l = m_anchorRef + m_anchoredPosition;
    return {l.x, l.y, 0};
}

void RectTransform::setLocalPosition(Vec3 p) {
    updateLayout();
    setAnchoredPosition(Vec2{p.x, p.y} - m_anchorRef);
}

Canvas* RectTransform::canvas() const {
    updateLayout();
    return const_cast<Canvas*>(m_canvas);
}

RectTransform* RectTransform::parentRect() const {
    updateLayout();
    return const_cast<RectTransform*>(m_parent);
}

REGISTER_COMPONENT(RectTransform, UiFields::vec2("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin),
                   UiFields::vec2("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax),
                   UiFields::vec2("pivot", &RectTransform::pivot, &RectTransform::setPivot),
                   UiFields::vec2("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition),
                   UiFields::vec2("size", &RectTransform::size, &RectTransform::setSize),
                   property("localScale", &RectTransform::localScale, &RectTransform::setLocalScale));
