#pragma once
// The engine's world: every object and component, the clock, the input state, the systems (physics,
// UI, animation, audio, drawing) and the frame loop that drives them in a fixed order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SlotPool.h"

class Object;
class Component;
class World;

/// The clock. Frame time is the unscaled frame duration times the time scale, capped.
struct Time {
    float frameTime = 0;          ///< scaled seconds of this frame (0 while the time scale is 0)
    float unscaledFrameTime = 0;  ///< wall seconds of this frame, capped
    float fixedStep = 0.02f;      ///< physics step length in seconds
    float timeScale = 1;          ///< global; 0 stops physics steps and game time
    float maxFrame = 1.0f / 3.0f; ///< cap on one frame's duration
    double gameTime = 0;          ///< seconds of scaled time since start
    double unscaledTime = 0;
    float accumulator = 0;        ///< scaled time not yet spent on physics steps
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
};

/// The primary pointer and the keys the game reads. Positions in screen pixels, origin top left.
struct Input {
    bool pointerDown = false;  ///< went down this frame
    bool pointerUp = false;    ///< went up this frame
    bool pointerHeld = false;  ///< is down now
    bool pointerCancelled = false;  ///< let go this frame without a release (the window lost the focus)
    Vec2 pointerPosition{};
    Vec2 pressPosition{};
    bool backPressed = false;  ///< the back key (Escape) this frame
    /// Set by the UI when an interactive element took this frame's press; 3D objects then get nothing.
    bool pressTakenByUi = false;
    /// Mouse-wheel movement this frame, in notches: +y away from the player (up), +x to the right.
    Vec2 wheel{};
    // Keyboard navigation for menus, this frame.
    bool focusNext = false, focusPrev = false, activate = false;
    bool arrowUp = false, arrowDown = false, arrowLeft = false, arrowRight = false;

    void press(Vec2 p) { pointerDown = pointerHeld = true; pointerPosition = pressPosition = p; }
    void move(Vec2 p) { pointerPosition = p; }
    void release(Vec2 p) { pointerUp = true; pointerHeld = false; pointerPosition = p; }
    /// The pointer is let go without a release: whatever it was doing ends without taking effect.
    void cancel() { pointerCancelled = true; pointerHeld = false; }
    /// Clears the per-frame edges; called at the end of every frame.
    void endFrame() {
        pointerDown = pointerUp = pointerCancelled = backPressed = pressTakenByUi = false;
        wheel = {};
        focusNext = focusPrev = activate = arrowUp = arrowDown = arrowLeft = arrowRight = false;
    }
};

