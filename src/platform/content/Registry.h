#pragma once
// The registry of component types: each type's name, factory, designer fields and handlers,
// registered once at the bottom of the class's own .cpp:
//
//     REGISTER_COMPONENT(Shoot, field("rb", &Shoot::rb), field("height", &Shoot::height),
//                        handler("Reseta", &Reset::Reseta));
//
// The scene loader, the script console and the tests all read this one description.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/content/Event.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

enum class FieldKind { Bool, Int, Float, String, Vec3, Quat, Color, Object, Component, Event, List };

/// A field's value in neutral form, as the loader and the console exchange it.
struct FieldValue {
    FieldKind kind = FieldKind::Int;
    bool b = false;
    int64_t i = 0;
    double f = 0;
    std::string s;
    Vec3 v{};
    Quat q{};
    Color c{};
    ObjectRef object;
    Component* component = nullptr;  // resolved before set(); may be null
    std::vector<EventBinding> event;
    std::vector<FieldValue> list;
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    FieldKind elementKind = FieldKind::Int;  // for lists
    bool isStatic = false;
    /// For component references: whether `c` is of the referenced class.
    std::function<bool(const Component*)> accepts;
    std::string refersTo;  // class name of a component reference, for messages
    std::function<void(Component*, const FieldValue&)> set;
    std::function<FieldValue(const Component*)> get;
};

enum class ArgKind { None, Bool, Int, Float, String };

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const EventArg&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    /// The registered `instance` of the class, when it has one.
    std::function<Component*()> instance;
    /// Tests whether a component is of this class (or a subclass).
    std::function<bool(const Component*)> isA;

    const FieldInfo* field(std::string_view n) const;
    const HandlerInfo* handler(std::string_view n) const;
};

namespace Registry {
void add(ComponentType type);
const ComponentType* find(std::string_view name);
const ComponentType* find(std::type_index t);
const std::vector<const ComponentType*>& all();
/// Text form of a value ("3", "true", "(1, 2, 3)", "Canvas/Score", "[a, b]").
std::string format(const FieldValue& v);
}  // namespace Registry

// --- Field traits: how a C++ member type maps to a field kind --------------------------------

template <class T>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void to(FieldValue& v, bool x) { v.b = x; }
    static bool from(const FieldValue& v) { return v.b; }
};
template <>
struct FieldTraits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static void to(FieldValue& v, int x) { v.i = x; }
    static int from(const FieldValue& v) { return static_cast<int>(v.i); }
};
template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static void to(FieldValue& v, float x) { v.f = x; }
    static float from(const FieldValue& v) { return static_cast<float>(v.f); }
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void to(FieldValue& v, const std::string& x) { v.s = x; }
    static std::string from(const FieldValue& v) { return v.s; }
};
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static void to(FieldValue& v, Vec3 x) { v.v = x; }
    static Vec3 from(const FieldValue& v) { return v.v; }
};
template <>
struct FieldTraits<Quat> {
    static constexpr FieldKind kind = FieldKind::Quat;
    static void to(FieldValue& v, Quat x) { v.q = x; }
    static Quat from(const FieldValue& v) { return v.q; }
};
template <>
struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static void to(FieldValue& v, Color x) { v.c = x; }
    static Color from(const FieldValue& v) { return v.c; }
};
template <>
struct FieldTraits<ObjectRef> {
    static constexpr FieldKind kind = FieldKind::Object;
    static void to(FieldValue& v, const ObjectRef& x) { v.object = x; }
    static ObjectRef from(const FieldValue& v) { return v.object; }
};
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static void to(FieldValue& v, const Ref<T>& x) { v.component = x.get(); }
    static Ref<T> from(const FieldValue& v) { return Ref<T>(dynamic_cast<T*>(v.component)); }
    static bool accepts(const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }
};
template <>
struct FieldTraits<Event> {
    static constexpr FieldKind kind = FieldKind::Event;
    static void to(FieldValue& v, const Event& x) { v.event = x.bindings; }
    static Event from(const FieldValue& v) { return Event{v.event}; }
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr FieldKind kind = FieldKind::List;
    static void to(FieldValue& v, const std::vector<E>& xs) {
        v.list.clear();
        for (const E& x : xs) {
            FieldValue e;
            e.kind = FieldTraits<E>::kind;
            FieldTraits<E>::to(e, x);
            v.list.push_back(std::move(e));
        }
    }
    static std::vector<E> from(const FieldValue& v) {
        std::vector<E> out;
        for (const FieldValue& e : v.list) out.push_back(FieldTraits<E>::from(e));
        return out;
    }
};

namespace detail {
template <class T>
void describeReference(FieldInfo& f) {
    using Tr = FieldTraits<T>;
    if constexpr (Tr::kind == FieldKind::Component) {
        f.accepts = &Tr::accepts;
        f.refersTo = "component";
    } else if constexpr (Tr::kind == FieldKind::List) {
        using E = typename T::value_type;
        f.elementKind = FieldTraits<E>::kind;
        if constexpr (FieldTraits<E>::kind == FieldKind::Component) f.accepts = &FieldTraits<E>::accepts;
    }
}
}  // namespace detail

