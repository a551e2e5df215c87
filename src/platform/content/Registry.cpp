/*
 * Keeps the table of component types and prints field values as text. REGISTER_COMPONENT lines
 * feed add() during static initialisation, which takes ownership of each description and indexes
 * it by name and by C++ type; find(), Component::type() and typeNameOf() then read those indexes.
 * Entries are not removed, so the pointers handed out hold until the table is destroyed at exit.
 */
#include "platform/content/Registry.h"

#include <cstdio>
#include <initializer_list>
#include <map>

#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace {
// `types` owns the descriptions and the other members point at them. Each description has its own
// heap block, so those pointers survive growth of the vector. std::less<> lets byName be searched
// with a string_view without building a string.
struct RegistryState {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::vector<const ComponentType*> view;
    std::map<std::string, const ComponentType*, std::less<>> byName;
    std::map<std::type_index, const ComponentType*> byType;
};
// Function-local so registrations from static initialisers in any order find it ready.
RegistryState& state() {
    static RegistryState s;
    return s;
}

std::string formatFloat(double f) {
    char buf[32];
    // %g keeps six significant digits: 0.1f, widened to about 0.1000000015, prints as 0.1, and
    // 1234567 as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}

// "(x, y, z)". Built by appending: a literal + a temporary string sets off a false -Wrestrict at -O3.
std::string tuple(std::initializer_list<double> parts) {
    std::string out = "(";
    for (double p : parts) {
        // Longer than the opening bracket means a part is already in.
        if (out.size() > 1) out += ", ";
        out += formatFloat(p);
    }
    return out += ")";
}
}  // namespace

// Searches in registration order, so of two fields with the same name the first is found.
const FieldInfo* ComponentType::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const FieldInfo* RecordType::member(std::string_view n) const {
    for (const FieldInfo& f : members)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* ComponentType::handler(std::string_view n) const {
    for (const HandlerInfo& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}

// typeid gives the most derived class, so an unregistered subclass yields nullptr, not its base's
// entry.
const ComponentType* Component::type() const { return Registry::find(std::type_index(typeid(*this))); }

namespace Registry {
void add(ComponentType type) {
    RegistryState& s = state();
    if (s.byName.contains(type.name)) {
        Log::line("registry: component type " + type.name + " registered twice; the first stays");
        return;
    }
    auto owned = std::make_unique<ComponentType>(std::move(type));
    const ComponentType* raw = owned.get();
    s.byName.emplace(raw->name, raw);
    // emplace leaves an existing entry alone: a class registered under two names is found by type
    // under the first.
    s.byType.emplace(raw->type, raw);
    s.view.push_back(raw);
    s.types.push_back(std::move(owned));
}

const ComponentType* find(std::string_view name) {
    RegistryState& s = state();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

const ComponentType* find(std::type_index t) {
    RegistryState& s = state();
    auto it = s.byType.find(t);
    return it == s.byType.end() ? nullptr : it->second;
}

const std::vector<const ComponentType*>& all() { return state().view; }

std::string format(const FieldValue& v) {
    switch (v.kind) {
    case FieldKind::Bool: return v.b ? "true" : "false";
    case FieldKind::Int: return std::to_string(v.i);
    case FieldKind::Float: return formatFloat(v.f);
    case FieldKind::String: return v.s;
    case FieldKind::Vec3: return tuple({v.v.x, v.v.y, v.v.z});
    case FieldKind::Quat: {
        Vec3 e = v.q.eulerAngles();
        return tuple({e.x, e.y, e.z});
    }
    case FieldKind::Color: return tuple({v.c.r, v.c.g, v.c.b, v.c.a});
    case FieldKind::Object: return v.object ? v.object->path() : "null";
    case FieldKind::Component: {
        if (!v.component) return "null";
        const ComponentType* t = v.component->type();
        return v.component->object().path() + "#" + (t ? t->name : "?");
    }
    case FieldKind::Event: {
        std::string out = "[";
        for (size_t i = 0; i < v.event.size(); ++i) {
            if (i) out += ", ";
            // Prints the path as written in the scene, so it does not need the target to be alive.
            out += v.event[i].targetPath + "." + (v.event[i].handler ? v.event[i].handler->name : "?");
        }
        return out + "]";
    }
    case FieldKind::List:
    case FieldKind::Record: {
        std::string out = v.kind == FieldKind::List ? "[" : "{";
        for (size_t i = 0; i < v.list.size(); ++i) {
            if (i) out += ", ";
            // Recurses, so nested lists come out nested; record members appear as bare values,
            // such as {0.5, linear}.
            out += format(v.list[i]);
        }
        return out + (v.kind == FieldKind::List ? "]" : "}");
    }
    // A set value carries the kind of what it holds, so only an unset one gets here.
    case FieldKind::Any: return "none";
    }
    return "?";
}
}  // namespace Registry

namespace detail {
std::string_view typeNameOf(const void* typeInfo) {
    const auto& ti = *static_cast<const std::type_info*>(typeInfo);
    if (const ComponentType* t = Registry::find(std::type_index(ti))) return t->name;
    // An unregistered class falls back to the implementation's own name, which GCC gives in
    // mangled form.
    return ti.name();
}
}  // namespace detail

// The camera lives in core, which knows nothing of scene files; its fields are registered here.
REGISTER_COMPONENT(Camera, field("fieldOfView", &Camera::fieldOfView),
                   field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView), field("nearClip", &Camera::nearClip),
                   field("farClip", &Camera::farClip), field("background", &Camera::background),
                   field("main", &Camera::main));
