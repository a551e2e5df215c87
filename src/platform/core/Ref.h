#pragma once
// Weak handles between objects and components. A handle is an index plus a generation: it tests
// false as soon as its target is destroyed, so no raw pointer outlives what it points at.

#include <cstdint>
#include <string_view>
#include <typeinfo>

class Object;
class Component;

namespace detail {
Object* resolveObject(uint32_t index, uint32_t generation);
Component* resolveComponent(uint32_t index, uint32_t generation);
void handleOf(const Component* c, uint32_t& index, uint32_t& generation);
void logMissingInstance(std::string_view user, std::string_view missing);
std::string_view typeNameOf(const void* typeInfo);
}  // namespace detail

/// Weak reference to an object.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const Object* o);  // NOLINT: a pointer converts to its handle
    Object* get() const { return m_index ? detail::resolveObject(m_index, m_generation) : nullptr; }
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return m_index == o.m_index && m_generation == o.m_generation; }
    void reset() { m_index = m_generation = 0; }

private:
    uint32_t m_index = 0, m_generation = 0;
};

/// Weak reference to a component of class T (or a subclass).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const T* c) {  // NOLINT: a pointer converts to its handle
        if (c) detail::handleOf(c, m_index, m_generation);
    }
    T* get() const { return m_index ? static_cast<T*>(detail::resolveComponent(m_index, m_generation)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return m_index == o.m_index && m_generation == o.m_generation; }
    void reset() { m_index = m_generation = 0; }

private:
    uint32_t m_index = 0, m_generation = 0;
};

/// The static `instance` of a component class. Registration happens at creation and only while the
/// slot is empty; a destroyed registration counts as empty, so the next scene's component takes over.
template <class T>
class Instance {
public:
    T* get() const { return m_ref.get(); }
    T* operator->() const { return m_ref.get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Registers `self` if nothing (alive) is registered. Returns whether `self` is now the instance.
    bool claim(T* self) {
        if (!get()) m_ref = Ref<T>(self);
        return get() == self;
    }

    /// The variant for components that live across scene loads: the first one is kept and its object
    /// marked to survive; a later copy destroys its own object and returns false.
    bool claimSurvivor(T* self);

    /// Calls `f(instance)` when one is registered; otherwise skips the call and logs one line that
    /// names the caller and the missing class. For uses the game makes "without a test".
    template <class F>
    void use(std::string_view user, F&& f) const {
        if (T* p = get())
            f(*p);
        else
            detail::logMissingInstance(user, detail::typeNameOf(&typeid(T)));
    }

    void reset() { m_ref.reset(); }

private:
    Ref<T> m_ref;
};
