#pragma once
// Scene objects: a name, tag, layer, active flag, a place in the hierarchy, a transform and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class World;
class Component;

class Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    World& world() const { return *m_world; }
    ObjectRef ref() const { return ObjectRef(this); }

    // --- Active state -----------------------------------------------------------------------
    bool activeSelf() const { return m_activeSelf; }
    /// Shows or hides the object; it is shown in the scene when it and all its parents are active.
    void setActive(bool active);
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// True from the moment destroy() is called; its handles already test false.
    bool destroyed() const { return m_destroyed; }
    /// Destroys the object and its children at the end of the frame; no hook of theirs runs before.
    void destroy();
    /// Marks this object's root to survive scene loads.
    void keepAcrossScenes();
    bool survivesSceneLoad() const { return m_survives; }

    // --- Hierarchy --------------------------------------------------------------------------
    Object* parent() const { return m_parent; }
    const std::vector<Object*>& children() const { return m_children; }
    /// Re-parents (nullptr = scene root). With keepWorld the world position and rotation stay as they are.
    void setParent(Object* parent, bool keepWorld = true);
    /// A descendant by relative path "A/B/C", or nullptr.
    Object* findChild(std::string_view path) const;
    /// "Root/Child/This".
    std::string path() const;
    Object* root();

    // --- Transform --------------------------------------------------------------------------
    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    /// Scale in world space, ignoring shear.
    Vec3 lossyScale() const;
    const Mat4& worldMatrix() const;
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    /// Turns the object about its own axis by `degrees` (local space).
    void rotateLocal(Vec3 axis, float degrees);
    /// Grows whenever this object's world transform changes (own or any parent's), so systems that
    /// mirror transforms (physics, render) can tell what to sync.
    uint64_t transformVersion() const { return m_transformVersion; }

    // --- Components -------------------------------------------------------------------------
    template <class T>
    T* get() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren() const;
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        addComponent(std::move(c));
        return raw;
    }
    /// Adds a component; its creation and activation hooks run now if the object is shown.
    Component* addComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

private:
    friend class World;
    explicit Object(World& w) : m_world(&w) {}
    void markTransformDirty();
    void updateWorld() const;

    World* m_world;
    Object* m_parent = nullptr;
    std::vector<Object*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;

    Vec3 m_localPosition{};
    Quat m_localRotation{};
    Vec3 m_localScale{1, 1, 1};
    mutable Vec3 m_worldPosition{};
    mutable Quat m_worldRotation{};
    mutable Mat4 m_worldMatrix{};
    mutable bool m_worldDirty = true;
    uint64_t m_transformVersion = 1;

    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyed = false;
    bool m_survives = false;
    bool m_staged = false;  // built by a scene load that has not been committed yet
    uint32_t m_index = 0, m_generation = 0;

    friend ObjectRef;
};

template <class T>
T* Object::getInChildren() const {
    if (T* t = get<T>()) return t;
    for (Object* c : m_children)
        if (T* t = c->getInChildren<T>()) return t;
    return nullptr;
}
