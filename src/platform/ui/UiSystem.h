#pragma once
// The UI toolkit's system: lays out the canvases, routes the pointer and the keyboard to UI elements,
// and paints them through a UiPainter.
//
// Installed once per world, before the physics room's system, so that its input seam sees a press
// first:  world.ownSystem(std::make_unique<UiSystem>());   (src/app/Systems.cpp does this)
//
// Pointer, each frame in the input seam:
//   - a press goes to the topmost raycast-target element under the pointer: canvases by sort order
//     (then hierarchy order), elements by hierarchy order (later siblings on top), clipped by masks;
//   - from that element up to its canvas, the first object with a press handler (a Button, Toggle,
//     Slider or a component of the game's own) gets onPointerDown on all its components, then
//     onPointerDrag on every pointer move while held and onPointerUp at the release; a release over
//     the same object is a tap (button click, toggle flip);
//   - the first object with a drag handler (a Slider, ScrollRect or a game component) gets the drag:
//     at once when it is the pressed object, else once the pointer moved kDragThreshold pixels, which
//     cancels the tap (a list scrolls instead of its item toggling);
//   - a press that found either handler sets Input::pressTakenByUi, and the 3D pointer routing skips it.
// Keyboard: Tab / Shift+Tab (focusNext / focusPrev) and the arrows move the focus between the usable
// widgets of the topmost canvas that has any (arrows by position; a focused slider takes the arrows
// along its axis), activate clicks the focused widget. The focused widget is drawn highlighted.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/UiPainter.h"

class Canvas;
class Graphic;
class Mask;
class RectTransform;
class Selectable;
class Slider;
class Toggle;
class LayoutGroup;

class UiSystem : public System {
public:
    /// Screen pixels the pointer must travel before a drag is handed to a scroll view.
    static constexpr float kDragThreshold = 10;

    void input(World& world) override;
    void objectShown(Object& o) override;
    void objectHidden(Object& o) override;
    void objectDestroyed(Object& o) override;
    void sceneLoaded(World& world) override;

    /// Brings every rectangle of every canvas up to date; cheap when nothing changed. The frame
    /// does not need it: a rectangle brings itself up to date when it is read.
    void layout(World& world);
    /// Paints the shown canvases back to front (sort order, then hierarchy order) and every shown
    /// element in hierarchy order, with masks as clips.
    void paint(World& world, UiPainter& painter);

    /// The topmost shown raycast-target element under a screen point, or nullptr.
    Object* raycast(World& world, Vec2 screen);
    /// Whether a shown raycast-target element is under the point (any, interactive or not).
    bool pointerOverUi(World& world, Vec2 screen) { return raycast(world, screen) != nullptr; }

    Selectable* focused() const;
    /// Moves the keyboard focus (nullptr clears it).
    void setFocus(Selectable* s);
    /// The object that holds the current press, or nullptr.
    Object* pressedObject() const { return m_press.get(); }

    /// Number of elements (objects under canvases) in the lists; for tests and benchmarks.
    size_t elementCount() const { return m_nodes.size(); }

private:
    struct Node {
        Object* object;
        RectTransform* rect;
        Object* parent;
        uint32_t childCount;
        uint32_t end;  // one past the last node of this subtree
        uint32_t firstGraphic, graphicCount;  // into m_graphics, in component order
        const Mask* mask;
    };
    // A widget with what each frame asks of it, found once: a graphic or widget added later is
    // created later, which triggers a rebuild.
    struct Widget {
        Selectable* selectable;
        uint32_t canvas;  // index into m_canvases
        Toggle* toggle;
        Slider* slider;
        Graphic* ownGraphic;  // the first graphic on the widget's own object
    };
    struct CanvasEntry {
        Canvas* canvas;
        uint32_t order;  // hierarchy order among canvases
        uint32_t begin, end;
    };

    /// The element lists, the canvases' scales and the columns and rows, as a frame needs them.
    void prepare(World& world);
    void rebuild(World& world);
    void addSubtree(Object& o);
    bool structureStale(const World& world);
    void sortCanvases();

    void press(World& world, Input& in);
    void move(World& world, Input& in);
    void release(World& world, Input& in);
    void hover(World& world, const Input& in);
    void wheel(World& world, const Input& in);
    void keyboard(World& world, const Input& in);
    void updateWidgets();

    bool clippedOut(const Object& o, const Object* canvasObject, Vec2 screen) const;
    Object* canvasObjectOf(const Object& o) const;
    void collectCandidates(std::vector<Selectable*>& out) const;
    static void setPressed(Object* o, bool pressed);

    std::vector<Node> m_nodes;
    std::vector<CanvasEntry> m_canvases;   // in hierarchy order
    std::vector<uint32_t> m_drawOrder;     // indices into m_canvases, back to front
    std::vector<Widget> m_selectables;
    std::vector<LayoutGroup*> m_groups;
    std::vector<Graphic*> m_graphics;
    std::vector<Selectable*> m_scratch;
    std::vector<uint32_t> m_clipEnds;
    uint64_t m_structure = 0;
    uint64_t m_children = 0;  // World::childrenVersion() when the lists were last found right
    uint64_t m_groupsEpoch = 0;
    bool m_dirty = true;

    // The current press.
    ObjectRef m_press;   // receives down, up and the tap
    ObjectRef m_drag;    // receives the drag
    bool m_dragging = false;
    bool m_pressActive = false;
    Vec2 m_pressAt{}, m_last{};

    bool m_pointerSeen = false;
    Vec2 m_hoverAt{-1e9f, -1e9f};
    uint64_t m_hoverEpoch = 0;
    Ref<Selectable> m_hovered;
    Ref<Selectable> m_focus;
};
