#pragma once
// Materials by name. A material is one of a few shading kinds (each its own shader program) with
// a base colour and a couple of parameters; the patterns (planks, court lines, play-hall mats,
// ring styles) are computed in the shader, so no image files are involved.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

using MaterialId = uint32_t;
inline constexpr MaterialId kNoMaterial = 0;

enum class MaterialKind : uint8_t {
    Color,      ///< lit vertex colour times tint, satin
    Unlit,      ///< vertex colour times tint, no light (markers, effects)
    Wood,       ///< varnished plank floor
    Court,      ///< basketball court: maple planks, painted keys and lines; centre circle at the
                ///< floor's origin, baselines 14 m away along z, sidelines 7.5 m along x
    Hall,       ///< play hall: bright foam mats
    Glass,      ///< transparent, fresnel rim, sharp highlights; vertex alpha 0 marks opaque labels
    Metal,      ///< galvanised metal (the bucket)
    Plastic,    ///< glossy vertex colour (toys)
    Painted,    ///< satin paint with a faint brush texture (walls, boards, pads)
    RingWhite,
    RingBlue,
    RingLife,   ///< red and white buoy segments
    RingNepal,  ///< colourful woven bands
    RingDonut,  ///< dough, pink icing, sprinkles
    Count
};

struct MaterialDesc {
    MaterialKind kind = MaterialKind::Color;
    Color color{1, 1, 1, 1};  ///< base colour (linear); multiplied by the vertex colour and the item tint
    float gloss = 0.3f;       ///< 0 rough .. 1 mirror-sharp highlight
    float specular = 0.04f;   ///< reflectance at normal incidence
    float patternScale = 1;   ///< size of the pattern (planks, mats) relative to its default
};

namespace Materials {

/// Every built-in material name, in a fixed order: the kinds by their lower-case names
/// ("color", "unlit", "wood", "court", "hall", "glass", "metal", "plastic", "painted",
/// "ring_white", "ring_blue", "ring_life", "ring_nepal", "ring_donut").
const std::vector<std::string>& builtinNames();
/// The id of a material by name; kNoMaterial for an unknown one (logged once per name).
MaterialId find(std::string_view name);
/// Registers (or replaces) a material; returns its id.
MaterialId add(std::string name, const MaterialDesc& desc);
/// nullptr for an unknown id.
const MaterialDesc* get(MaterialId id);
const std::string& name(MaterialId id);
/// The lower-case name of a kind ("ring_life").
const char* kindName(MaterialKind kind);
/// True for kinds drawn in the transparent pass.
bool transparent(MaterialKind kind);

}  // namespace Materials
