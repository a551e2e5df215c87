#pragma once
// Mesh data on the CPU and the builders the procedural meshes are made of: primitives, a lathe for
// turned shapes (bottles, pins, the bucket), an extruder for flat outlines (star, heart) and
// `append` to assemble parts with their own transform and colour. Every builder writes unit
// normals, UVs and counter-clockwise front faces.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

/// Vertex colour as sRGB bytes (r in the low byte); the shader turns it linear.
using PackedColor = uint32_t;

/// A linear colour from a 0xRRGGBB sRGB value, as colour pickers write it.
Color srgb(uint32_t rgb, float alpha = 1.0f);
/// Packs a linear colour into sRGB bytes.
PackedColor packColor(Color c);
Color unpackColor(PackedColor c);

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    PackedColor color = 0xFFFFFFFFu;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
    Vec3 boundsMin{}, boundsMax{};
    /// A plane of gridCells x gridCells equal cells, row by row along z, six indices each (0 for
    /// any other mesh): the renderer then culls and shades it cell by cell.
    int gridCells = 0;

    /// Appends `part` moved by `transform` (normals by its inverse transpose). The result is no grid.
    void append(const MeshData& part, const Mat4& transform = Mat4::identity());
    /// Appends `part` moved by `transform` with every vertex colour set to `color`.
    void append(const MeshData& part, const Mat4& transform, Color color);
    void setColor(Color c);
    void computeBounds();
    bool empty() const { return indices.empty(); }
};

/// One point of a lathe profile: radius from the axis and height; `sharp` splits the normal there.
struct LathePoint {
    float radius = 0, y = 0;
    bool sharp = false;
};

namespace geom {

/// While one of these lives, the builders make their round shapes with `detail` times the asked
/// segment counts (coarse copies for distant objects and shadow maps). Not thread-safe.
class DetailScope {
public:
    explicit DetailScope(float detail);
    ~DetailScope();
    DetailScope(const DetailScope&) = delete;
    DetailScope& operator=(const DetailScope&) = delete;

private:
    float m_previous;
};
/// The current segment-count factor (1 outside any DetailScope).
float detail();
/// At or below this detail (the tiny copies of distant things) lathes also thin out their profiles.
inline constexpr float kTinyDetail = 0.2f;
/// `n` scaled by the current detail, at least `minimum`.
int segmentsFor(int n, int minimum);

/// Axis-aligned box centred on the origin.
MeshData box(Vec3 size, Color color = {});
/// Box with rounded edges of `radius` (clamped to half the smallest side).
MeshData roundedBox(Vec3 size, float radius, int edgeSegments = 3, Color color = {});
MeshData sphere(float radius, int segments = 24, int rings = 16, Color color = {});
/// Upright cylinder centred on the origin, optionally capped.
MeshData cylinder(float radius, float height, int segments = 24, bool caps = true, Color color = {});
/// Upright cone, base at y = 0, apex at `height`.
MeshData cone(float radius, float height, int segments = 24, Color color = {});
/// Torus lying in the XZ plane around the y axis. u runs along the ring, v around the tube
/// (0 at the outer equator, 0.25 on top). `arcDegrees` below 360 makes an open arc (a handle).
MeshData torus(float majorRadius, float minorRadius, int majorSegments = 64, int minorSegments = 24,
               Color color = {}, float arcDegrees = 360);
/// Flat plane in XZ facing +y, centred; UVs in world units times `uvPerUnit`.
MeshData plane(float width, float depth, int subdivisions = 1, float uvPerUnit = 1, Color color = {});
/// Flat ring in XZ facing +y between two radii (inner 0 gives a disc).
MeshData annulus(float innerRadius, float outerRadius, int segments = 48, Color color = {});
/// Turns a profile (bottom to top) about the y axis. Ends at radius 0 close on the axis; other
/// ends get a flat cap when `capEnds` is set.
MeshData lathe(const std::vector<LathePoint>& profile, int segments = 40, Color color = {}, bool capEnds = true);
/// Extrudes a counter-clockwise outline in the XY plane along z, centred, with rounded edges of
/// `bevel` (0 = sharp).
MeshData extrude(const std::vector<Vec2>& outline, float depth, float bevel = 0, int bevelSegments = 3,
                 Color color = {});

/// A five-pointed star, point up, counter-clockwise: corners at `outer` and `inner` radius.
std::vector<Vec2> starOutline(float outer, float inner);

/// Triangulates a simple counter-clockwise polygon (ear clipping); indices into `outline`.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& outline);

}  // namespace geom
