#pragma once
// The registry of meshes by name. The game's meshes are made by code when first asked for
// ("torus", "bottle", "toyA", ...); tools and tests may add their own. Ids stay valid for the run.
// Building works without a window: the renderer uploads a mesh when it first draws it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Geometry.h"

using MeshId = uint32_t;
inline constexpr MeshId kNoMesh = 0;

namespace Meshes {

/// Every built-in mesh name, in a fixed order.
const std::vector<std::string>& builtinNames();
/// Makes the CPU data of a built-in mesh; false for a name that is not built in.
bool buildData(std::string_view name, MeshData& out);

/// The id of the mesh called `name`, building a built-in one on first use. kNoMesh for an unknown
/// name (logged once per name).
MeshId build(std::string_view name);
/// The id of an existing mesh, without building or logging; kNoMesh when there is none.
MeshId find(std::string_view name);
/// Registers (or replaces) a mesh under `name`; returns its id.
MeshId add(std::string name, MeshData data);

/// A coarser copy of a built-in mesh (fewer segments around its round parts) for objects that are
/// small on screen and for the shadow map; the mesh itself for meshes added by hand.
MeshId coarse(MeshId id);
/// A coarser copy still (round parts at a fifth of their segments, lathe profiles thinned) for
/// things a few pixels across and small shadow casters; the mesh itself for meshes added by hand.
MeshId tiny(MeshId id);

/// The mesh's data; nullptr for an unknown id. Valid until the mesh is replaced.
const MeshData* data(MeshId id);
const std::string& name(MeshId id);
/// Grows each time the mesh's data is replaced, so uploaded copies know to refresh.
uint32_t revision(MeshId id);
/// The number of ids handed out so far (ids run from 1 to count()).
uint32_t count();

}  // namespace Meshes
