/*
 * Turns the JSON text of a scene into staged objects, or refuses it whole with one message.
 * build() checks and parses the text, then a Builder walks the document: prototypes first, then
 * the objects and their copies, with references and component checks queued in a Sink until the
 * whole tree exists. fail() throws from inside that walk; build() catches it, discards what was
 * staged and empties the roots. install() gives the world a builder that reads scene files by
 * name, while loadText() swaps in one that uses the given text and then calls install() again.
 */
#include "platform/content/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/content/Assets.h"
#include "platform/content/JsonCheck.h"
#include "platform/content/Registry.h"
#include "platform/content/detail/Copy.h"
#include "platform/content/detail/ValueParse.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using json = nlohmann::json;

namespace {

// Does not derive from std::exception, so build() needs a handler for it beside the general one.
// Its message already carries the "scene: file:" prefix, which the general handler has to add.
struct LoadError {
    std::string message;
};

/// A reference field waiting for every object of the scene to exist.
struct PendingRef {
    // Points at a component of the staged tree. For a copy of a prototype, place() queues a new
    // entry with the copy's component here.
    Component* component;
    const FieldInfo* field;
    json value;
    std::string where;  // "Ring#Shoot.rb"
};

/// Every component built, for the whole-component checks at the end.
struct Built {
    Component* component;
    const ComponentType* type;
    std::string where;  // "Ring#Shoot"
};
/// Where references and checks wait: the scene's own, or a prototype's while it is defined.
struct Sink {
    std::vector<PendingRef> pending;
    std::vector<Built> built;
};

// Serves one scene. It keeps pointers into the parsed document and to the caller's root list, so
// both must outlive it.
class Builder {
public:
    Builder(World& w, std::string_view file) : m_world(w), m_file(file) {}

    // The order of steps matters: objects are built before references, which may name an object
    // further down the file, and validate runs last so that it sees components with their
    // references filled in.
    void buildAll(const json& doc, std::vector<Object*>& roots) {
        if (!doc.is_object()) fail("", "a scene file holds one JSON object with an \"objects\" list");
        for (auto& [key, value] : doc.items()) {
            if (key != "objects" && key != "prototypes" && key != "name" && key != "comment") fail("", "unknown key \"" + key + "\"");
        }
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) fail("", "expected an \"objects\" list");
        if (auto p = doc.find("prototypes"); p != doc.end()) {
            expect(p->is_object(), "prototypes", "expected an object {\"name\": {object}, ...}", *p);
            m_prototypeDefs = &*p;
            // Every definition is checked, used or not, so a fault shows before someone places a copy.
            for (auto& [key, def] : p->items()) prototype(key, "prototypes");
        }
        for (const json& o : *it) roots.push_back(buildObject(o, nullptr, ""));
        // The definitions were only the originals copies are made from; they never go live.
        std::vector<Object*> originals;
        // The entries in m_scene point at components of copies, since place() swaps them in, so
        // none of them refers to an original discarded here. No copy can be made after this point.
        for (auto& [key, proto] : m_prototypes) originals.push_back(proto.root);
        m_world.discardStaged(originals);
        // Had the originals stayed in m_created, build() would discard them a second time when a
        // reference or a validate fails below.
        std::erase_if(m_created, [&](Object* o) { return std::find(originals.begin(), originals.end(), o) != originals.end(); });
        m_roots = &roots;
        for (PendingRef& p : m_scene.pending) resolve(p);
        for (const Built& b : m_scene.built) {
            std::string place, err;
            if (b.type->validate && !b.type->validate(*b.component, place, err)) fail(b.where + place, err);
        }
    }

private:
    // Being [[noreturn]], it lets findObject() and findComponent() end on it without a return
    // value. An empty `where` drops the location part of the message.
    [[noreturn]] void fail(const std::string& where, const std::string& what) {
        throw LoadError{"scene: " + m_file + ": " + (where.empty() ? "" : where + ": ") + what};
    }

    /// Refuses `v` at `where` unless `ok`: "<what>, got <v>".
    void expect(bool ok, const std::string& where, const std::string& what, const json& v) {
        if (!ok) fail(where, what + ", got " + shown(v));
    }

    // Keeps messages short: a dump of 41 characters or more is cut to its first 37 plus three
    // dots, 40 in all, while one of exactly 40 is shown whole.
    static std::string shown(const json& v) {
        std::string s = v.dump();
        return s.size() > 40 ? s.substr(0, 37) + "..." : s;
    }