/// A designer field by member pointer.
template <class C, class M>
FieldInfo field(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<M>::kind;
    detail::describeReference<M>(f);
    f.set = [member](Component* c, const FieldValue& v) { static_cast<C*>(c)->*member = FieldTraits<M>::from(v); };
    f.get = [member](const Component* c) {
        FieldValue v;
        v.kind = FieldTraits<M>::kind;
        FieldTraits<M>::to(v, static_cast<const C*>(c)->*member);
        return v;
    };
    return f;
}

/// A static (class-wide) field, e.g. ScoreManager.myscore.
template <class M>
FieldInfo staticField(std::string name, M* variable) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<M>::kind;
    f.isStatic = true;
    detail::describeReference<M>(f);
    f.set = [variable](Component*, const FieldValue& v) { *variable = FieldTraits<M>::from(v); };
    f.get = [variable](const Component*) {
        FieldValue v;
        v.kind = FieldTraits<M>::kind;
        FieldTraits<M>::to(v, *variable);
        return v;
    };
    return f;
}

/// A field with its own accessors, for values behind a setter (e.g. a label's text that marks layout dirty).
template <class C, class V>
FieldInfo property(std::string name, V (C::*getter)() const, void (C::*setter)(V)) {
    using M = std::remove_cvref_t<V>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<M>::kind;
    detail::describeReference<M>(f);
    f.set = [setter](Component* c, const FieldValue& v) { (static_cast<C*>(c)->*setter)(FieldTraits<M>::from(v)); };
    f.get = [getter](const Component* c) {
        FieldValue v;
        v.kind = FieldTraits<M>::kind;
        FieldTraits<M>::to(v, (static_cast<const C*>(c)->*getter)());
        return v;
    };
    return f;
}

/// A handler that buttons, toggles, sliders and animation events may call.
template <class C>
HandlerInfo handler(std::string name, void (C::*fn)()) {
    return {std::move(name), ArgKind::None, [fn](Component& c, const EventArg&) { (static_cast<C&>(c).*fn)(); }};
}
template <class C>
HandlerInfo handler(std::string name, void (C::*fn)(bool)) {
    return {std::move(name), ArgKind::Bool, [fn](Component& c, const EventArg& a) { (static_cast<C&>(c).*fn)(a.asBool()); }};
}
template <class C>
HandlerInfo handler(std::string name, void (C::*fn)(int)) {
    return {std::move(name), ArgKind::Int, [fn](Component& c, const EventArg& a) { (static_cast<C&>(c).*fn)(a.asInt()); }};
}
template <class C>
HandlerInfo handler(std::string name, void (C::*fn)(float)) {
    return {std::move(name), ArgKind::Float, [fn](Component& c, const EventArg& a) { (static_cast<C&>(c).*fn)(a.asFloat()); }};
}
template <class C>
HandlerInfo handler(std::string name, void (C::*fn)(std::string)) {
    return {std::move(name), ArgKind::String, [fn](Component& c, const EventArg& a) { (static_cast<C&>(c).*fn)(a.asString()); }};
}
template <class C>
HandlerInfo handler(std::string name, void (C::*fn)(const std::string&)) {
    return {std::move(name), ArgKind::String, [fn](Component& c, const EventArg& a) { (static_cast<C&>(c).*fn)(a.asString()); }};
}

namespace detail {
template <class C>
void addItem(ComponentType& t, FieldInfo f) {
    t.fields.push_back(std::move(f));
}
template <class C>
void addItem(ComponentType& t, HandlerInfo h) {
    t.handlers.push_back(std::move(h));
}

template <class C, class... Items>
bool registerComponent(const char* name, Items... items) {
    ComponentType t;
    t.name = name;
    t.type = typeid(C);
    if constexpr (!std::is_abstract_v<C>) t.create = [] { return std::unique_ptr<Component>(new C()); };
    t.isA = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
    if constexpr (requires { C::instance.get(); }) t.instance = [] { return static_cast<Component*>(C::instance.get()); };
    (addItem<C>(t, std::move(items)), ...);
    Registry::add(std::move(t));
    return true;
}
}  // namespace detail

#define MRT_CONCAT_INNER(a, b) a##b
#define MRT_CONCAT(a, b) MRT_CONCAT_INNER(a, b)
/// Registers a component class with its fields and handlers; put it at the bottom of the class's .cpp.
#define REGISTER_COMPONENT(Class, ...) \
    [[maybe_unused]] static const bool MRT_CONCAT(kRegistered_, Class) = ::detail::registerComponent<Class>(#Class __VA_OPT__(, ) __VA_ARGS__)
