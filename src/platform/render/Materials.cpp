/*
 * Keeps all materials in one process-wide table, where an id is an index into a vector and a hash
 * map turns names into ids. The table fills itself with one entry per shading kind on first use;
 * after that, calls look up, replace or append. Entries are never removed, so an id stays valid
 * once given out.
 */
#include "platform/render/Materials.h"

#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Geometry.h"

namespace {

struct Entry {
    std::string name;
    MaterialDesc desc;
};

struct Registry {
    std::vector<Entry> entries{1};  // id 0 is "none"
    std::unordered_map<std::string, MaterialId> byName;

    // The blank slot is already there, so the first material gets id 1. The kinds are added in
    // enum order, which makes a built-in id its kind's value plus one: Wood is 2 and gets id 3.
    Registry() {
        auto add = [&](MaterialKind kind, Color color, float gloss, float specular) {
            MaterialDesc d;
            d.kind = kind;
            d.color = color;
            d.gloss = gloss;
            d.specular = specular;
            std::string n = Materials::kindName(kind);
            byName[n] = MaterialId(entries.size());
            entries.push_back({n, d});
        };
        add(MaterialKind::Color, {1, 1, 1, 1}, 0.35f, 0.04f);
        add(MaterialKind::Unlit, {1, 1, 1, 1}, 0, 0);
        add(MaterialKind::Wood, srgb(0xC98A4B), 0.55f, 0.045f);
        add(MaterialKind::Court, srgb(0xE2B27A), 0.6f, 0.05f);
        add(MaterialKind::Hall, {1, 1, 1, 1}, 0.2f, 0.03f);
        add(MaterialKind::Glass, srgb(0x2FAE55), 0.95f, 0.06f);
        add(MaterialKind::Metal, srgb(0xC9D0D6), 0.6f, 0.6f);
        add(MaterialKind::Plastic, {1, 1, 1, 1}, 0.75f, 0.05f);
        add(MaterialKind::Painted, {1, 1, 1, 1}, 0.35f, 0.035f);
        add(MaterialKind::RingWhite, srgb(0xF4F4F0), 0.85f, 0.06f);
        add(MaterialKind::RingBlue, srgb(0x1E6BFF), 0.85f, 0.06f);
        add(MaterialKind::RingLife, {1, 1, 1, 1}, 0.75f, 0.05f);
        add(MaterialKind::RingNepal, {1, 1, 1, 1}, 0.6f, 0.05f);
        add(MaterialKind::RingDonut, {1, 1, 1, 1}, 0.5f, 0.04f);
    }
};

Registry& reg() {
    static Registry r;
    return r;
}

const std::string kEmpty;

}  // namespace

namespace Materials {

// Walks the enum up to Count, so a new kind is listed by itself, but it still needs a case in
// kindName() and an entry in the Registry constructor.
const std::vector<std::string>& builtinNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int k = 0; k < int(MaterialKind::Count); ++k) n.push_back(kindName(MaterialKind(k)));
        return n;
    }();
    return names;
}

MaterialId find(std::string_view name) {
    Registry& r = reg();
    auto it = r.byName.find(std::string(name));
    if (it != r.byName.end()) return it->second;
    Log::once("render: unknown material \"" + std::string(name) + "\"; drawn as \"color\"");
    return kNoMaterial;
}

MaterialId add(std::string name, const MaterialDesc& desc) {
    Registry& r = reg();
    auto it = r.byName.find(name);
    if (it != r.byName.end()) {
        // The id and name stay, so whoever holds the id gets the new description from the next
        // get().
        r.entries[it->second].desc = desc;
        return it->second;
    }
    MaterialId id = MaterialId(r.entries.size());
    r.byName[name] = id;
    r.entries.push_back({std::move(name), desc});
    return id;
}

// The pointer leads into the entries vector; adding a new name may reallocate it, so don't keep
// the pointer across add().
const MaterialDesc* get(MaterialId id) {
    Registry& r = reg();
    if (id == kNoMaterial || id >= r.entries.size()) return nullptr;
    return &r.entries[id].desc;
}

const std::string& name(MaterialId id) {
    Registry& r = reg();
    return id < r.entries.size() ? r.entries[id].name : kEmpty;
}

const char* kindName(MaterialKind kind) {
    switch (kind) {
    case MaterialKind::Color: return "color";
    case MaterialKind::Unlit: return "unlit";
    case MaterialKind::Wood: return "wood";
    case MaterialKind::Court: return "court";
    case MaterialKind::Hall: return "hall";
    case MaterialKind::Glass: return "glass";
    case MaterialKind::Metal: return "metal";
    case MaterialKind::Plastic: return "plastic";
    case MaterialKind::Painted: return "painted";
    case MaterialKind::RingWhite: return "ring_white";
    case MaterialKind::RingBlue: return "ring_blue";
    case MaterialKind::RingLife: return "ring_life";
    case MaterialKind::RingNepal: return "ring_nepal";
    case MaterialKind::RingDonut: return "ring_donut";
    case MaterialKind::Count: break;
    }
    // Reached for Count or a value outside the enum. The switch has no default label, so compilers
    // can warn about a kind without a case.
    return "color";
}

bool transparent(MaterialKind kind) { return kind == MaterialKind::Glass; }

}  // namespace Materials