    Vec3 vec3(const json& v, const std::string& where) {
        std::string err;
        Vec3 out;
        // The parser writes `err` while the arguments are evaluated, and expect() takes it by
        // reference, so it reads the finished text. With a by-value parameter the message would
        // depend on the order of evaluation.
        expect(ValueParse::vec3(v, out, err), where, err, v);
        return out;
    }

    // Without a "prototype" key the object is made fresh; with one it starts as a copy and fill()
    // lays the entry's own keys over it. A null parent means a top-level object.
    Object* buildObject(const json& o, Object* parent, const std::string& parentPath) {
        expect(o.is_object(), parentPath, "expected an object", o);
        auto nameIt = o.find("name");
        bool named = nameIt != o.end() && nameIt->is_string() && !nameIt->get<std::string>().empty();
        auto protoIt = o.find("prototype");
        if (protoIt == o.end()) {
            if (!named) fail(placeOf(parentPath), "every object needs a \"name\" string");
            std::string name = nameIt->get<std::string>();
            std::string path = childPath(parentPath, name);
            Object* obj = m_world.createStaged(name, parent);
            // Recorded before fill(), so a failure inside it still finds the half-built object;
            // `roots` receives an object only after this method has returned. Children need no
            // entry because they hang below a recorded root.
            if (!parent) m_created.push_back(obj);
            fill(o, *obj, path);
            return obj;
        }
        // A copy may leave its name out, but a name that is written must be usable: "name": "" is
        // refused here instead of falling back to the prototype's.
        if (nameIt != o.end() && !named) fail(placeOf(parentPath), "\"name\" must be a non-empty string");
        std::string shownPath = named ? childPath(parentPath, nameIt->get<std::string>()) : placeOf(parentPath);
        expect(protoIt->is_string(), shownPath + ".prototype", "expected a prototype name", *protoIt);
        const Prototype& proto = prototype(protoIt->get<std::string>(), shownPath);
        std::string name = named ? nameIt->get<std::string>() : proto.root->name;
        std::string path = childPath(parentPath, name);
        Object* obj = place(proto, parent, path);
        // The copy arrives with the name of the prototype's root. `path` was built from the new
        // name, so the two have to match for messages and lookups to agree.
        obj->name = name;
        fill(o, *obj, path);
        return obj;
    }

    /// Where an object without a usable name is reported: its parent, or the top-level list.
    static std::string placeOf(const std::string& parentPath) { return parentPath.empty() ? "objects" : parentPath; }

    std::string childPath(const std::string& parentPath, const std::string& name) {
        // Written paths use '/' between objects and '#' before a component, so a name holding
        // either could not be found again. "Ring" under "Court/Hoop" gives "Court/Hoop/Ring".
        if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
            fail(parentPath, "object name \"" + name + "\" may not contain '/' or '#'");
        return parentPath.empty() ? name : parentPath + "/" + name;
    }

