// The procedural meshes: every named mesh is well formed, the ring's hole is open, and names that
// do not exist are reported instead of drawn.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Materials.h"
#include "platform/render/Meshes.h"

namespace {

// Checks generated geometry on the CPU, without opening a window. The tests build a MeshData by
// name or from geom shapes, then walk its vertices, index triples and bounds. The registry and
// material tests go through the shared tables of Meshes and Materials instead, where a name leads
// to an id and the id to the data. Log is shared too, so a test that looks for a message clears it
// first.
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(Meshes, EveryNamedMeshIsWellFormed) {
    ASSERT_GE(Meshes::builtinNames().size(), 29u);  // 18 props and primitives, 11 toys
    for (const std::string& name : Meshes::builtinNames()) {
        SCOPED_TRACE(name);
        MeshData m;
        ASSERT_TRUE(Meshes::buildData(name, m));
        ASSERT_FALSE(m.vertices.empty());
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Stops the test at the first bad index, because the winding loop below reads vertices
        // through these indices unchecked.
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const Vertex& v : m.vertices) {
            ASSERT_TRUE(finite(v.position));
            ASSERT_TRUE(finite(v.normal));
            ASSERT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
            ASSERT_NEAR(v.normal.length(), 1.0f, 1e-3f);
        }
        // Front faces wind counter-clockwise around their normals, or culling eats them.
        size_t agree = 0, counted = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
            // For a = (0,0,0), b = (1,0,0), c = (0,1,0) this gives (0,0,1), pointing at a viewer
            // who sees the corners run counter-clockwise.
            Vec3 n = cross(b.position - a.position, c.position - a.position);
            // The cross product is twice the triangle's area long, so a collapsed triangle has no
            // direction to compare and is left out of both counts.
            if (n.length() < 1e-9f) continue;
            ++counted;
            if (dot(n, a.normal + b.normal + c.normal) > 0) ++agree;
        }
        // Keeps the ratio below from dividing by zero when every triangle was skipped.
        ASSERT_GT(counted, 0u);
        EXPECT_GE(double(agree) / double(counted), 0.97) << agree << " of " << counted << " triangles face their normals";
        EXPECT_LT(m.boundsMin.x, m.boundsMax.x);
        // A mesh may be flat in y, so equal bounds pass here, while x needs a real width.
        EXPECT_LE(m.boundsMin.y, m.boundsMax.y);
    }
}

TEST(Meshes, TargetsAndToysStandOnTheGround) {
    for (const char* name : {"bottle", "beer", "pin", "bucket", "pad", "platform", "toyA", "toyB", "toyC", "toyD",
                             "toyE", "toyF", "toyG", "toyH", "toyI", "toyJ", "toyK"}) {
        SCOPED_TRACE(name);
        MeshData m;
        ASSERT_TRUE(Meshes::buildData(name, m));
        EXPECT_NEAR(m.boundsMin.y, 0.0f, 0.02f);
        EXPECT_GT(m.boundsMax.y, 0.2f);
    }
    MeshData bottle;
    ASSERT_TRUE(Meshes::buildData("bottle", bottle));
    EXPECT_NEAR(bottle.boundsMax.y, 1.6f, 0.05f);
}

TEST(Meshes, TheRingsHoleIsEmpty) {
    MeshData m;
    ASSERT_TRUE(Meshes::buildData("torus", m));
    const float major = 0.9f, tube = 0.12f;
    for (const Vertex& v : m.vertices) {
        // The ring lies in the xz plane, so this is the distance from the y axis through its hole.
        float axial = std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z);
        // Every point lies on the tube around the centre circle, none inside the hole.
        ASSERT_GE(axial, major - tube - 1e-4f);
        float dr = axial - major;
        // Distance from the centre circle in the tube's cross-section: the outermost point has
        // axial 1.02 and y 0, so dr is 0.12, exactly the tube's radius.
        ASSERT_NEAR(std::sqrt(dr * dr + v.position.y * v.position.y), tube, 1e-4f);
    }
    EXPECT_NEAR(m.boundsMax.x, major + tube, 1e-3f);
    EXPECT_NEAR(m.boundsMax.y, tube, 1e-3f);
}