/// A room of the engine that takes part in the frame. Every seam is optional.
class System {
public:
    virtual ~System() = default;
    /// One physics simulation step, after every component's physics-step hook; delivers its callbacks.
    virtual void simulate(World&, float /*step*/) {}
    /// After the fixed steps: pointer and UI notifications.
    virtual void input(World&) {}
    /// After the per-frame hooks: animators and their events.
    virtual void animate(World&, float /*dt*/) {}
    /// After the end of the frame; skipped headless.
    virtual void draw(World&) {}
    virtual void objectShown(Object&) {}
    virtual void objectHidden(Object&) {}
    /// Before the object is freed (end of frame); its handles already test false.
    virtual void objectDestroyed(Object&) {}
    /// A scene finished loading (after its objects were created and activated).
    virtual void sceneLoaded(World&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that handles resolve against (the most recently created live one).
    static World* current();

    // --- Objects ---------------------------------------------------------------------------
    /// A new, active object at the root (or under `parent`); its components' hooks run as they are added.
    Object* createObject(std::string name, Object* parent = nullptr);
    /// A deep copy of `original` (components by their registered fields, and children); references
    /// inside the copied tree are pointed at the copy. Placed under `parent` at the original's local pose.
    Object* spawn(const Object& original, Object* parent = nullptr);
    /// Root object by path "A/B/C"; nullptr when absent.
    Object* find(std::string_view path) const;
    Object* findByName(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<Object*>& out) const;
    const std::vector<Object*>& roots() const { return m_roots; }
    size_t objectCount() const { return m_liveObjects; }
    /// Every live component, in creation order (destroyed ones removed at the end of the frame).
    const std::vector<Component*>& components() const { return m_components; }
    /// The first live component of class T anywhere (shown or not).
    template <class T>
    T* findComponent() const {
        for (Component* c : m_components)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    // --- Scenes ----------------------------------------------------------------------------
    /// Replaces the current scene by `name` at the end of this frame (survivors stay).
    void loadScene(std::string name) { m_requestedScene = std::move(name); m_sceneRequested = true; }
    const std::string& sceneName() const { return m_sceneName; }
    bool sceneRequested() const { return m_sceneRequested; }
    /// Builds scene `name` into staged objects; returns false (and logs) on any fault. Set by the content room.
    using SceneBuilder = std::function<bool(World&, std::string_view name, std::vector<Object*>& roots)>;
    void setSceneBuilder(SceneBuilder b) { m_sceneBuilder = std::move(b); }
    const SceneBuilder& sceneBuilder() const { return m_sceneBuilder; }
    /// Loads a scene now (outside a frame): the current scene's objects go, the new ones are created.
    bool loadSceneNow(std::string_view name);

    /// For scene builders: an object that is not part of the world until commitStaged().
    Object* createStaged(std::string name, Object* parent);
    /// Makes staged roots live: they are shown and their hooks run.
    void commitStaged(const std::vector<Object*>& roots);
    /// Frees staged roots without running any hook.
    void discardStaged(const std::vector<Object*>& roots);

    // --- The frame -------------------------------------------------------------------------
    /// Runs one frame of `unscaledSeconds` wall time: fixed steps, input, per-frame hooks, animation,
    /// end of frame, then draw (when drawing is on).
    void frame(float unscaledSeconds);
    void setDrawing(bool on) { m_drawing = on; }
    /// Runs every system's draw seam now (the frame does this when drawing is on; a screenshot
    /// draws again so the back buffer holds the current frame).
    void draw();
    bool drawing() const { return m_drawing; }

    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Input& input() { return m_input; }
    const Input& input() const { return m_input; }
    void setTimeScale(float s) { m_time.timeScale = s < 0 ? 0 : s; }

    /// Screen (or virtual screen, headless) size in pixels.
    Vec2 screenSize() const { return m_screenSize; }
    void setScreenSize(Vec2 s) { m_screenSize = s; }

    void addSystem(System* s) { m_systems.push_back(s); }
    void removeSystem(System* s);
    template <class T>
    T* system() const {
        for (System* s : m_systems)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    /// Keeps a system alive as long as the world.
    template <class T>
    T* ownSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        m_ownedSystems.emplace_back(std::move(s));
        addSystem(raw);
        return raw;
    }

    // --- For the engine's rooms ------------------------------------------------------------
    Object* objectAt(uint32_t index, uint32_t generation) const;
    Component* componentAt(uint32_t index, uint32_t generation) const;
    /// Calls `f(component)` on every live, active component of `o` (contacts, pointer events).
    template <class F>
    void forEachActive(Object& o, F&& f);
    void noteComponentAdded(Object& o, Component& c);
    void refreshActive(Object& o);
    void noteDestroy(Object& o);
    uint64_t nextTransformVersion() { return ++m_transformClock; }
    /// Counts the objects given a new parent: what was found by walking up the parents holds
    /// while this stays the same.
    uint64_t hierarchyVersion() const { return m_hierarchyClock; }
    /// Grows whenever any object's list of children changes (an object made, freed or given a new
    /// parent): lists that mirror the hierarchy hold while this stays the same.
    uint64_t childrenVersion() const { return m_childrenClock; }
    /// Grows with every transform change anywhere; unchanged over a frame means nothing moved.
    uint64_t transformClock() const { return m_transformClock; }
    void setComponentEnabled(Component& c, bool enabled);

private:
    void runFirstFrames();
    void refreshHookLists();
    void activate(Component& c);
    void deactivate(Component& c);
    void applyActive(Object& o, bool parentShown);
    void destroyPending();
    void destroyNow(Object& o, bool runHooks);
    void freeObject(Object& o);
    void applySceneLoad();
    void unloadScene();
    Object* makeObject(std::string name, Object* parent, bool staged);

    SlotPool<Object*> m_objectSlots;
    SlotPool<Component*> m_componentSlots;
    std::vector<Object*> m_roots;
    std::vector<Component*> m_components;
    std::vector<Component*> m_startQueue;
    // The started components whose frame or step hook is called: those that have one (see
    // Component), made again from m_components when that changes, a component starts, or one
    // turns out to have no hook.
    std::vector<Component*> m_frameHooks, m_stepHooks;
    bool m_hookListsStale = true;
    uint64_t m_hierarchyClock = 0;
    uint64_t m_childrenClock = 0;
    bool m_startPending = false;  // a component was activated since runFirstFrames last looked
    std::vector<Object*> m_destroyQueue;
    std::vector<System*> m_systems;
    std::vector<std::unique_ptr<System>> m_ownedSystems;
    size_t m_liveObjects = 0;
    bool m_componentsDirty = false;
    uint64_t m_transformClock = 1;

    Time m_time;
    Input m_input;
    Vec2 m_screenSize{540, 960};
    bool m_drawing = false;

    std::string m_sceneName;
    std::string m_requestedScene;
    bool m_sceneRequested = false;
    SceneBuilder m_sceneBuilder;
    World* m_previous = nullptr;

    friend class Object;
    friend void detail::handleOf(const Component*, uint32_t&, uint32_t&);
};

#include "platform/core/Component.h"

template <class F>
void World::forEachActive(Object& o, F&& f) {
    // Index loop: a hook may add components to the object.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (o.destroyed() || !o.activeInHierarchy()) return;
        if (c->isActiveAndEnabled()) f(*c);
    }
}

/// Shortcuts to the current world's clock for components.
namespace Clock {
inline float frameTime() { return World::current()->time().frameTime; }
inline float fixedStep() { return World::current()->time().fixedStep; }
inline double gameTime() { return World::current()->time().gameTime; }
}  // namespace Clock