    /// Everything an object entry sets on `obj`: its own keys, its components and children, and for a
    /// copy of a prototype, the fields it overrides.
    void fill(const json& o, Object& obj, const std::string& path) {
        for (auto& [key, value] : o.items()) {
            if (key == "name" || key == "components" || key == "children" || key == "comment") continue;
            if (key == "prototype" || key == "set") {
                // buildObject() has already used "prototype", and "set" is applied at the end of
                // this method. Without a "prototype" key only "set" can get past this line.
                if (o.contains("prototype")) continue;
                fail(path, "\"set\" overrides the fields of a prototype's copy; this object names no \"prototype\"");
            }
            if (key == "tag") {
                expect(value.is_string(), path + ".tag", "expected a string", value);
                obj.tag = value.get<std::string>();
            } else if (key == "layer") {
                // The parser reads 3.0 as a floating number, so it is refused just as 3.5 is; -1
                // and 32 fail on the range.
                if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 31)
                    fail(path + ".layer", "expected a whole number 0 to 31, got " + shown(value));
                obj.layer = value.get<int>();
            } else if (key == "active") {
                expect(value.is_boolean(), path + ".active", "expected true or false", value);
                obj.setActive(value.get<bool>());
            } else if (key == "position") {
                obj.setLocalPosition(vec3(value, path + ".position"));
            } else if (key == "rotation") {
                std::string err;
                Quat q;
                expect(ValueParse::rotation(value, q, err), path + ".rotation", err, value);
                obj.setLocalRotation(q);
            } else if (key == "scale") {
                obj.setLocalScale(vec3(value, path + ".scale"));
            } else {
                fail(path, "unknown key \"" + key + "\"");
            }
        }
        if (const json* list = listAt(o, "components", path))
            for (const json& c : *list) buildComponent(c, obj, path);
        if (const json* list = listAt(o, "children", path))
            for (const json& c : *list) buildObject(c, &obj, path);
        // Comes last so that an override can also name components and children this entry has just
        // added, whatever the order of the keys.
        if (auto it = o.find("set"); it != o.end()) {
            expect(it->is_object(), path + ".set", "expected an object {\"Child#Type.field\": value, ...}", *it);
            for (auto& [key, value] : it->items()) applyOverride(obj, path, key, value);
        }
    }

    // An absent key gives null, which the callers skip, while a key with a value of another kind
    // is refused. The pointer leads into `o` and lasts as long as it does.
    const json* listAt(const json& o, const char* key, const std::string& path) {
        auto it = o.find(key);
        if (it == o.end()) return nullptr;
        expect(it->is_array(), path + "." + key, "expected a list", *it);
        return &*it;
    }

    // --- Prototypes --------------------------------------------------------------------------

    /// An object defined once in "prototypes", built into staged objects that copies are made from.
    /// Its references wait, like the scene's, and are resolved per copy once the scene exists.
    struct Prototype {
        Object* root = nullptr;
        std::string path;  // "prototypes/bottle", the prefix of its messages
        std::vector<PendingRef> pending;
        std::vector<Built> built;
    };

    // Defines a prototype on first use and returns the stored one afterwards, so definitions can
    // be written in any order: filling one that places another comes back here. The returned
    // reference stays valid as more are added, because std::map does not move its elements.
    const Prototype& prototype(const std::string& key, const std::string& usedAt) {
        if (auto it = m_prototypes.find(key); it != m_prototypes.end()) return it->second;
        if (!m_prototypeDefs || !m_prototypeDefs->contains(key)) fail(usedAt, "prototype \"" + key + "\" is not defined");
        // A key is in m_building while its definition is filled and enters m_prototypes only
        // afterwards. If a holds b and b holds a, the second request for a finds [a, b] and
        // reports "a -> b -> a"; without this test the recursion would not end.
        if (std::find(m_building.begin(), m_building.end(), key) != m_building.end()) {
            std::string chain;
            for (const std::string& k : m_building) chain += k + " -> ";
            fail(usedAt, "prototype \"" + key + "\" contains itself: " + chain + key);
        }
        const json& def = (*m_prototypeDefs)[key];
        std::string path = "prototypes/" + key;
        expect(def.is_object(), path, "expected an object", def);
        if (def.contains("prototype")) fail(path, "a prototype is not itself a copy; place copies inside its \"children\"");
        auto nameIt = def.find("name");
        if (nameIt != def.end() && (!nameIt->is_string() || nameIt->get<std::string>().empty()))
            fail(path + ".name", "expected a non-empty string, got " + shown(*nameIt));
        std::string name = nameIt != def.end() ? nameIt->get<std::string>() : key;
        // Called only to refuse '/' and '#' in the name; the result is dropped, because messages
        // about a definition use its key, not its name.
        childPath("prototypes", name);

        m_building.push_back(key);
        Prototype proto;
        proto.path = path;
        proto.root = m_world.createStaged(name, nullptr);
        m_created.push_back(proto.root);
        // References and checks met while filling the definition collect in its own Sink.
        // Definitions nest, so the previous Sink is put back afterwards: once scoreZone is defined
        // from inside bottle, collecting must continue in bottle's Sink, not the scene's. A throw
        // skips the restore, but it also ends the build.
        Sink* outer = m_sink;
        Sink mine;
        m_sink = &mine;
        fill(def, *proto.root, path);
        m_sink = outer;
        proto.pending = std::move(mine.pending);
        proto.built = std::move(mine.built);
        m_building.pop_back();
        return m_prototypes.emplace(key, std::move(proto)).first->second;
    }

    /// A copy of `proto` under `parent` through the same copying spawn() does; the references and
    /// checks waiting in the prototype wait again for the copy, named by the copy's path.
    Object* place(const Prototype& proto, Object* parent, const std::string& path) {
        // Reference fields of the prototype are still waiting and were not set on it, so the copy
        // has no value for them either until the entries queued below are resolved.
        Copy::ComponentPairs pairs;
        Object* obj = Copy::staged(m_world, *proto.root, parent, pairs);
        if (!parent) m_created.push_back(obj);
        std::map<const Component*, Component*> copyOf(pairs.begin(), pairs.end());
        // Swaps the prototype's prefix for the copy's path. With proto.path "prototypes/bottle"
        // (17 characters) and path "Bottle1", "prototypes/bottle/Score#SphereCollider" becomes
        // "Bottle1/Score#SphereCollider". It relies on fill() having started from proto.path.
        auto rename = [&](const std::string& where) { return path + where.substr(proto.path.size()); };
        // m_sink may belong to an outer prototype that is being defined. The entries then wait
        // there and move on with each copy of the outer one, until a copy in the scene brings them
        // to m_scene.
        for (const PendingRef& p : proto.pending) m_sink->pending.push_back({copyOf.at(p.component), p.field, p.value, rename(p.where)});
        for (const Built& b : proto.built) m_sink->built.push_back({copyOf.at(b.component), b.type, rename(b.where)});
        return obj;
    }

    /// One "set" entry of a copy: "Type.field" on the copy itself, "Child/Path#Type.field" on an object
    /// inside it, "Type[1].field" for the second of several components of one type.
    void applyOverride(Object& obj, const std::string& path, const std::string& key, const json& value) {
        // "Score#SphereCollider.radius" splits at 5 into inside "Score" and rest
        // "SphereCollider.radius", then at the dot into type and field. Without a '#', `inside`
        // stays empty and the target is the copy itself.
        size_t hash = key.find('#');
        std::string inside = hash == std::string::npos ? "" : key.substr(0, hash);
        std::string rest = hash == std::string::npos ? key : key.substr(hash + 1);
        size_t dot = rest.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())
            fail(path + ".set", "\"" + key + "\" is not \"Type.field\" or \"Child/Path#Type.field\"");
        std::string typeName = rest.substr(0, dot), fieldName = rest.substr(dot + 1);
        size_t index = 0;
        bool indexed = false;
        if (size_t bracket = typeName.find('['); bracket != std::string::npos) {
            // For "CylinderCollider[1]" the bracket is at 16 and the size is 19, so one character,
            // "1", is taken from 17 on. The limit of three digits keeps the number within what
            // std::stoul can return.
            std::string digits = typeName.substr(bracket + 1, typeName.size() - bracket - 2);
            if (typeName.back() != ']' || digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                fail(path + ".set", "\"" + key + "\": the index of a component is written Type[0], Type[1], ...");
            index = std::stoul(digits);
            indexed = true;
            typeName.resize(bracket);
        }
        Object* target = inside.empty() ? &obj : obj.findChild(inside);
        std::string targetPath = inside.empty() ? path : path + "/" + inside;
        if (!target) fail(path + ".set", "\"" + key + "\": the copy has no object \"" + inside + "\"");
        const ComponentType* type = Registry::find(typeName);
        if (!type) fail(path + ".set", "\"" + key + "\": unknown component \"" + typeName + "\"");
        // Compares types for equality, where findComponent() asks isA(), so an index counts just
        // the components whose type is the one named.
        std::vector<Component*> matches;
        for (auto& c : target->components())
            if (c->type() == type) matches.push_back(c.get());
        if (matches.empty()) fail(path + ".set", "\"" + key + "\": " + targetPath + " has no " + typeName);
        // One match needs no index and is taken as number 0. Several are refused rather than
        // letting the first one win unnoticed.
        if (!indexed && matches.size() > 1)
            fail(path + ".set", "\"" + key + "\": " + targetPath + " has " + std::to_string(matches.size()) + " " + typeName +
                                    " components; name one as " + typeName + "[0] to " + typeName + "[" + std::to_string(matches.size() - 1) + "]");
        if (index >= matches.size()) fail(path + ".set", "\"" + key + "\": " + targetPath + " has no " + typeName + "[" + std::to_string(index) + "]");
        Component* comp = matches[index];
        // Only the entry of this copy goes; the prototype keeps its own, so later copies still
        // inherit the reference. A null `f` is left to setField(), which knows "enabled" and
        // reports unknown fields.
        if (const FieldInfo* f = type->field(fieldName); f && needsResolve(*f)) {
            // The copy's own value replaces the one it inherited, which is then never looked up.
            std::erase_if(m_sink->pending, [&](const PendingRef& p) { return p.component == comp && p.field == f; });
        }
        setField(*comp, *type, fieldName, value, targetPath + "#" + (indexed ? typeName + "[" + std::to_string(index) + "]" : typeName));
    }

    void buildComponent(const json& c, Object& obj, const std::string& path) {
        expect(c.is_object(), path + ".components", "expected an object", c);
        auto typeIt = c.find("type");
        if (typeIt == c.end() || !typeIt->is_string()) fail(path + ".components", "every component needs a \"type\" string");
        std::string typeName = typeIt->get<std::string>();
        const ComponentType* type = Registry::find(typeName);
        if (!type) fail(path, "unknown component \"" + typeName + "\"");
        if (!type->create) fail(path, "component \"" + typeName + "\" cannot be created on its own");
        Component* comp = obj.addComponent(type->create());
        std::string base = path + "#" + typeName;
        // Queued whether or not the type has a validate; buildAll() tests for that once fields and
        // references are set.
        m_sink->built.push_back({comp, type, base});
        for (auto& [key, value] : c.items())
            if (key != "type" && key != "comment") setField(*comp, *type, key, value, base);
    }

    /// One designer value of `comp` (or its "enabled" flag); references wait for the whole scene.
    void setField(Component& comp, const ComponentType& type, const std::string& key, const json& value, const std::string& base) {
        if (key == "enabled") {
            expect(value.is_boolean(), base + ".enabled", "expected true or false", value);
            comp.setEnabled(value.get<bool>());
            return;
        }
        const FieldInfo* f = type.field(key);
        if (!f) fail(base, "unknown field \"" + key + "\"");
        std::string where = base + "." + key;
        // Plain values are set at once, so a prototype already holds them when it is copied.
        // References are queued with their JSON and go through value() later, from resolve().
        if (needsResolve(*f))
            m_sink->pending.push_back({&comp, f, value, where});
        else
            f->set(&comp, this->value(*f, value, where));
    }

    static bool needsResolve(const FieldInfo& f) {
        // Records may hold references anywhere inside, so they wait for every object too.
        auto ref = [](FieldKind k) {
            return k == FieldKind::Object || k == FieldKind::Component || k == FieldKind::Event || k == FieldKind::Record;
        };
        return ref(f.kind) || (f.kind == FieldKind::List && ref(f.elementKind));
    }

    Object* findObject(const std::string& path, const std::string& where) {
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        // "Ring/Net/Knot" looks for a root "Ring" and then for "Net/Knot" below it. Roots may
        // share a name: one without the rest of the path is passed over and the next is tried. The
        // search starts at the scene's roots for copies too, so a path written in a prototype
        // leads each copy to the same object.
        for (Object* r : *m_roots) {
            if (r->name != first) continue;
            if (slash == std::string::npos) return r;
            if (Object* o = r->findChild(path.substr(slash + 1))) return o;
        }
        fail(where, "no object at path \"" + path + "\"");
    }

    Component* findComponent(const std::string& written, const FieldInfo& f, const std::string& where) {
        size_t hash = written.find('#');
        Object* o = findObject(written.substr(0, hash), where);
        // Without "#Class" the field's own filter chooses: the first component it accepts, or
        // simply the first one if the field has no filter.
        if (hash == std::string::npos) {
            for (auto& c : o->components())
                if (!f.accepts || f.accepts(c.get())) return c.get();
            fail(where, "object \"" + written + "\" has no component of the referenced kind");
        }
        std::string cls = written.substr(hash + 1);
        const ComponentType* t = Registry::find(cls);
        if (!t) fail(where, "unknown component \"" + cls + "\" in \"" + written + "\"");
        for (auto& c : o->components())
            if (t->isA(c.get())) {
                // The first component that isA() matches decides. If the field does not accept it,
                // the reference is refused and no later component is tried.
                if (f.accepts && !f.accepts(c.get())) fail(where, "\"" + written + "\" is not of the referenced kind");
                return c.get();
            }
        fail(where, "object \"" + written.substr(0, hash) + "\" has no " + cls);
    }

    /// A reference left empty: null or "".
    static bool unset(const json& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); }

    FieldValue resolveOne(FieldKind kind, const FieldInfo& f, const json& v, const std::string& where) {
        // Resolves one value, either a whole field or one element of a list; for an element, `f`
        // is the list's field, whose filter and record type apply. An empty object or component
        // reference is accepted and returned with just its kind set.
        FieldValue out;
        out.kind = kind;
        if (kind == FieldKind::Object) {
            if (unset(v)) return out;
            expect(v.is_string(), where, "expected an object path", v);
            out.object = findObject(v.get<std::string>(), where);
        } else if (kind == FieldKind::Component) {
            if (unset(v)) return out;
            expect(v.is_string(), where, "expected a component path \"Object/Path#Class\"", v);
            out.component = findComponent(v.get<std::string>(), f, where);
        } else if (kind == FieldKind::Event) {
            // A single binding may be written without the brackets of a list. An empty list gives
            // an event with no bindings, but null is wrapped like any other value and then refused
            // by binding().
            const json list = v.is_array() ? v : json::array({v});
            for (const json& b : list) out.event.push_back(binding(b, where));
        } else if (kind == FieldKind::Record && f.record) {
            out = record(*f.record, v, where);
        }
        return out;
    }

    /// The value of a field or record member, references resolved.
    FieldValue value(const FieldInfo& f, const json& v, const std::string& where) {
        FieldValue out;
        // setField() calls this at once for plain fields and resolve() calls it later for the
        // rest. A record can mix both sorts, so its plain members also pass through here, by way
        // of record().
        if (!needsResolve(f)) {
            std::string err;
            expect(ValueParse::fromJson(f, v, out, err), where, err, v);
            return out;
        }
        if (f.kind != FieldKind::List) return resolveOne(f.kind, f, v, where);
        expect(v.is_array(), where, "expected a list", v);
        out.kind = FieldKind::List;
        for (size_t i = 0; i < v.size(); ++i) {
            // Records in a list are named by their index so a message finds the one at fault.
            std::string at = f.elementKind == FieldKind::Record ? where + "[" + std::to_string(i) + "]" : where;
            out.list.push_back(resolveOne(f.elementKind, f, v[i], at));
        }
        return out;
    }

    FieldValue record(const RecordType& t, const json& v, const std::string& where) {
        expect(v.is_object(), where, "expected an object {\"key\": value, ...}", v);
        const FieldInfo* inlined = nullptr;
        for (const FieldInfo& m : t.members)
            if (m.inlineBinding) inlined = &m;
        // Starts from the defaults, so members the entry leaves out keep theirs. The slots of
        // out.list must line up with t.members, because a member's position is used as its index
        // below.
        FieldValue out = t.defaults;
        json bindingKeys = json::object();
        for (auto& [key, item] : v.items()) {
            if (key == "comment") continue;
            // An inline binding is written as loose keys of the record itself, so these three are
            // gathered and resolved together after the loop. They are taken before the member
            // lookup and thus hide members with the same names.
            if (inlined && (key == "target" || key == "handler" || key == "arg")) {
                bindingKeys[key] = item;
                continue;
            }
            const FieldInfo* m = t.member(key);
            // The inlined member cannot be set under its own name, only through the three binding
            // keys.
            if (!m || m->inlineBinding) fail(where, "unknown key \"" + key + "\"");
            out.list[static_cast<size_t>(m - t.members.data())] = value(*m, item, where + "." + key);
        }
        // Runs even when no binding key was given. binding() then refuses the empty object, so a
        // record with an inline binding must have "target" and "handler".
        if (inlined) out.list[static_cast<size_t>(inlined - t.members.data())] = resolveOne(FieldKind::Event, *inlined, bindingKeys, where);
        return out;
    }

    EventBinding binding(const json& b, const std::string& where) {
        expect(b.is_object(), where, "expected {\"target\": \"Path#Class\", \"handler\": \"Name\"}", b);
        for (auto& [key, value] : b.items())
            if (key != "target" && key != "handler" && key != "arg") fail(where, "unknown key \"" + key + "\" in a binding");
        auto t = b.find("target"), h = b.find("handler");
        if (t == b.end() || !t->is_string() || h == b.end() || !h->is_string())
            fail(where, "a binding needs \"target\" and \"handler\" strings");
        std::string written = t->get<std::string>();
        size_t hash = written.find('#');
        // findComponent() would accept a bare object path and take its first component, which
        // would make the handler lookup depend on component order.
        if (hash == std::string::npos) fail(where, "binding target \"" + written + "\" must name a component: \"Path#Class\"");
        FieldInfo any;
        Component* c = findComponent(written, any, where);
        const HandlerInfo* handler = c->type() ? c->type()->handler(h->get<std::string>()) : nullptr;
        if (!handler) fail(where, "\"" + written + "\" has no handler \"" + h->get<std::string>() + "\"");
        EventBinding eb;
        eb.target = Ref<Component>(c);
        eb.handler = handler;
        eb.targetPath = written;
        // "arg" is optional; when present it is parsed by the kind of argument the handler found
        // above takes, so this has to follow the lookup.
        if (auto a = b.find("arg"); a != b.end()) {
            std::string err;
            expect(ValueParse::eventArg(handler->arg, *a, eb.arg, err), where, err, *a);
        }
        return eb;
    }

    void resolve(PendingRef& p) { p.field->set(p.component, value(*p.field, p.value, p.where)); }

    World& m_world;
    std::string m_file;
    Sink m_scene;
    // Where new entries go at the moment: m_scene, except while prototype() fills a definition.
    Sink* m_sink = &m_scene;
    const json* m_prototypeDefs = nullptr;
    std::map<std::string, Prototype> m_prototypes;
    std::vector<std::string> m_building;  // prototypes being defined, outermost first
    // Parentless objects staged so far, which build() discards on a failure.
    std::vector<Object*> m_created;
    // Null until buildAll() has built the objects, so findObject() must not run earlier.
    std::vector<Object*>* m_roots = nullptr;

