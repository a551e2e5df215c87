#pragma once
// Inside the UI room: registry fields for the toolkit's 2-vectors and named choices.
// A 2-vector is a 3-vector field in files and on the console ([x, y, 0]; z is ignored), and a named
// choice is a string field. An unknown name keeps the current value and logs one line; a scene file
// that gives one is refused by the class's load check (choiceCheck), naming file, object and field.

#include <string>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace UiFields {

inline FieldValue vec2Value(Vec2 v) {
    FieldValue out;
    out.kind = FieldKind::Vec3;
    out.v = {v.x, v.y, 0};
    return out;
}

/// A plain Vec2 member.
template <class C>
FieldInfo vec2(std::string name, Vec2 C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Vec3;
    f.set = [member](Component* c, const FieldValue& v) { static_cast<C*>(c)->*member = {v.v.x, v.v.y}; };
    f.get = [member](const Component* c) { return vec2Value(static_cast<const C*>(c)->*member); };
    return f;
}

/// A Vec2 behind accessors.
template <class C>
FieldInfo vec2(std::string name, Vec2 (C::*getter)() const, void (C::*setter)(Vec2)) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Vec3;
    f.set = [setter](Component* c, const FieldValue& v) { (static_cast<C*>(c)->*setter)({v.v.x, v.v.y}); };
    f.get = [getter](const Component* c) { return vec2Value((static_cast<const C*>(c)->*getter)()); };
    return f;
}

/// Remembers a name a choice setter could not use, for the load check of the component's class.
void noteBadChoice(const Component* c, const std::string& field, const std::string& message);
/// The load check: false, with place ".field" and the message, when a setter of `c` saw a bad name.
bool takeBadChoice(const Component& c, std::string& place, std::string& err);
/// Put in REGISTER_COMPONENT of every class with choice fields.
inline ValidatorInfo choiceCheck() { return {&takeBadChoice}; }

template <class E>
struct Choice {
    const char* name;
    E value;
};

template <class E, size_t N>
const char* nameOf(const Choice<E> (&table)[N], E value) {
    for (const Choice<E>& c : table)
        if (c.value == value) return c.name;
    return table[0].name;
}

/// An enum member set by name from `table` (which must outlive the registry: a static array).
template <class C, class E, size_t N>
FieldInfo choice(std::string name, E C::*member, const Choice<E> (&table)[N]) {
    FieldInfo f;
    f.name = name;
    f.kind = FieldKind::String;
    f.set = [member, &table, name](Component* c, const FieldValue& v) {
        for (const Choice<E>& ch : table)
            if (v.s == ch.name) {
                static_cast<C*>(c)->*member = ch.value;
                return;
            }
        std::string expected;
        for (const Choice<E>& ch : table) expected += (expected.empty() ? "" : ", ") + std::string(ch.name);
        const char* cls = c->type() ? c->type()->name.c_str() : "?";
        std::string what = "unknown value \"" + v.s + "\" (expected one of " + expected + ")";
        noteBadChoice(c, name, what);
        Log::line("ui: " + c->object().path() + "#" + cls + "." + name + ": " + what + "; kept \"" +
                  nameOf(table, static_cast<C*>(c)->*member) + "\"");
    };
    f.get = [member, &table](const Component* c) {
        FieldValue out;
        out.kind = FieldKind::String;
        out.s = nameOf(table, static_cast<const C*>(c)->*member);
        return out;
    };
    return f;
}

}  // namespace UiFields
