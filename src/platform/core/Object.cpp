/*
 * Handles a scene object's place in the hierarchy and its transform, and leaves activation,
 * destruction and component registration to World. Local position, rotation and scale are the
 * source of truth; the world values are a cache that a change marks dirty down the subtree and the
 * next read rebuilds from the parent. Parent and child links are raw pointers kept in step on both
 * sides, with parentless objects listed in the world's roots.
 */
#include "platform/core/Object.h"

#include <algorithm>

#include "platform/core/World.h"

Object::~Object() = default;

void Object::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    if (!m_destroyed) m_world->refreshActive(*this);
}

void Object::destroy() {
    if (m_destroyed) return;
    m_world->noteDestroy(*this);
}

// The flag goes on the root because unloadScene tests roots only.
void Object::keepAcrossScenes() { root()->m_survives = true; }

Object* Object::root() {
    Object* o = this;
    while (o->m_parent) o = o->m_parent;
    return o;
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == m_parent || parent == this) return;
    for (Object* p = parent; p; p = p->m_parent)
        if (p == this) return;  // would make a cycle
    // Read before the links change: a dirty cache would otherwise be rebuilt against the new
    // parent.
    Vec3 pos = position();
    Quat rot = rotation();
    auto& siblings = m_parent ? m_parent->m_children : m_world->m_roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = parent;
    (parent ? parent->m_children : m_world->m_roots).push_back(this);
    ++m_world->m_hierarchyClock;
    ++m_world->m_childrenClock;
    // Local scale is not adjusted, so the world scale can still change under a scaled parent.
    if (keepWorld) {
        markTransformDirty();
        setPosition(pos);
        setRotation(rot);
    } else {
        markTransformDirty();
    }
    if (!m_destroyed && !m_staged) m_world->refreshActive(*this);
}

Object* Object::findChild(std::string_view path) const {
    const Object* o = this;
    // "A/B" matches a child A, then leaves "B" for the next round. Only the first live child of
    // each name is followed, and an empty path yields this object itself.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* c : o->m_children)
            if (!c->m_destroyed && c->name == part) { next = c; break; }
        if (!next) return nullptr;
        o = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(o);
}

std::string Object::path() const {
    return m_parent ? m_parent->path() + "/" + name : name;
}

void Object::setLocalPosition(Vec3 p) {
    m_localPosition = p;
    markTransformDirty();
}

void Object::setLocalRotation(Quat q) {
    m_localRotation = q.normalized();
    markTransformDirty();
}

void Object::setLocalScale(Vec3 s) {
    m_localScale = s;
    markTransformDirty();
}

// Reaches every descendant, so a clean object has only clean ancestors and updateWorld can go by
// its own flag alone.
void Object::markTransformDirty() {
    m_worldDirty = true;
    m_transformVersion = m_world->nextTransformVersion();
    for (Object* c : m_children) c->markTransformDirty();
}

void Object::updateWorld() const {
    if (!m_worldDirty) return;
    if (m_parent) {
        const Mat4& pm = m_parent->worldMatrix();
        m_worldPosition = pm.transformPoint(m_localPosition);
        // Composed from quaternions, as scale in the matrix would distort a rotation taken from
        // it.
        m_worldRotation = (m_parent->rotation() * m_localRotation).normalized();
        m_worldMatrix = pm * Mat4::trs(m_localPosition, m_localRotation, m_localScale);
    } else {
        m_worldPosition = m_localPosition;
        m_worldRotation = m_localRotation;
        m_worldMatrix = Mat4::trs(m_localPosition, m_localRotation, m_localScale);
    }
    m_worldDirty = false;
}

Vec3 Object::position() const {
    updateWorld();
    return m_worldPosition;
}

Quat Object::rotation() const {
    updateWorld();
    return m_worldRotation;
}

const Mat4& Object::worldMatrix() const {
    updateWorld();
    return m_worldMatrix;
}

void Object::setPosition(Vec3 p) {
    // Under an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored
    // as local (2, 0, 0).
    setLocalPosition(m_parent ? m_parent->worldMatrix().inverse().transformPoint(p) : p);
}

void Object::setRotation(Quat q) {
    setLocalRotation(m_parent ? m_parent->rotation().inverse() * q : q);
}

Vec3 Object::lossyScale() const {
    Vec3 s = m_localScale;
    for (Object* p = m_parent; p; p = p->m_parent) s = scale(s, p->m_localScale);
    return s;
}

void Object::rotateLocal(Vec3 axis, float degrees) {
    setLocalRotation(m_localRotation * Quat::axisAngle(axis, degrees));
}

Component* Object::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before noteComponentAdded, which may run hooks that need the owner.
    raw->m_object = this;
    m_components.push_back(std::move(c));
    m_world->noteComponentAdded(*this, *raw);
    return raw;
}