public:
    const std::vector<Object*>& created() const { return m_created; }
};

std::string lineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') { ++line; col = 1; } else { ++col; }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

namespace SceneLoader {

bool validName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can have for bytes above 127. Refusing '/' and '.' keeps the name from leading out of the
    // scenes folder.
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')) return false;
    return true;
}

bool build(World& world, std::string_view file, std::string_view text, std::vector<Object*>& roots, std::string& error) {
    // Runs on the raw text before the parser. Its offset counts from 0 and lineAndColumn() counts
    // from 1, hence the + 1. Nothing is staged yet, so this return and the next have nothing to
    // discard.
    if (auto trouble = JsonCheck::scan(text)) {
        error = "scene: " + std::string(file) + ": " + lineAndColumn(text, trouble->byte + 1) +
                (trouble->field.empty() ? "" : ": field \"" + trouble->field + "\"") + ": " + trouble->problem;
        return false;
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drops the library's own prefix, which repeats the position already given by
        // lineAndColumn().
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        error = "scene: " + std::string(file) + ": " + lineAndColumn(text, e.byte) + ": " + what;
        return false;
    }
    Builder b(world, file);
    try {
        b.buildAll(doc, roots);
    } catch (const LoadError& e) {
        // created() is used rather than `roots`, which lacks the object being built when the error
        // came as well as the prototypes. `roots` is then cleared because its pointers lead to
        // discarded objects.
        world.discardStaged(b.created());
        roots.clear();
        error = e.message;
        return false;
    } catch (const std::exception& e) {
        world.discardStaged(b.created());
        roots.clear();
        error = "scene: " + std::string(file) + ": " + e.what();
        return false;
    }
    return true;
}

