#pragma once
// The registry of component types: each type's name, factory, designer fields and handlers,
// registered once at the bottom of the class's own .cpp:
//
//     REGISTER_COMPONENT(Shoot, field("rb", &Shoot::rb), field("height", &Shoot::height),
//                        handler("Reseta", &Reset::Reseta));
//
// The scene loader, the script console and the tests all read this one description.
//
// A field may also hold a record — a plain struct that scene files write as a JSON object — or a
// list of them, for nested content such as an animator's states and clips. The struct lists its
// members once, like a component does:
//
//     struct Key { float t = 0; std::string ease = "linear";
//                  static RecordMembers<Key> describe() { return {member("t", &Key::t), member("ease", &Key::ease)}; } };

#include <concepts>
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

/// Record: a struct of named members (see above). Any: one plain value whose kind the file's JSON
/// shape gives (number -> Float, true/false -> Bool, [x, y, z] -> Vec3, [r, g, b, a] or "#RRGGBB" -> Color,
/// other text -> String); an unset one keeps the kind Any.
enum class FieldKind { Bool, Int, Float, String, Vec3, Quat, Color, Object, Component, Event, List, Record, Any };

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
    std::vector<FieldValue> list;  ///< list items, or a record's members in declaration order
};

struct RecordType;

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
    /// For records and lists of records: the members. Static storage; valid for the whole run.
    const RecordType* record = nullptr;
    /// A record member of kind Event written inline: the record's own "target", "handler" and "arg"
    /// keys form its one binding (an animation event {"time": 1, "target": "A#B", "handler": "C"}).
    bool inlineBinding = false;
};

/// The members of a record type, described as fields (their set/get stay empty: records convert
/// through FieldTraits), and the value of a default-made record.
struct RecordType {
    std::vector<FieldInfo> members;
    FieldValue defaults;
    const FieldInfo* member(std::string_view n) const;
};

enum class ArgKind { None, Bool, Int, Float, String };

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const EventArg&)> call;
};

/// A check of a whole loaded component (values that depend on each other or on the object's children).
/// On a fault it sets `place` (appended to "Path#Class", e.g. ".clips[0].curves[1].target") and `err`.
struct ValidatorInfo {
    std::function<bool(const Component&, std::string& place, std::string& err)> run;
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
    /// Run by the scene loader once every field of the scene is set; a fault refuses the scene.
    std::function<bool(const Component&, std::string& place, std::string& err)> validate;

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

/// A member type held in one member of FieldValue as it is (or widened, for int and float).
template <class T, FieldKind K, auto Slot>
struct PlainFieldTraits {
    static constexpr FieldKind kind = K;
    static void to(FieldValue& v, const T& x) { v.*Slot = x; }
    static T from(const FieldValue& v) { return static_cast<T>(v.*Slot); }
};
template <> struct FieldTraits<bool> : PlainFieldTraits<bool, FieldKind::Bool, &FieldValue::b> {};
template <> struct FieldTraits<int> : PlainFieldTraits<int, FieldKind::Int, &FieldValue::i> {};
template <> struct FieldTraits<float> : PlainFieldTraits<float, FieldKind::Float, &FieldValue::f> {};
template <> struct FieldTraits<double> : PlainFieldTraits<double, FieldKind::Float, &FieldValue::f> {};
template <> struct FieldTraits<std::string> : PlainFieldTraits<std::string, FieldKind::String, &FieldValue::s> {};
template <> struct FieldTraits<Vec3> : PlainFieldTraits<Vec3, FieldKind::Vec3, &FieldValue::v> {};
template <> struct FieldTraits<Quat> : PlainFieldTraits<Quat, FieldKind::Quat, &FieldValue::q> {};
template <> struct FieldTraits<Color> : PlainFieldTraits<Color, FieldKind::Color, &FieldValue::c> {};
template <> struct FieldTraits<ObjectRef> : PlainFieldTraits<ObjectRef, FieldKind::Object, &FieldValue::object> {};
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

/// A member of a record type R, by member pointer; see member().
template <class R>
struct RecordMember {
    FieldInfo info;  ///< name, kind and what the loader needs; set/get unused
    std::function<void(R&, const FieldValue&)> set;
    std::function<void(const R&, FieldValue&)> get;
};
template <class R>
using RecordMembers = std::vector<RecordMember<R>>;

template <class R>
concept RecordStruct = requires { { R::describe() } -> std::same_as<RecordMembers<R>>; };

namespace detail {
template <class R>
struct RecordTable {
    RecordMembers<R> members;
    RecordType type;
    static const RecordTable& get() {
        static const RecordTable table = [] {
            RecordTable t;
            t.members = R::describe();
            for (const RecordMember<R>& m : t.members) t.type.members.push_back(m.info);
            t.type.defaults.kind = FieldKind::Record;
            const R fresh{};
            for (const RecordMember<R>& m : t.members) {
                FieldValue e;
                m.get(fresh, e);
                t.type.defaults.list.push_back(std::move(e));
            }
            return t;
        }();
        return table;
    }
};
}  // namespace detail

template <RecordStruct R>
struct FieldTraits<R> {
    static constexpr FieldKind kind = FieldKind::Record;
    static void to(FieldValue& v, const R& x) {
        v.list.clear();
        for (const RecordMember<R>& m : detail::RecordTable<R>::get().members) {
            FieldValue e;
            m.get(x, e);
            v.list.push_back(std::move(e));
        }
    }
    static R from(const FieldValue& v) {
        R r{};
        const auto& members = detail::RecordTable<R>::get().members;
        for (size_t i = 0; i < members.size() && i < v.list.size(); ++i) members[i].set(r, v.list[i]);
        return r;
    }
};

/// A plain value of any kind (FieldKind::Any): the member holds the FieldValue itself.
template <>
struct FieldTraits<FieldValue> {
    static constexpr FieldKind kind = FieldKind::Any;
    static void to(FieldValue& v, const FieldValue& x) { v = x; }
    static FieldValue from(const FieldValue& v) { return v; }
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
        if constexpr (FieldTraits<E>::kind == FieldKind::Record) f.record = &RecordTable<E>::get().type;
    } else if constexpr (Tr::kind == FieldKind::Record) {
        f.record = &RecordTable<T>::get().type;
    }
}
}  // namespace detail

