// World::spawn lives with the content room: a copy is made through the registered fields, the same
// description scene files use, so whatever a scene can set, a copy carries over.

#include <unordered_map>

#include "platform/content/Registry.h"
#include "platform/content/detail/Copy.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
// Lead from each original to its copy, so that remap() can turn references inside the copied tree
// towards the copies.
struct CopyMaps {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// First of two passes: makes the objects and components but leaves the registered fields alone,
// since a field may refer to an object that is copied later.
Object* copyTree(World& w, const Object& from, Object* parent, CopyMaps& maps, Copy::ComponentPairs& pairs) {
    Object* to = w.createStaged(from.name, parent);
    to->tag = from.tag;
    to->layer = from.layer;
    to->setActive(from.activeSelf());
    to->setLocalPosition(from.localPosition());
    to->setLocalRotation(from.localRotation());
    to->setLocalScale(from.localScale());
    maps.objects[&from] = to;
    for (auto& c : from.components()) {
        const ComponentType* t = c->type();
        // A skipped component enters neither `maps` nor `pairs`, which is why Copy::staged() can
        // use from->type() without a null test.
        if (!t || !t->create) {
            Log::once("spawn: " + from.path() + " has a component of an unregistered class; the copy goes without it");
            continue;
        }
        Component* copy = to->addComponent(t->create());
        if (!c->enabled()) copy->setEnabled(false);
        maps.components[c.get()] = copy;
        pairs.emplace_back(c.get(), copy);
    }
    for (Object* child : from.children())
        if (!child->destroyed()) copyTree(w, *child, to, maps, pairs);
    return to;
}

// A target missing from the maps lies outside the copied tree or is empty, and is kept as it was.
// Lists and records are searched to any depth.
void remap(FieldValue& v, const CopyMaps& maps) {
    if (v.kind == FieldKind::Object) {
        if (auto it = maps.objects.find(v.object.get()); it != maps.objects.end()) v.object = it->second;
    } else if (v.kind == FieldKind::Component) {
        if (auto it = maps.components.find(v.component); it != maps.components.end()) v.component = it->second;
    } else if (v.kind == FieldKind::Event) {
        for (EventBinding& b : v.event)
            if (auto it = maps.components.find(b.target.get()); it != maps.components.end()) b.target = Ref<Component>(it->second);
    } else if (v.kind == FieldKind::List || v.kind == FieldKind::Record) {
        for (FieldValue& e : v.list) remap(e, maps);
    }
}
}  // namespace

Object* Copy::staged(World& world, const Object& original, Object* parent, ComponentPairs& pairs) {
    CopyMaps maps;
    // The caller's `pairs` may already hold entries; only those added by this call have their
    // fields copied.
    size_t first = pairs.size();
    Object* root = copyTree(world, original, parent, maps, pairs);
    for (size_t i = first; i < pairs.size(); ++i) {
        auto [from, to] = pairs[i];
        for (const FieldInfo& f : from->type()->fields) {
            // A static field has no value per component to carry over.
            if (f.isStatic) continue;
            FieldValue v = f.get(from);
            remap(v, maps);
            f.set(to, v);
        }
    }
    return root;
}

Object* World::spawn(const Object& original, Object* parent) {
    Copy::ComponentPairs pairs;
    Object* root = Copy::staged(*this, original, parent, pairs);
    // Commits only after the fields are copied, so the object does not go live half filled.
    commitStaged({root});
    return root;
}
