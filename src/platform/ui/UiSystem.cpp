/*
 * Flattens the objects under each canvas into arrays in hierarchy order, then runs layout, hit
 * testing, input and painting over them. The arrays hold plain pointers, so input, paint, layout
 * and raycast begin with prepare, which rebuilds stale arrays, orders the canvases and applies the
 * layout groups. Painting walks the arrays forwards and hit testing backwards, so what is drawn
 * last is hit first. A press stores its handlers in m_press and m_drag, which move and release
 * then use. updateWidgets copies widget state into the graphics before they are painted.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/detail/UiStructure.h"

namespace {
bool shown(const Object& o) { return o.activeInHierarchy() && !o.destroyed(); }

// A disabled Canvas component hides its elements just as an inactive object does.
bool canvasShown(const Canvas& c) { return c.isActiveAndEnabled() && shown(c.object()); }

/// The toolkit's own parts that do nothing with the pointer; every other component on a UI element
/// (the game's own, like a joystick) is taken to handle press and drag.
bool passive(const Component* c) {
    return dynamic_cast<const RectTransform*>(c) || dynamic_cast<const Graphic*>(c) || dynamic_cast<const Mask*>(c) ||
           dynamic_cast<const Canvas*>(c) || dynamic_cast<const LayoutGroup*>(c) || dynamic_cast<const ToggleGroup*>(c);
}

struct Handles {
    bool press = false, drag = false;
};

// Flags add up over the enabled components, so a Selectable beside a ScrollRect takes both press
// and drag. Slider is tested before Selectable because addSubtree also finds sliders among the
// selectables, and that branch would grant no drag.
Handles handlesOf(const Object& o) {
    Handles h;
    for (const auto& up : o.components()) {
        const Component* c = up.get();
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<const Slider*>(c)) {
            h.press = h.drag = true;
        } else if (dynamic_cast<const Selectable*>(c)) {
            h.press = true;
        } else if (dynamic_cast<const ScrollRect*>(c)) {
            h.drag = true;
        } else if (!passive(c)) {
            h.press = h.drag = true;
        }
    }
    return h;
}

const Mask* activeMask(const Object& o) {
    for (const auto& up : o.components())
        if (auto* m = dynamic_cast<const Mask*>(up.get()); m && m->isActiveAndEnabled()) return m;
    return nullptr;
}

template <class F>
void deliver(World& world, Object* o, F&& f) {
    // A handler may have destroyed the target since it was chosen, so this is checked at each
    // delivery.
    if (o && !o->destroyed()) world.forEachActive(*o, f);
}

Color tinted(Color c, const Graphic& g) {
    return {c.r * g.tint.r, c.g * g.tint.g, c.b * g.tint.b, c.a * g.tint.a * g.alpha};
}

void paintImage(const Image& img, const RectTransform& rt, float scale, UiPainter& p) {
    Color col = img.paintedColor();
    if (col.a <= 0) return;
    UiRect r = rt.screenRect();
    if (r.w <= 0 || r.h <= 0) return;
    Vec2 ls = rt.lossyScale();
    // Pixels per design unit for radii, outlines and shadows. The smaller axis counts: canvas
    // scale 2 with element scale (1.5, 1) gives 2. Taking absolute values keeps a mirrored
    // element's sizes positive.
    float unit = scale * std::min(std::fabs(ls.x), std::fabs(ls.y));
    bool fx = ls.x < 0, fy = ls.y < 0;
    // The largest centred square: 200 by 100 becomes 100 by 100, moved 50 to the right. This
    // precedes the fill, which then cuts the square.
    if (img.preserveAspect) {
        float side = std::min(r.w, r.h);
        r = {r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
    }
    float amount = clampf(img.fillAmount, 0, 1);
    bool filled = img.type == ImageType::Filled;
    if (filled && amount <= 0) return;
    if (filled && img.fillMethod == FillMethod::Horizontal) {
        // Mirroring swaps the side the fill starts from, so the two conditions cancel out when
        // both hold.
        bool fromRight = (img.fillOrigin == 1) != fx;
        // At 0.4 a width of 200 becomes 80; filling from the right also moves x by 120 to keep the
        // right edge in place.
        float w = r.w * amount;
        if (fromRight) r.x += r.w - w;
        r.w = w;
    } else if (filled && img.fillMethod == FillMethod::Vertical) {
        // Screen y runs down: filling from the bottom keeps the rectangle's lower edge.
        bool fromTop = (img.fillOrigin == 1) != fy;
        float h = r.h * amount;
        if (!fromTop) r.y += r.h - h;
        r.h = h;
    }

    std::string_view sprite = img.sprite;
    // An icon takes only colour and mirroring from the image; the outline, shadow, gradient and
    // radial fill below do not reach it.
    if (sprite.starts_with("icon:")) {
        p.drawIcon(sprite.substr(5), r, col, fx, fy);
        return;
    }
    RectStyle s;
    s.fill = col;
    s.cornerRadius = img.cornerRadius * unit;
    // Measured after a linear fill has cut the rectangle: a 200 by 40 pill filled to 0.1 is 20
    // wide, so its radius is 10, not 20.
    float shorter = std::min(r.w, r.h);
    if (sprite.empty() || sprite == "square") {
    } else if (sprite == "rounded" || sprite == "panel") {
        // Without a radius of its own the sprite gets a fifth of the shorter side, 12 pixels for a
        // side of 60.
        if (s.cornerRadius <= 0) s.cornerRadius = 0.2f * shorter;
        if (sprite == "panel") s.shadow = 8 * unit;
    } else if (sprite == "pill") {
        s.cornerRadius = 0.5f * shorter;
    } else if (sprite == "circle") {
        s.ellipse = true;
    } else {
        Log::once("ui: " + img.object().path() + "#Image.sprite: unknown sprite \"" + img.sprite +
                  "\" (use rounded, pill, circle, panel, square or icon:NAME); drawn as a plain rectangle");
    }
    if (img.outlineWidth > 0 && img.outlineColor.a > 0) {
        s.outline = tinted(img.outlineColor, img);
        s.outlineWidth = img.outlineWidth * unit;
    }
    if (img.shadow && s.shadow <= 0) s.shadow = 8 * unit;
    if (img.gradient) {
        s.gradient = true;
        s.gradientBottom = tinted(img.gradientColor, img);
        // The painter blends from top to bottom whatever the element's scale, so a vertical flip
        // is made by exchanging the colours.
        if (fy) std::swap(s.fill, s.gradientBottom);
    }
    // A radial fill leaves the rectangle whole and passes the fraction on for the painter to cut.
    if (filled && img.fillMethod == FillMethod::Radial) s.radialFill = amount;
    p.drawRect(r, s);
}

void paintText(const Text& t, const RectTransform& rt, float scale, UiPainter& p) {
    Color col = t.paintedColor();
    if (col.a <= 0 || t.text.empty()) return;
    UiRect r = rt.screenRect();
    // Only the vertical scale sizes the font, and its sign is dropped: size 20 at canvas scale 1.5
    // and element scale -1 gives 30.
    float px = t.fontSize * scale * std::fabs(rt.lossyScale().y);
    if (px <= 0) return;
    const std::string& lines = t.lines(p, px, r.w, r.h);
    TextStyle ts;
    ts.size = px;
    ts.align = t.alignment;
    ts.color = col;
    ts.bold = t.bold;
    p.drawText(r, lines, ts);
}
}  // namespace

// --- Element lists -----------------------------------------------------------------------------

void UiSystem::objectShown(Object& o) {
    // A column or row restacks when one of its children comes or goes.
    if (o.get<LayoutGroup>() || (o.parent() && o.parent()->get<LayoutGroup>())) RectTransform::invalidateAll();
    // Makes hover look again although the pointer may not have moved: another element may now be
    // under it.
    if (o.get<RectTransform>()) m_hoverEpoch = 0;
}

void UiSystem::objectHidden(Object& o) { objectShown(o); }

void UiSystem::objectDestroyed(Object& o) {
    // The lists hold plain pointers: anything under a canvas going away means a rebuild first.
    if (m_dirty) return;
    // Ancestors count too, since a plain object inside a canvas also has a node in the lists.
    for (const Object* p = &o; p; p = p->parent())
        if (p->get<Canvas>() || p->get<RectTransform>()) {
            m_dirty = true;
            return;
        }
}

void UiSystem::sceneLoaded(World&) {
    m_dirty = true;
    // Interaction with the old scene ends without any up or tap being delivered.
    m_press.reset();
    m_drag.reset();
    m_pressActive = m_dragging = false;
    m_hovered.reset();
    m_focus.reset();
    m_hoverEpoch = 0;
}

bool UiSystem::structureStale(const World& world) {
    // Tested first because after a destruction the nodes may hold dangling pointers, and the loop
    // below dereferences them.
    if (m_dirty || m_structure != UiStructure::version()) return true;
    // Only a changed list of children somewhere can have moved an element; most frames none did.
    if (m_children == world.childrenVersion()) return false;
    for (const Node& n : m_nodes)
        if (n.object->parent() != n.parent || n.object->children().size() != n.childCount) return true;
    // The change was outside the canvases, so it is remembered and the nodes are not compared
    // again until the next one.
    m_children = world.childrenVersion();
    return false;
}

void UiSystem::addSubtree(Object& o) {
    auto index = static_cast<uint32_t>(m_nodes.size());
    // Parents come before their children, so a subtree is one contiguous run of nodes. The node's
    // end and graphicCount are filled in later.
    Node node{&o, o.get<RectTransform>(), o.parent(), static_cast<uint32_t>(o.children().size()), 0,
              static_cast<uint32_t>(m_graphics.size()), 0, nullptr};
    auto canvas = static_cast<uint32_t>(m_canvases.size());  // the entry is pushed after its subtree
    // Cached by kind: a graphic, mask or widget added later is created later, which triggers a rebuild.
    for (const auto& up : o.components()) {
        Component* c = up.get();
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            m_graphics.push_back(g);
            ++node.graphicCount;
        } else if (auto* s = dynamic_cast<Selectable*>(c)) {
            m_selectables.push_back({s, canvas, dynamic_cast<Toggle*>(s), dynamic_cast<Slider*>(s), o.get<Graphic>()});
        } else if (auto* l = dynamic_cast<LayoutGroup*>(c)) {
            // Parents are added before nested groups; prepare relies on this when it walks the
            // list in reverse.
            m_groups.push_back(l);
        } else if (auto* m = dynamic_cast<Mask*>(c); m && !node.mask) {
            // The first mask found is cached even if disabled; paint checks whether it is enabled.
            node.mask = m;
        }
    }
    m_nodes.push_back(node);
    for (Object* child : o.children())
        if (!child->destroyed()) addSubtree(*child);
    // Written through the index because the recursion may have reallocated m_nodes. A node at 3
    // with four descendants ends at 8.
    m_nodes[index].end = static_cast<uint32_t>(m_nodes.size());
}

void UiSystem::rebuild(World& world) {
    m_nodes.clear();
    m_canvases.clear();
    m_selectables.clear();
    m_groups.clear();
    m_graphics.clear();
    // The versions are recorded with the lists they describe; without this structureStale would
    // ask for a rebuild every time.
    m_structure = UiStructure::version();
    m_children = world.childrenVersion();
    m_dirty = false;
    m_groupsEpoch = 0;
    m_hoverEpoch = 0;
    // Searches for the outermost canvases. It does not descend past one, so a nested canvas gets
    // no entry and its elements belong to the outer canvas.
    struct Scan {
        UiSystem& ui;
        void run(Object& o) {
            if (o.destroyed()) return;
            if (Canvas* c = o.get<Canvas>()) {
                CanvasEntry e{c, static_cast<uint32_t>(ui.m_canvases.size()), static_cast<uint32_t>(ui.m_nodes.size()), 0};
                ui.addSubtree(o);
                e.end = static_cast<uint32_t>(ui.m_nodes.size());
                ui.m_canvases.push_back(e);
                return;
            }
            for (Object* child : o.children()) run(*child);
        }
    };
    Scan scan{*this};
    for (Object* root : world.roots()) scan.run(*root);
}

void UiSystem::sortCanvases() {
    // Insertion sort: a handful of canvases, stable, and no allocation in a frame.
    m_drawOrder.resize(m_canvases.size());
    for (uint32_t i = 0; i < m_drawOrder.size(); ++i) {
        uint32_t v = i;
        uint32_t j = i;
        // The strict comparison keeps hierarchy order among equals: sort orders 5, 0, 5 give the
        // draw order 1, 0, 2.
        while (j > 0 && m_canvases[m_drawOrder[j - 1]].canvas->sortOrder > m_canvases[v].canvas->sortOrder) {
            m_drawOrder[j] = m_drawOrder[j - 1];
            --j;
        }
        m_drawOrder[j] = v;
    }
}

void UiSystem::prepare(World& world) {
    if (structureStale(world)) rebuild(world);
    sortCanvases();
    // Canvases are refreshed before the groups are applied and before the layout epoch is
    // compared.
    for (const CanvasEntry& e : m_canvases) e.canvas->refresh();
    if (!m_groups.empty() && m_groupsEpoch != RectTransform::layoutEpoch()) {
        // Deepest first: a nested column's fitted size is known before its parent stacks it.
        for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
            if ((*it)->isActiveAndEnabled()) (*it)->apply();
        // Read again after the groups ran, so that a change of epoch made by apply itself does not
        // cause another pass.
        m_groupsEpoch = RectTransform::layoutEpoch();
    }
}

void UiSystem::layout(World& world) {
    prepare(world);
    for (const Node& n : m_nodes)
        if (n.rect) n.rect->updateLayout();
}

// --- Hit testing -------------------------------------------------------------------------------

Object* UiSystem::canvasObjectOf(const Object& o) const {
    // Keeps the last canvas met on the way up, the outermost one, which matches the entries made
    // by rebuild. Null when the object is under no canvas.
    const Object* top = nullptr;
    for (const Object* p = &o; p; p = p->parent())
        if (p->get<Canvas>()) top = p;
    return const_cast<Object*>(top);
}

bool UiSystem::clippedOut(const Object& o, const Object* canvasObject, Vec2 screen) const {
    // Starts at the parent because a mask does not clip its own object, as in paint. The canvas
    // object's own mask is still tested before the walk stops.
    for (const Object* p = o.parent(); p; p = p->parent()) {
        if (activeMask(*p))
            if (const RectTransform* rt = p->get<RectTransform>(); rt && !rt->containsScreenPoint(screen)) return true;
        if (p == canvasObject) break;
    }
    return false;
}

Object* UiSystem::raycast(World& world, Vec2 screen) {
    prepare(world);
    for (auto it = m_drawOrder.rbegin(); it != m_drawOrder.rend(); ++it) {
        const CanvasEntry& e = m_canvases[*it];
        if (!canvasShown(*e.canvas)) continue;
        const Object* canvasObject = &e.canvas->object();
        // The index is unsigned, so it is compared before it is decremented: a range from 5 to 8
        // visits 7, 6 and 5.
        for (uint32_t i = e.end; i-- > e.begin;) {
            const Node& n = m_nodes[i];
            if (!n.rect || !shown(*n.object)) continue;
            bool catches = false;
            for (uint32_t g = n.firstGraphic; g < n.firstGraphic + n.graphicCount && !catches; ++g)
                catches = m_graphics[g]->raycastTarget && m_graphics[g]->isActiveAndEnabled();
            // The rectangle last: most elements catch nothing, and their layout need not be brought up to date.
            if (!catches || !n.rect->containsScreenPoint(screen) || clippedOut(*n.object, canvasObject, screen)) continue;
            return n.object;
        }
    }
    return nullptr;
}

namespace {
/// The objects that take the press and the drag for a hit: the first of each kind from the hit up.
void handlersFor(Object* hit, Object* canvasObject, Object*& press, Object*& drag) {
    press = drag = nullptr;
    // For a button inside a scroll view, press becomes the button and drag the scroll view. The
    // canvas object is examined too, but nothing above it.
    for (Object* o = hit; o; o = o->parent()) {
        Handles h = handlesOf(*o);
        if (!press && h.press) press = o;
        if (!drag && h.drag) drag = o;
        if (o == canvasObject || (press && drag)) break;
    }
}
}  // namespace

void UiSystem::setPressed(Object* o, bool pressed) {
    if (!o) return;
    for (const auto& up : o->components())
        if (auto* s = dynamic_cast<Selectable*>(up.get())) s->m_pressed = pressed;
}

// --- Pointer -----------------------------------------------------------------------------------

void UiSystem::press(World& world, Input& in) {
    Vec2 pos = in.pointerPosition;
    m_press.reset();
    m_drag.reset();
    m_dragging = false;
    // Set even when nothing is hit, so the press is tracked until its release; without handlers,
    // move and release deliver nothing.
    m_pressActive = true;
    m_pressAt = m_last = pos;
    setFocus(nullptr);  // the keyboard focus is for the keyboard; a tap ends it

    Object* hit = raycast(world, pos);
    if (!hit) return;
    Object *pressObject, *dragObject;
    handlersFor(hit, canvasObjectOf(*hit), pressObject, dragObject);
    // An element without handlers up to its canvas, such as a plain image, leaves the press to
    // others.
    if (!pressObject && !dragObject) return;
    in.pressTakenByUi = true;
    m_press = pressObject;
    m_drag = dragObject;
    PointerEvent e{pos, {}, pos};
    if (pressObject) {
        setPressed(pressObject, true);
        deliver(world, pressObject, [&](Component& c) { c.onPointerDown(e); });
    }
    // With one object for both roles, dragging starts at the first move and the threshold does not
    // apply.
    m_dragging = dragObject && dragObject == pressObject;
}

void UiSystem::move(World& world, Input& in) {
    Vec2 pos = in.pointerPosition;
    if (!m_pressActive || pos == m_last) return;
    // The step is taken from m_last before that is updated; the other order would make it zero.
    PointerEvent e{pos, pos - m_last, m_pressAt};
    m_last = pos;
    Object* drag = m_drag.get();
    // The distance is measured from the press point, not per move: steps of 3 pixels in one
    // direction start the drag at the fourth, at 12.
    if (!m_dragging && drag && (pos - m_pressAt).length() >= kDragThreshold) {
        // The drag belongs to something above the pressed widget (a list's scroll view): the press
        // is cancelled, so releasing over the item does not tap it.
        if (Object* p = m_press.get()) {
            setPressed(p, false);
            // The cancelled widget still gets its up, so each down it received is matched.
            deliver(world, p, [&](Component& c) { c.onPointerUp(e); });
        }
        m_press.reset();
        m_dragging = true;
        // The drag object has not seen the press yet, so it gets a down before its first drag.
        deliver(world, drag, [&](Component& c) { c.onPointerDown(e); });
        deliver(world, drag, [&](Component& c) { c.onPointerDrag(e); });
        return;
    }
    if (m_dragging && drag) deliver(world, drag, [&](Component& c) { c.onPointerDrag(e); });
    // Read from the reference again, as the drag handler may have destroyed the object. The
    // pressed state then goes off when the pointer leaves the widget and returns when it comes
    // back.
    if (Object* p = m_press.get()) {
        Object* hit = raycast(world, pos);
        Object *over = nullptr, *unused = nullptr;
        if (hit) handlersFor(hit, canvasObjectOf(*hit), over, unused);
        setPressed(p, over == p);
    }
}

void UiSystem::release(World& world, Input& in) {
    if (!m_pressActive) return;
    Vec2 pos = in.pointerPosition;
    if (pos != m_last) move(world, in);  // a release away from the last point ends a drag there
    PointerEvent e{pos, {}, m_pressAt};
    // Fetched after move, which may just have cancelled the press and started a drag.
    Object* pressObject = m_press.get();
    Object* dragObject = m_drag.get();
    m_pressActive = false;
    if (pressObject) {
        setPressed(pressObject, false);
        deliver(world, pressObject, [&](Component& c) { c.onPointerUp(e); });
    }
    // When one object has both roles it already got its up above.
    if (dragObject && m_dragging && dragObject != pressObject) deliver(world, dragObject, [&](Component& c) { c.onPointerUp(e); });
    // A release that was missed has no pointerUp, so it ends the press without a tap.
    if (pressObject && in.pointerUp) {
        // Looked up after the up handlers ran, so the tap is judged by what is under the pointer
        // now.
        Object* hit = raycast(world, pos);
        Object *over = nullptr, *unused = nullptr;
        if (hit) handlersFor(hit, canvasObjectOf(*hit), over, unused);
        if (over == pressObject && shown(*pressObject)) {
            m_scratch.clear();
            for (const auto& up : pressObject->components())
                if (auto* s = dynamic_cast<Selectable*>(up.get()); s && s->isActiveAndEnabled()) m_scratch.push_back(s);
            // Copied: a click handler may add components or destroy the widget.
            std::vector<Ref<Selectable>> tapped(m_scratch.begin(), m_scratch.end());
            for (const Ref<Selectable>& s : tapped)
                if (Selectable* live = s.get()) live->pointerClick();
        }
    }
    m_press.reset();
    m_drag.reset();
    m_dragging = false;
}

void UiSystem::hover(World& world, const Input& in) {
    if (in.pointerHeld) return;
    Vec2 pos = in.pointerPosition;
    if (!m_pointerSeen) {
        // A position of zero without a release is taken as the initial value, so a widget in the
        // top left corner is not highlighted at the start.
        if (pos == Vec2{} && !in.pointerUp) return;  // no pointer has been anywhere yet
        m_pointerSeen = true;
    }
    // A still pointer needs a new look only when the layout has changed beneath it.
    if (pos == m_hoverAt && m_hoverEpoch == RectTransform::layoutEpoch()) return;
    m_hoverAt = pos;
    m_hoverEpoch = RectTransform::layoutEpoch();
    Selectable* found = nullptr;
    if (Object* hit = raycast(world, pos)) {
        Object *over = nullptr, *unused = nullptr;
        handlersFor(hit, canvasObjectOf(*hit), over, unused);
        if (over)
            for (const auto& up : over->components())
                if (auto* s = dynamic_cast<Selectable*>(up.get())) {
                    found = s;
                    break;
                }
    }
    // Cleared before the new one is set; the other order would leave a widget that stays hovered
    // unmarked.
    if (Selectable* old = m_hovered.get()) old->m_hovered = false;
    m_hovered = found;
    if (found) found->m_hovered = true;
}

void UiSystem::wheel(World& world, const Input& in) {
    // While the pointer is held the wheel is ignored, so it cannot scroll a list in the middle of
    // a drag.
    if (in.wheel == Vec2{} || in.pointerHeld) return;
    // The nearest scroll view around what is under the pointer takes the wheel; none, nothing moves.
    for (Object* o = raycast(world, in.pointerPosition); o; o = o->parent())
        if (auto* s = o->get<ScrollRect>(); s && s->isActiveAndEnabled()) return s->scrollBy(in.wheel);
}

// --- Keyboard ----------------------------------------------------------------------------------

Selectable* UiSystem::focused() const { return m_focus.get(); }

void UiSystem::setFocus(Selectable* s) {
    // The old flag is cleared first, so focusing the same widget again leaves it set.
    if (Selectable* old = m_focus.get()) old->m_focused = false;
    m_focus = s;
    if (s) s->m_focused = true;
}

void UiSystem::collectCandidates(std::vector<Selectable*>& out) const {
    out.clear();
    // Stops after the first canvas from the top that has a usable widget, so focus stays within a
    // dialog drawn above other widgets. Candidates are in hierarchy order, which is also the Tab
    // order.
    for (auto it = m_drawOrder.rbegin(); it != m_drawOrder.rend() && out.empty(); ++it) {
        if (!canvasShown(*m_canvases[*it].canvas)) continue;
        for (const Widget& w : m_selectables)
            if (w.canvas == *it && !w.selectable->destroyed() && w.selectable->usable()) out.push_back(w.selectable);
    }
}

void UiSystem::keyboard(World&, const Input& in) {
    Selectable* f = m_focus.get();
    // Comes before the early return, so a widget that becomes unusable loses focus even in a frame
    // without keys.
    if (f && !f->usable()) setFocus(f = nullptr);
    int dx = (in.arrowRight ? 1 : 0) - (in.arrowLeft ? 1 : 0);
    int dy = (in.arrowUp ? 1 : 0) - (in.arrowDown ? 1 : 0);
    if (!in.focusNext && !in.focusPrev && !in.activate && !dx && !dy) return;

    collectCandidates(m_scratch);
    auto at = std::find(m_scratch.begin(), m_scratch.end(), f);
    // A widget outside the candidates, for example one on a canvas now below another, counts as no
    // focus.
    if (at == m_scratch.end()) f = nullptr;
    const auto n = static_cast<long>(m_scratch.size());
    if (n > 0 && (in.focusNext || in.focusPrev)) {
        // With three widgets and no focus, next goes from -1 to 0 and previous from 0 to 2, the
        // last. Both wrap around at the ends.
        long i = f ? at - m_scratch.begin() : (in.focusNext ? -1 : 0);
        i = in.focusNext ? (i + 1) % n : (i - 1 + n) % n;
        f = m_scratch[static_cast<size_t>(i)];
    }
    if (n > 0 && (dx || dy)) {
        // Without a focus the first arrow only selects the first widget. Otherwise the focused
        // widget may use the key itself, and focus moves only if it does not.
        if (!f) {
            f = m_scratch.front();
        } else if (!f->navigateKey(dx, dy)) {
            // The nearest widget that lies that way, favouring ones straight ahead.
            Vec2 dir{static_cast<float>(dx), static_cast<float>(-dy)};  // screen y runs down
            const RectTransform* from = f->object().get<RectTransform>();
            Vec2 c = from ? from->screenCenter() : Vec2{};
            Selectable* best = nullptr;
            float bestScore = 0;
            for (Selectable* s : m_scratch) {
                const RectTransform* rt = s->object().get<RectTransform>();
                if (s == f || !rt) continue;
                Vec2 v = rt->screenCenter() - c;
                float along = v.x * dir.x + v.y * dir.y;
                float sqr = v.x * v.x + v.y * v.y;
                // Drops widgets to the side or behind, and those with the same centre, which would
                // divide by zero.
                if (along <= 0 || sqr <= 0) continue;
                // Falls with both distance and angle. For the right arrow, a widget 100 to the
                // right scores 0.01, one 100 right and 100 down 0.005, and one 50 right and 50
                // down 0.01 again.
                float score = along / sqr;
                if (score > bestScore) bestScore = score, best = s;
            }
            if (best) f = best;
        }
    }
    // Focus moves before the click, so activate acts on the newly focused widget and a focus set
    // by its handler is kept.
    setFocus(f);
    if (in.activate && f) f->click();
}

// --- Frame -------------------------------------------------------------------------------------

void UiSystem::updateWidgets() {
    for (const Widget& w : m_selectables) {
        Selectable* s = w.selectable;
        if (s->destroyed()) continue;
        // Selectable::graphic(), with the own object's graphic found at the rebuild.
        Graphic* g = s->targetGraphic.get();
        if (!g) g = w.ownGraphic;
        // The tint is stored on the graphic and multiplied into its colour when painted. The
        // designer's target graphic is preferred to the widget's own.
        if (g) g->tint = s->stateColor();
        if (w.toggle)
            w.toggle->syncGraphic();
        else if (w.slider)
            w.slider->syncVisuals();
    }
}

void UiSystem::input(World& world) {
    prepare(world);
    Input& in = world.input();
    // This must come before a new pointerDown is handled, or the old press would never get its up.
    if (m_pressActive && !in.pointerHeld && !in.pointerUp) release(world, in);  // the release was missed
    if (in.pointerDown) {
        if (m_pressActive) release(world, in);
        press(world, in);
    }
    if (in.pointerHeld && !in.pointerDown) move(world, in);
    // Tested apart from pointerDown, so a press and release within one frame still make a tap.
    if (in.pointerUp) release(world, in);
    // Runs after the release, so hover already reflects what the tap changed.
    hover(world, in);
    wheel(world, in);
    keyboard(world, in);
    updateWidgets();
}

// --- Painting ----------------------------------------------------------------------------------

void UiSystem::paint(World& world, UiPainter& painter) {
    prepare(world);
    // Repeated here because values may have changed since input ran.
    updateWidgets();
    for (uint32_t ci : m_drawOrder) {
        const CanvasEntry& e = m_canvases[ci];
        if (!canvasShown(*e.canvas)) continue;
        float scale = e.canvas->scaleFactor();
        m_clipEnds.clear();
        for (uint32_t i = e.begin; i < e.end;) {
            // A clip lasts until its mask's subtree ends: a mask with end 6 is popped before node
            // 6. Several may end at one index, and a skipped subtree may jump to it, hence the
            // loop.
            while (!m_clipEnds.empty() && m_clipEnds.back() <= i) {
                painter.popClip();
                m_clipEnds.pop_back();
            }
            const Node& n = m_nodes[i];
            if (!shown(*n.object)) {
                // Jumps over the whole subtree, since nothing under a hidden object is shown.
                i = n.end;
                continue;
            }
            if (n.rect) {
                const Mask* mask = n.mask && n.mask->isActiveAndEnabled() ? n.mask : nullptr;
                for (uint32_t g = n.firstGraphic; g < n.firstGraphic + n.graphicCount; ++g) {
                    const Graphic* graphic = m_graphics[g];
                    // A mask that hides its graphic suppresses the graphics on its object but
                    // still clips the children below.
                    if (!graphic->isActiveAndEnabled() || (mask && !mask->showMaskGraphic)) continue;
                    if (auto* img = dynamic_cast<const Image*>(graphic))
                        paintImage(*img, *n.rect, scale, painter);
                    else if (auto* text = dynamic_cast<const Text*>(graphic))
                        paintText(*text, *n.rect, scale, painter);
                }
                // Pushed after the object's own graphics, so only its descendants are clipped,
                // which agrees with clippedOut.
                if (mask) {
                    painter.pushClip(n.rect->screenRect());
                    m_clipEnds.push_back(n.end);
                }
            }
            ++i;
        }
        // Masks whose subtree reaches the canvas's end are still open; left on the stack they
        // would clip the next canvas.
        while (!m_clipEnds.empty()) {
            painter.popClip();
            m_clipEnds.pop_back();
        }
    }
}
