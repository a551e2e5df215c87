#pragma once
// The base of every behaviour attached to an object. The engine calls the hooks; see DESIGN.md
// "The frame" for their order within a frame.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

/// What a contact or trigger callback reports. Valid during the call only; copy what you keep.
struct Contact {
    Object* other = nullptr;
    ObjectRef otherRef;
    Vec3 point{};
    Vec3 normal{};
};

/// A pointer event on an object or UI element. Positions in screen pixels, origin top left.
struct PointerEvent {
    Vec2 position{};
    Vec2 delta{};
    Vec2 pressPosition{};
};

struct ComponentType;

class Component {
public:
    virtual ~Component() = default;

    Object& object() const { return *m_object; }
    World& world() const { return m_object->world(); }
    /// The registered type (name, fields, handlers); nullptr for a class that is not registered.
    const ComponentType* type() const;

    bool enabled() const { return m_enabled; }
    /// Turns the component's hooks off or on (deactivation/activation hooks run as with the object).
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return m_enabled && m_activated; }
    bool destroyed() const { return m_object->destroyed(); }

    // Lifecycle hooks.
    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onFirstFrame() {}
    // A component that does not override these is called once and then left out of the loops:
    // most of a scene's components have neither, and the frame would call them all every frame.
    virtual void onFrame(float /*dt*/) { m_noFrameHook = true; }
    virtual void onPhysicsStep(float /*step*/) { m_noStepHook = true; }
    virtual void onDeactivate() {}
    virtual void onDestroy() {}

    // Physics callbacks, on the components of both objects involved.
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}

    // Pointer on this object's collider (3D) or UI rectangle.
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}

    /// UI elements that can be clicked (buttons, toggles) answer this; the script console's `click`.
    virtual bool click() { return false; }

protected:
    Component() = default;

private:
    friend class World;
    friend class Object;
    friend void detail::handleOf(const Component*, uint32_t&, uint32_t&);
    Object* m_object = nullptr;
    uint32_t m_index = 0, m_generation = 0;
    bool m_enabled = true;
    bool m_created = false;
    bool m_activated = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_noFrameHook = false, m_noStepHook = false;  // set by the default hooks
};

template <class T>
bool Instance<T>::claimSurvivor(T* self) {
    T* current = get();
    if (current && current != self) {
        self->object().destroy();
        return false;
    }
    m_ref = Ref<T>(self);
    self->object().keepAcrossScenes();
    return true;
}
