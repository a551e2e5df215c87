/*
 * Turns the component's mesh and material names into ids, caching each id with the name it came
 * from, so that a lookup runs only when that name changes.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/content/Registry.h"

MeshId MeshRenderer::meshId() {
    if (!m_meshResolved || m_meshName != mesh) {
        m_meshName = mesh;
        // An empty name means no mesh and skips build(), which logs names it can't find.
        m_mesh = mesh.empty() ? kNoMesh : Meshes::build(mesh);
        m_meshResolved = true;
    }
    return m_mesh;
}

MaterialId MeshRenderer::materialId() {
    if (!m_materialResolved || m_materialName != material) {
        m_materialName = material;
        m_material = Materials::find(material);
        m_materialResolved = true;
    }
    return m_material;
}

REGISTER_COMPONENT(MeshRenderer, field("mesh", &MeshRenderer::mesh), field("material", &MeshRenderer::material),
                   field("color", &MeshRenderer::color), field("castShadows", &MeshRenderer::castShadows));
