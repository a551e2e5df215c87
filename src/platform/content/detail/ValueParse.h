#pragma once
// Turning JSON or console text into field values, with messages that say what was expected.
// Used inside the content room only.

#include <nlohmann/json.hpp>

#include <string>

#include "platform/content/Registry.h"

class World;

namespace ValueParse {
bool vec3(const nlohmann::json& v, Vec3& out, std::string& err);
/// [x, y, z] Euler degrees (z, then x, then y) or [x, y, z, w] quaternion.
bool rotation(const nlohmann::json& v, Quat& out, std::string& err);
/// "#RRGGBB" or "#RRGGBBAA" in sRGB (alpha as is), or [r, g, b(, a)] linear in 0..1.
bool color(const nlohmann::json& v, Color& out, std::string& err);
/// Plain (non-reference) field kinds from JSON.
bool fromJson(const FieldInfo& f, const nlohmann::json& v, FieldValue& out, std::string& err);
bool eventArg(ArgKind kind, const nlohmann::json& v, EventArg& out, std::string& err);
}  // namespace ValueParse