bool loadText(World& world, std::string_view file, std::string_view text, std::string& error) {
    std::vector<Object*> roots;
    std::string name(file);
    // The lambda holds references to `text` and `error`, so it must not stay installed after this
    // function returns; install() below replaces it whether or not the load succeeded.
    world.setSceneBuilder([&](World& w, std::string_view, std::vector<Object*>& out) {
        if (build(w, file, text, out, error)) return true;
        Log::line(error);
        return false;
    });
    bool ok = world.loadSceneNow(name);
    install(world);
    return ok;
}

void install(World& world) {
    world.setSceneBuilder([](World& w, std::string_view name, std::vector<Object*>& roots) {
        std::string file = std::string(name) + ".json";
        // Checked before the name becomes part of a file path.
        if (!validName(name)) {
            Log::line("scene: \"" + std::string(name) + "\" is not a scene name (letters, digits, '_' and '-' only)");
            return false;
        }
        std::string text, err;
        if (!Assets::readText(Assets::dir() / "scenes" / file, text, err)) {
            Log::line("scene: " + file + ": " + err + " (looked in " + (Assets::dir() / "scenes").string() + ")");
            return false;
        }
        if (!build(w, file, text, roots, err)) {
            // Logged as it stands, because build() has already put the file name into the message.
            Log::line(err);
            return false;
        }
        return true;
    });
}

}  // namespace SceneLoader