/// A member of a record struct, by member pointer (any field type, records and lists included).
template <class R, class M>
RecordMember<R> member(std::string name, M R::*m) {
    RecordMember<R> out;
    out.info.name = std::move(name);
    out.info.kind = FieldTraits<M>::kind;
    detail::describeReference<M>(out.info);
    out.set = [m](R& r, const FieldValue& v) { r.*m = FieldTraits<M>::from(v); };
    out.get = [m](const R& r, FieldValue& v) {
        v.kind = FieldTraits<M>::kind;
        FieldTraits<M>::to(v, r.*m);
    };
    return out;
}

/// An Event member whose one binding is written with the record's own "target"/"handler"/"arg" keys.
template <class R>
RecordMember<R> inlineBinding(std::string name, Event R::*m) {
    RecordMember<R> out = member(std::move(name), m);
    out.info.inlineBinding = true;
    return out;
}

namespace detail {
/// A field of C++ type M from a way to write and a way to read it on a component.
template <class M, class Set, class Get>
FieldInfo makeField(std::string name, bool isStatic, Set set, Get get) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<M>::kind;
    f.isStatic = isStatic;
    describeReference<M>(f);
    f.set = [set](Component* c, const FieldValue& v) { set(c, FieldTraits<M>::from(v)); };
    f.get = [get](const Component* c) {
        FieldValue v;
        v.kind = FieldTraits<M>::kind;
        FieldTraits<M>::to(v, get(c));
        return v;
    };
    return f;
}
}  // namespace detail

/// A designer field by member pointer.
template <class C, class M>
FieldInfo field(std::string name, M C::*member) {
    return detail::makeField<M>(
        std::move(name), false, [member](Component* c, M v) { static_cast<C*>(c)->*member = std::move(v); },
        [member](const Component* c) -> const M& { return static_cast<const C*>(c)->*member; });
}

/// A static (class-wide) field, e.g. ScoreManager.myscore.
template <class M>
FieldInfo staticField(std::string name, M* variable) {
    return detail::makeField<M>(
        std::move(name), true, [variable](Component*, M v) { *variable = std::move(v); },
        [variable](const Component*) -> const M& { return *variable; });
}

/// A field with its own accessors, for values behind a setter (e.g. a label's text that marks layout dirty).
template <class C, class V>
FieldInfo property(std::string name, V (C::*getter)() const, void (C::*setter)(V)) {
    using M = std::remove_cvref_t<V>;
    return detail::makeField<M>(
        std::move(name), false, [setter](Component* c, M v) { (static_cast<C*>(c)->*setter)(std::move(v)); },
        [getter](const Component* c) { return (static_cast<const C*>(c)->*getter)(); });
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

/// A whole-component check the loader runs after the scene's fields are set:
/// `bool validate(std::string& place, std::string& err) const`.
template <class C>
ValidatorInfo validator(bool (C::*fn)(std::string&, std::string&) const) {
    return {[fn](const Component& c, std::string& place, std::string& err) { return (static_cast<const C&>(c).*fn)(place, err); }};
}

namespace detail {
template <class C>
void addItem(ComponentType& t, ValidatorInfo v) {
    t.validate = std::move(v.run);
}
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
