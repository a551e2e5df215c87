/*
 * Owns the scene's objects, resolves handles to them and drives the frame. An object enters
 * through makeObject, is shown or hidden by applyActive, which fires component hooks, and leaves
 * through destroyNow and freeObject. Destruction requested during a frame is only marked and
 * queued; the memory goes near the frame's end, just before a requested scene load. frame() runs
 * fixed steps, input, first frames, frame hooks, animation, destruction, scene load and, if
 * enabled, drawing, in that order. Hooks may change the scene while it is being walked, so state
 * is tested again after they run.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace {
World* g_current = nullptr;
// Generations are unique across all worlds of the process, so a handle from a world that is gone
// never resolves against a newer one.
uint32_t g_nextGeneration = 0;
}  // namespace

namespace detail {
// Handles resolve only against the current world; one from an outer world tests false while
// another is current.
Object* resolveObject(uint32_t index, uint32_t generation) {
    return g_current ? g_current->objectAt(index, generation) : nullptr;
}
Component* resolveComponent(uint32_t index, uint32_t generation) {
    return g_current ? g_current->componentAt(index, generation) : nullptr;
}
void handleOf(const Component* c, uint32_t& index, uint32_t& generation) {
    index = c->m_index;
    generation = c->m_generation;
}
void logMissingInstance(std::string_view user, std::string_view missing) {
    Log::once(std::string(user) + ": no " + std::string(missing) + " is registered in this scene; the call was skipped");
}
}  // namespace detail

ObjectRef::ObjectRef(const Object* o) {
    if (o) {
        m_index = o->m_index;
        m_generation = o->m_generation;
    }
}

World::World() : m_objectSlots(g_nextGeneration), m_componentSlots(g_nextGeneration) {
    // Index 0 is the empty handle; its slot stays taken and holds nothing.
    m_objectSlots.allocate();
    m_componentSlots.allocate();
    // Worlds nest: the newest becomes current and hands back to the previous one when destroyed.
    m_previous = g_current;
    g_current = this;
    m_components.reserve(1024);
    m_startQueue.reserve(256);
    m_destroyQueue.reserve(64);
}

World::~World() {
    // Scene objects go first, with their hooks, while the systems are still there to hear of it.
    while (!m_roots.empty()) {
        Object* o = m_roots.back();
        destroyNow(*o, true);
    }
    m_systems.clear();
    m_ownedSystems.clear();
    if (g_current == this) g_current = m_previous;
}

World* World::current() { return g_current; }

Object* World::objectAt(uint32_t index, uint32_t generation) const {
    Object* const* o = m_objectSlots.get(index, generation);
    // The slot stays taken until the object is freed, so one that is only marked has to be
    // filtered out here.
    return o && *o && !(*o)->m_destroyed ? *o : nullptr;
}

Component* World::componentAt(uint32_t index, uint32_t generation) const {
    Component* const* c = m_componentSlots.get(index, generation);
    return c && *c && !(*c)->m_object->m_destroyed ? *c : nullptr;
}

// Links and registers the object but runs no hook; the caller decides when to activate it.
Object* World::makeObject(std::string name, Object* parent, bool staged) {
    auto* o = new Object(*this);
    o->name = std::move(name);
    o->m_staged = staged;
    o->m_index = m_objectSlots.allocate();
    o->m_generation = m_objectSlots.generation(o->m_index);
    m_objectSlots[o->m_index] = o;
    o->m_parent = parent;
    (parent ? parent->m_children : m_roots).push_back(o);
    ++m_childrenClock;
    ++m_liveObjects;
    return o;
}

Object* World::createObject(std::string name, Object* parent) {
    // A child of a staged parent is staged too, and waits for commitStaged to reach it.
    Object* o = makeObject(std::move(name), parent, parent && parent->m_staged);
    if (!o->m_staged) refreshActive(*o);
    return o;
}

Object* World::createStaged(std::string name, Object* parent) { return makeObject(std::move(name), parent, true); }

void World::commitStaged(const std::vector<Object*>& roots) {
    struct Unstage {
        static void run(Object& o) {
            o.m_staged = false;
            for (Object* c : o.m_children) run(*c);
        }
    };
    // Every root is unstaged before the first hook runs, so hooks can already find objects of the
    // other roots.
    for (Object* r : roots) Unstage::run(*r);
    for (Object* r : roots)
        if (!r->m_destroyed) refreshActive(*r);
}

void World::discardStaged(const std::vector<Object*>& roots) {
    for (Object* r : roots) destroyNow(*r, false);
}

void World::noteComponentAdded(Object& o, Component& c) {
    c.m_index = m_componentSlots.allocate();
    c.m_generation = m_componentSlots.generation(c.m_index);
    m_componentSlots[c.m_index] = &c;
    m_components.push_back(&c);
    m_hookListsStale = true;
    if (o.m_activeInHierarchy && !o.m_destroyed) activate(c);
}

void World::refreshActive(Object& o) {
    bool parentShown = o.m_parent ? o.m_parent->m_activeInHierarchy : true;
    applyActive(o, parentShown);
}

void World::applyActive(Object& o, bool parentShown) {
    if (o.m_staged) return;
    bool shown = o.m_activeSelf && parentShown && !o.m_destroyed;
    // With no change here, nothing below can change either, so the subtree is left alone.
    if (shown == o.m_activeInHierarchy) return;
    o.m_activeInHierarchy = shown;
    // Index loops throughout: a hook may add components or objects.
    if (shown) {
        for (size_t i = 0; i < o.m_components.size() && o.m_activeInHierarchy; ++i) activate(*o.m_components[i]);
        for (System* s : m_systems) s->objectShown(o);
    } else {
        for (size_t i = 0; i < o.m_components.size(); ++i) deactivate(*o.m_components[i]);
        for (System* s : m_systems) s->objectHidden(o);
    }
    // Passes the flag as it is now rather than the local value, since a hook above may have
    // flipped it.
    for (size_t i = 0; i < o.m_children.size(); ++i) applyActive(*o.m_children[i], o.m_activeInHierarchy);
}

void World::activate(Component& c) {
    Object& o = *c.m_object;
    if (!o.m_activeInHierarchy || o.m_destroyed) return;
    // onCreate runs once, the first time the object is shown, even if the component is disabled.
    if (!c.m_created) {
        c.m_created = true;
        c.onCreate();
    }
    // onCreate may have hidden, destroyed or disabled it, or already activated it through
    // setEnabled.
    if (!c.m_enabled || c.m_activated || !o.m_activeInHierarchy || o.m_destroyed) return;
    c.m_activated = true;
    // Set even if the component is already queued, because it may have been waiting for this
    // activation.
    m_startPending = true;
    c.onActivate();
    if (!c.m_started && !c.m_startQueued) {
        c.m_startQueued = true;
        m_startQueue.push_back(&c);
    }
}

void World::deactivate(Component& c) {
    if (!c.m_activated) return;
    c.m_activated = false;
    if (!c.m_object->m_destroyed) c.onDeactivate();
}

void World::setComponentEnabled(Component& c, bool enabled) {
    if (c.m_enabled == enabled) return;
    c.m_enabled = enabled;
    if (enabled)
        activate(c);
    else
        deactivate(c);
}

void World::noteDestroy(Object& o) {
    struct Mark {
        static void run(Object& x) {
            x.m_destroyed = true;
            for (Object* c : x.m_children) run(*c);
        }
    };
    Mark::run(o);
    // Only the top object is queued; destroyNow takes the children with it.
    m_destroyQueue.push_back(&o);
}

void World::refreshHookLists() {
    // In creation order, like m_components: hooks run in the order they always did.
    if (!m_hookListsStale) return;
    m_hookListsStale = false;
    m_frameHooks.clear();
    m_stepHooks.clear();
    // Only started components are called, and a component starts only in runFirstFrames, before
    // the loops: the many that wait hidden (the other modes' racks) are not walked every frame.
    for (Component* c : m_components) {
        if (!c->m_started) continue;
        if (!c->m_noFrameHook) m_frameHooks.push_back(c);
        if (!c->m_noStepHook) m_stepHooks.push_back(c);
    }
}

void World::runFirstFrames() {
    // Components left waiting (hidden or disabled before their first frame) can only start after
    // an activation, so without one since the last pass there is nothing to look at.
    if (!m_startPending) return;
    // Cleared before the loop, so an activation inside onFirstFrame asks for another pass.
    m_startPending = false;
    // A component may stay queued (disabled before its first frame); newly queued ones join the end.
    for (size_t i = 0; i < m_startQueue.size();) {
        Component* c = m_startQueue[i];
        if (c->m_object->m_destroyed) {
            m_startQueue.erase(m_startQueue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            ++i;
            continue;
        }
        // Removed before the hook, which may itself add to the queue and move its storage.
        m_startQueue.erase(m_startQueue.begin() + static_cast<std::ptrdiff_t>(i));
        c->m_startQueued = false;
        c->m_started = true;
        m_hookListsStale = true;
        c->onFirstFrame();
    }
}

void World::frame(float unscaledSeconds) {
    Time& t = m_time;
    // Without the cap, one long stall would be made up in a burst of fixed steps.
    float unscaled = std::clamp(unscaledSeconds, 0.0f, t.maxFrame);
    t.unscaledFrameTime = unscaled;
    t.frameTime = unscaled * t.timeScale;
    t.gameTime += t.frameTime;
    t.unscaledTime += unscaled;

    // Fixed steps: every component's physics-step hook, then the simulation and its callbacks.
    t.accumulator += t.frameTime;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The small
    // tolerance keeps rounding from delaying a step that is due.
    while (t.fixedStep > 0 && t.accumulator >= t.fixedStep - 1e-6f) {
        t.accumulator = std::max(0.0f, t.accumulator - t.fixedStep);
        // Run in each step, so onFirstFrame comes before a component's first onPhysicsStep.
        runFirstFrames();
        t.inPhysicsStep = true;
        refreshHookLists();
        const size_t n = m_stepHooks.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_stepHooks[i];
            // The list was built before the loop, and an earlier hook may have hidden, disabled or
            // destroyed this one.
            if (c->m_noStepHook || !c->m_started || !c->isActiveAndEnabled() || c->m_object->m_destroyed) continue;
            c->onPhysicsStep(t.fixedStep);
            if (c->m_noStepHook) m_hookListsStale = true;
        }
        for (System* s : m_systems) s->simulate(*this, t.fixedStep);
        t.inPhysicsStep = false;
    }

    for (System* s : m_systems) s->input(*this);

    // Also needed after the steps, for components activated since then or when no step ran.
    runFirstFrames();
    refreshHookLists();
    const size_t n = m_frameHooks.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_frameHooks[i];
        if (c->m_noFrameHook || !c->m_started || !c->isActiveAndEnabled() || c->m_object->m_destroyed) continue;
        c->onFrame(t.frameTime);
        if (c->m_noFrameHook) m_hookListsStale = true;
    }

    for (System* s : m_systems) s->animate(*this, t.frameTime);

    // Destroyed objects go before the load, and both wait until the hooks and systems above have
    // had their turn.
    destroyPending();
    applySceneLoad();
    ++t.frameCount;
    m_input.endFrame();

    // A scene loaded above is drawn already, before its components have had onFirstFrame.
    if (m_drawing) draw();
}

void World::draw() {
    for (System* s : m_systems) s->draw(*this);
}

void World::destroyPending() {
    // Destruction hooks may destroy more; freeing an object also drops it (and its children) from the queue.
    while (!m_destroyQueue.empty()) {
        Object* o = m_destroyQueue.back();
        m_destroyQueue.pop_back();
        destroyNow(*o, true);
    }
}

void World::destroyNow(Object& o, bool runHooks) {
    // Needed for callers that skip noteDestroy, such as the destructor, so that handles test false
    // during the hooks.
    o.m_destroyed = true;
    while (!o.m_children.empty()) destroyNow(*o.m_children.back(), runHooks);
    if (runHooks && !o.m_staged) {
        for (size_t i = 0; i < o.m_components.size(); ++i) {
            Component& c = *o.m_components[i];
            if (c.m_activated) {
                c.m_activated = false;
                c.onDeactivate();
            }
            // A component that was never shown had no onCreate and so gets no onDestroy.
            if (c.m_created) c.onDestroy();
        }
        for (System* s : m_systems) s->objectDestroyed(o);
    }
    o.m_activeInHierarchy = false;
    freeObject(o);
}

void World::freeObject(Object& o) {
    auto& siblings = o.m_parent ? o.m_parent->m_children : m_roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &o), siblings.end());
    ++m_childrenClock;
    for (auto& c : o.m_components) m_componentSlots.free(c->m_index);
    // Reads the component, so these sweeps have to come before the delete.
    auto owned = [&o](Component* c) { return c->m_object == &o; };
    m_components.erase(std::remove_if(m_components.begin(), m_components.end(), owned), m_components.end());
    // The hook lists are not swept here but rebuilt by the next refresh.
    m_hookListsStale = true;
    m_startQueue.erase(std::remove_if(m_startQueue.begin(), m_startQueue.end(), owned), m_startQueue.end());
    // Covers children queued on their own before their parent was destroyed.
    m_destroyQueue.erase(std::remove(m_destroyQueue.begin(), m_destroyQueue.end(), &o), m_destroyQueue.end());
    m_objectSlots.free(o.m_index);
    --m_liveObjects;
    delete &o;
}

void World::unloadScene() {
    std::vector<Object*> doomed;
    for (Object* r : m_roots)
        if (!r->m_survives && !r->m_staged) doomed.push_back(r);
    // All are marked before any is freed, so a destruction hook sees the other objects of the old
    // scene as gone.
    for (Object* r : doomed) noteDestroy(*r);
    destroyPending();
}

bool World::loadSceneNow(std::string_view name) {
    if (!m_sceneBuilder) {
        Log::line("scene: no scene loader is installed; cannot load " + std::string(name));
        return false;
    }
    std::vector<Object*> roots;
    if (!m_sceneBuilder(*this, name, roots)) return false;  // the builder discarded what it staged
    // Reached only when the build succeeded, so a failed load keeps the old scene.
    unloadScene();
    // Set before commitStaged, so the new name is in place when creation hooks run.
    m_sceneName = std::string(name);
    commitStaged(roots);
    for (System* s : m_systems) s->sceneLoaded(*this);
    return true;
}

void World::applySceneLoad() {
    if (!m_sceneRequested) return;
    // Cleared before loading, so a scene requested by a hook during the load is kept for the next
    // frame.
    m_sceneRequested = false;
    std::string name = std::move(m_requestedScene);
    if (!loadSceneNow(name)) Log::line("scene: " + name + " was not loaded; the current scene stays");
}

void World::removeSystem(System* s) { m_systems.erase(std::remove(m_systems.begin(), m_systems.end(), s), m_systems.end()); }

Object* World::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* r : m_roots) {
        if (r->m_destroyed || r->m_staged || r->name != first) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name: if the rest of the path fails under one, the next is tried.
        if (Object* o = r->findChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

namespace {
template <class Pred>
Object* findDepthFirst(const std::vector<Object*>& list, Pred&& pred) {
    // An object is tested before its children, and a destroyed one hides its whole subtree.
    for (Object* o : list) {
        if (o->destroyed()) continue;
        if (pred(*o)) return o;
        if (Object* f = findDepthFirst(o->children(), pred)) return f;
    }
    return nullptr;
}
}  // namespace

Object* World::findByName(std::string_view name) const {
    return findDepthFirst(m_roots, [&](const Object& o) { return o.name == name; });
}

Object* World::findWithTag(std::string_view tag) const {
    return findDepthFirst(m_roots, [&](const Object& o) { return o.activeInHierarchy() && o.tag == tag; });
}

void World::findAllWithTag(std::string_view tag, std::vector<Object*>& out) const {
    // The predicate always declines, so the walk covers the whole tree; matches are appended to
    // out, which is not cleared first.
    findDepthFirst(m_roots, [&](const Object& o) {
        if (o.activeInHierarchy() && o.tag == tag) out.push_back(const_cast<Object*>(&o));
        return false;
    });
}

void Component::setEnabled(bool enabled) { world().setComponentEnabled(*this, enabled); }
