#pragma once
// The built-in meshes, made by code. Used only inside platform/render (through Meshes).

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Geometry.h"

namespace render::detail {

const std::vector<std::string>& meshLibraryNames();
bool buildLibraryMesh(std::string_view name, MeshData& out);
/// Toy 0..10 ("toyA".."toyK"): base on y = 0, about 1.1 units tall, front facing -z.
bool buildToy(int index, MeshData& out);

}  // namespace render::detail
