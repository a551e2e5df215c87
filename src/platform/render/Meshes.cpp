/*
 * Holds named meshes in one process-wide table, where an id is an index, and builds library meshes
 * on demand. A build looks the name up first, then generates the data and hands it to add(), which
 * computes the bounds. Lower-detail copies of built-ins are ordinary entries, remembered in the
 * original's entry. Entries are never erased, so ids stay valid.
 */
#include "platform/render/Meshes.h"

#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/detail/MeshLibrary.h"

namespace {

struct Entry {
    std::string name;
    MeshData data;
    uint32_t revision = 1;
    bool builtin = false;
    MeshId coarse = kNoMesh, tiny = kNoMesh;  // built on first use
};

constexpr float kCoarseDetail = 0.4f;

struct Registry {
    std::vector<Entry> entries{1};  // id 0 is "none"
    std::unordered_map<std::string, MeshId> byName;
};

Registry& reg() {
    static Registry r;
    return r;
}

const std::string kEmpty;

}  // namespace

namespace Meshes {

const std::vector<std::string>& builtinNames() { return render::detail::meshLibraryNames(); }

bool buildData(std::string_view name, MeshData& out) { return render::detail::buildLibraryMesh(name, out); }

MeshId find(std::string_view name) {
    Registry& r = reg();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? kNoMesh : it->second;
}

MeshId build(std::string_view name) {
    if (MeshId id = find(name)) return id;
    MeshData d;
    if (!buildData(name, d)) {
        Log::once("render: unknown mesh \"" + std::string(name) + "\"; nothing is drawn for it");
        return kNoMesh;
    }
    MeshId id = add(std::string(name), std::move(d));
    // add() leaves this false; setting it here lets lowerDetail() rebuild the shape by its name.
    reg().entries[id].builtin = true;
    return id;
}

namespace {
// The slot selects which cached copy is meant, coarse or tiny. Meshes that are not built in return
// their own id, and so do the copies themselves.
MeshId lowerDetail(MeshId id, MeshId Entry::*slot, float detail, const char* suffix) {
    Registry& r = reg();
    if (id == kNoMesh || id >= r.entries.size()) return kNoMesh;
    if (!r.entries[id].builtin) return id;
    if (r.entries[id].*slot != kNoMesh) return r.entries[id].*slot;
    MeshData d;
    {
        // Lives only for this rebuild, so later builds get their usual detail back.
        geom::DetailScope low(detail);
        buildData(r.entries[id].name, d);
    }
    MeshId c = add(r.entries[id].name + suffix, std::move(d));
    // Indexed afresh, because add() may have moved the entries and a reference taken earlier would
    // dangle.
    r.entries[id].*slot = c;
    return c;
}
}  // namespace

MeshId coarse(MeshId id) { return lowerDetail(id, &Entry::coarse, kCoarseDetail, "@coarse"); }

MeshId tiny(MeshId id) { return lowerDetail(id, &Entry::tiny, geom::kTinyDetail, "@tiny"); }

MeshId add(std::string name, MeshData data) {
    Registry& r = reg();
    data.computeBounds();
    auto it = r.byName.find(name);
    if (it != r.byName.end()) {
        Entry& e = r.entries[it->second];
        e.data = std::move(data);
        ++e.revision;
        e.builtin = false;  // replaced by hand: no coarse copy of the old shape
        e.coarse = e.tiny = kNoMesh;
        return it->second;
    }
    MeshId id = MeshId(r.entries.size());
    r.byName[name] = id;
    r.entries.push_back({std::move(name), std::move(data), 1, false, kNoMesh, kNoMesh});
    return id;
}

// The pointer leads into the table, so don't hold it across add() or build().
const MeshData* data(MeshId id) {
    Registry& r = reg();
    if (id == kNoMesh || id >= r.entries.size()) return nullptr;
    return &r.entries[id].data;
}

const std::string& name(MeshId id) {
    Registry& r = reg();
    return id < r.entries.size() ? r.entries[id].name : kEmpty;
}

uint32_t revision(MeshId id) {
    Registry& r = reg();
    // Entries start at revision 1, so 0 marks an id past the end.
    return id < r.entries.size() ? r.entries[id].revision : 0;
}

// Leaves out the blank entry at 0; lower-detail copies are counted.
uint32_t count() { return uint32_t(reg().entries.size() - 1); }

}  // namespace Meshes