TEST(Meshes, RegistryHandsOutStableIdsAndReportsUnknownNames) {
    Log::clear();
    MeshId a = Meshes::build("bottle");
    ASSERT_NE(a, kNoMesh);
    EXPECT_EQ(Meshes::build("bottle"), a);
    EXPECT_EQ(Meshes::find("bottle"), a);
    EXPECT_EQ(Meshes::name(a), "bottle");
    ASSERT_NE(Meshes::data(a), nullptr);

    EXPECT_EQ(Meshes::build("teapot"), kNoMesh);
    EXPECT_TRUE(Log::contains("unknown mesh \"teapot\""));
    EXPECT_EQ(Meshes::data(kNoMesh), nullptr);

    // Replacing a mesh keeps its id and tells the renderer to upload it again.
    MeshId custom = Meshes::add("test-box", geom::box({1, 2, 3}));
    uint32_t rev = Meshes::revision(custom);
    EXPECT_EQ(Meshes::add("test-box", geom::box({2, 2, 2})), custom);
    EXPECT_GT(Meshes::revision(custom), rev);
    // A box 2 wide centred on the origin ends at x = 1, while the first box, 1 wide, would end at
    // 0.5, so this shows the new data is in place.
    EXPECT_NEAR(Meshes::data(custom)->boundsMax.x, 1.0f, 1e-5f);
}

TEST(Materials, EveryKindHasANameAndUnknownNamesAreReported) {
    // Relies on the kinds being numbered from 0 without gaps, with Count last.
    for (int k = 0; k < int(MaterialKind::Count); ++k) {
        const char* name = Materials::kindName(MaterialKind(k));
        SCOPED_TRACE(name);
        MaterialId id = Materials::find(name);
        ASSERT_NE(id, kNoMaterial);
        // Closes the circle from kind to name to id and back to kind, so a name attached to the
        // wrong kind fails here.
        EXPECT_EQ(int(Materials::get(id)->kind), k);
    }
    Log::clear();
    EXPECT_EQ(Materials::find("chrome"), kNoMaterial);
    EXPECT_TRUE(Log::contains("unknown material \"chrome\""));
    EXPECT_TRUE(Materials::transparent(MaterialKind::Glass));
    EXPECT_FALSE(Materials::transparent(MaterialKind::Metal));
}

TEST(Geometry, TransformedPartsKeepUnitNormalsAndMirroredPartsKeepTheirWinding) {
    MeshData m;
    // The uneven scale is the point: it bends directions, so normals must be adjusted and brought
    // back to length 1.
    m.append(geom::sphere(1, 12, 8), Mat4::trs({1, 2, 3}, Quat::euler({30, 40, 0}), {2, 0.5f, 1}));
    // Mirroring one axis reverses the order in which corners appear, so append has to turn the
    // triangles round again.
    m.append(geom::sphere(1, 12, 8), Mat4::scaling({-1, 1, 1}));
    for (const Vertex& v : m.vertices) ASSERT_NEAR(v.normal.length(), 1.0f, 1e-3f);
    // Outward normals on both: the normal points away from each sphere's centre.
    size_t half = m.vertices.size() / 2;
    // Both spheres have the same number of vertices, so the second half is the mirrored one. It
    // has radius 1 around the origin, where position and outward normal coincide and their dot
    // product is close to 1.
    for (size_t i = half; i < m.vertices.size(); ++i) EXPECT_GT(dot(m.vertices[i].normal, m.vertices[i].position), 0.9f);
    size_t agree = 0, counted = 0;
    for (size_t t = m.indices.size() / 2; t < m.indices.size(); t += 3) {
        const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
        Vec3 n = cross(b.position - a.position, c.position - a.position);
        if (n.length() < 1e-9f) continue;
        ++counted;
        agree += dot(n, a.normal) > 0;
    }
    // No slack here, unlike the named meshes: one triangle wound the wrong way fails the test.
    EXPECT_EQ(agree, counted);
}

TEST(Geometry, ColoursRoundTripThroughSrgbBytes) {
    for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x2F80EDu, 0xFF5B4Fu, 0x808080u}) {
        SCOPED_TRACE(rgb);
        PackedColor p = packColor(srgb(rgb));
        // Red sits in the lowest byte of the packed value, so 0x2F80ED must come back as 0xED802F.
        EXPECT_EQ(p & 0xFFFFFFu, ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        EXPECT_EQ(p >> 24, 255u);
    }
}
