/*
 * Turns JSON values into typed engine values, or returns false with `err` saying what was
 * expected. Field values and event arguments both go through one switch on the field kind, which
 * hands vectors, rotations and colours to the public parsers; those share one checked reader for
 * number arrays. List elements pass through the same switch, so an element obeys the same rules as
 * a lone field.
 */
#include "platform/content/detail/ValueParse.h"

#include <cmath>

using json = nlohmann::json;

namespace {
// The length is checked before anything is written, so `out` needs room for maxN floats. A bad
// element part way leaves the earlier ones written, and slots past v.size() keep what the caller
// put there, which `color` uses for its default alpha.
bool numbers(const json& v, size_t minN, size_t maxN, float* out) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        double d = v[i].get<double>();
        if (!std::isfinite(d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// The sRGB decoding curve: a straight piece near black, a power curve above it. Mid grey 0x80 is
// 0.502 as a fraction and comes out as about 0.216.
float srgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool plain(FieldKind kind, const json& v, FieldValue& out, std::string& err) {
    // For Any, the nested call overwrites this with the kind the JSON shape settled on, so a
    // successful result never says Any.
    out.kind = kind;
    switch (kind) {
    case FieldKind::Bool:
        if (!v.is_boolean()) { err = "expected true or false"; return false; }
        out.b = v.get<bool>();
        return true;
    case FieldKind::Int:
        // A float with nothing after the point counts as whole: 3 and 3.0 both give 3, while 3.5
        // is refused.
        if (v.is_number_integer()) { out.i = v.get<int64_t>(); }
        else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()) { out.i = static_cast<int64_t>(v.get<double>()); }
        else { err = "expected a whole number"; return false; }
        if (out.i < INT32_MIN || out.i > INT32_MAX) { err = "expected a 32-bit whole number"; return false; }
        return true;
    case FieldKind::Float:
        if (!v.is_number() || !std::isfinite(v.get<double>())) { err = "expected a number"; return false; }
        out.f = v.get<double>();
        return true;
    case FieldKind::String:
        if (!v.is_string()) { err = "expected a string"; return false; }
        out.s = v.get<std::string>();
        return true;
    case FieldKind::Vec3: return ValueParse::vec3(v, out.v, err);
    case FieldKind::Quat: return ValueParse::rotation(v, out.q, err);
    case FieldKind::Color: return ValueParse::color(v, out.c, err);
    case FieldKind::Any:
        // The JSON shape says what it is; whoever uses the value checks that the kind fits.
        if (v.is_boolean()) return plain(FieldKind::Bool, v, out, err);
        // Whole numbers become Float here too, so Any never yields an Int.
        if (v.is_number()) return plain(FieldKind::Float, v, out, err);
        // Length alone decides: three numbers are a Vec3 even if meant as [r, g, b], and four are
        // a Color, not a quaternion.
        if (v.is_array() && v.size() == 3) return plain(FieldKind::Vec3, v, out, err);
        if (v.is_array() && v.size() == 4) return plain(FieldKind::Color, v, out, err);
        // Must come before the plain string case. A leading '#' commits the text to being a
        // colour, so "#hello" is an error rather than a String.
        if (v.is_string() && v.get<std::string>().starts_with('#')) return plain(FieldKind::Color, v, out, err);
        if (v.is_string()) return plain(FieldKind::String, v, out, err);
        err = "expected a number, true/false, [x, y, z], a colour or a text";
        return false;
    // A List as element kind also ends here, since fromJson unwraps only one level.
    default: err = "expected a reference"; return false;
    }
}
}  // namespace

namespace ValueParse {
bool vec3(const json& v, Vec3& out, std::string& err) {
    float n[3];
    if (!numbers(v, 3, 3, n)) { err = "expected [x, y, z]"; return false; }
    out = {n[0], n[1], n[2]};
    return true;
}

bool rotation(const json& v, Quat& out, std::string& err) {
    float n[4];
    // The length picks the form, so a failed first try costs nothing: the second rewrites all of
    // `n` before it is used.
    if (numbers(v, 3, 3, n)) { out = Quat::euler({n[0], n[1], n[2]}); return true; }
    if (numbers(v, 4, 4, n)) {
        Quat q{n[0], n[1], n[2], n[3]};
        // Refuses lengths below 1e-6, which carry no usable direction. Other lengths are scaled to
        // unit, so [0, 0, 0, 2] becomes the identity.
        if (dot(q, q) < 1e-12f) { err = "a rotation quaternion cannot be zero"; return false; }
        out = q.normalized();
        return true;
    }
    err = "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
    return false;
}

bool color(const json& v, Color& out, std::string& err) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each step reads one digit pair after the '#': i = 0 takes s[1] and s[2] into c[0], i
            // = 6 takes s[7] and s[8] into c[3]. With seven characters the loop ends before i = 6
            // and alpha stays 1.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) { ok = false; break; }
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            // Hex colours are sRGB, as colour pickers give them; the game's colours are linear.
            if (ok) { out = {srgbToLinear(c[0]), srgbToLinear(c[1]), srgbToLinear(c[2]), c[3]}; return true; }
        }
    } else {
        // Alpha starts at 1, so [r, g, b] is opaque.
        float n[4] = {1, 1, 1, 1};
        if (numbers(v, 3, 4, n)) { out = {n[0], n[1], n[2], n[3]}; return true; }
    }
    err = "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1";
    return false;
}

bool fromJson(const FieldInfo& f, const json& v, FieldValue& out, std::string& err) {
    if (f.kind != FieldKind::List) return plain(f.kind, v, out, err);
    if (!v.is_array()) { err = "expected a list"; return false; }
    out.kind = FieldKind::List;
    for (size_t i = 0; i < v.size(); ++i) {
        FieldValue e;
        // The index counts from zero, so a bad second element reads "item 1: ...". Elements before
        // it are already in out.list.
        if (!plain(f.elementKind, v[i], e, err)) { err = "item " + std::to_string(i) + ": " + err; return false; }
        out.list.push_back(std::move(e));
    }
    return true;
}

bool eventArg(ArgKind kind, const json& v, EventArg& out, std::string& err) {
    // An argument is read like a field of its kind, so both accept and refuse the same texts.
    FieldValue f;
    switch (kind) {
    case ArgKind::None: err = "this handler takes no argument"; return false;
    case ArgKind::Bool: if (!plain(FieldKind::Bool, v, f, err)) return false; out.value = f.b; return true;
    // The cast cannot lose digits, because the Int case has already refused values outside 32
    // bits.
    case ArgKind::Int: if (!plain(FieldKind::Int, v, f, err)) return false; out.value = static_cast<int>(f.i); return true;
    case ArgKind::Float: if (!plain(FieldKind::Float, v, f, err)) return false; out.value = static_cast<float>(f.f); return true;
    case ArgKind::String: if (!plain(FieldKind::String, v, f, err)) return false; out.value = std::move(f.s); return true;
    }
    return false;
}
}  // namespace ValueParse
