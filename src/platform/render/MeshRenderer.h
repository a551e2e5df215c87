#pragma once
// Draws a named mesh with a named material at its object's place, while the object is shown.

#include <string>

#include "platform/core/Component.h"
#include "platform/render/Materials.h"
#include "platform/render/Meshes.h"

class MeshRenderer : public Component {
public:
    // Designer values.
    std::string mesh;                ///< a mesh name: "torus", "bottle", "toyA", "box", ...
    std::string material = "color";  ///< a material name: "wood", "glass", "ring_life", ...
    Color color{1, 1, 1, 1};         ///< tint; alpha below 1 fades the object
    bool castShadows = true;

    /// The mesh and material ids for the current names (looked up again when a name changes;
    /// an unknown name is logged once and gives kNoMesh / kNoMaterial).
    MeshId meshId();
    MaterialId materialId();

private:
    std::string m_meshName, m_materialName;
    MeshId m_mesh = kNoMesh;
    MaterialId m_material = kNoMaterial;
    bool m_meshResolved = false, m_materialResolved = false;
};
