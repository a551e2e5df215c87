// GLSL ES 3.00 sources. Lighting is done in linear space and converted to sRGB at the end of each
// fragment; every program writes premultiplied alpha.

#include <vector>

#include "platform/render/detail/Shaders.h"

namespace render::detail {

namespace {

const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
// Four full vec4 outputs (three without shadows) whatever the material: see kMeshCommon.
out vec4 vA;
out vec4 vB;
out vec4 vC;
#ifndef NO_SHADOW
uniform mat4 uShadowMat;
uniform float uShadowOffset;
out vec4 vD;
#endif
#ifdef FLAT_LIGHT
// Floors are flat: their light does not change across a triangle, so it is worked out here once
// per vertex and only the pattern and the shadow are per pixel. Each term is passed as the
// weights of uniform colours it is made of, which interpolate to the same colours.
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec2 uFog;
uniform vec4 uParams;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 normal = normalize(uNormalMat * aNormal);
    vec3 color = pow(aColor.rgb, vec3(2.2));
#ifdef FLAT_LIGHT
    vec3 n = normal;
    vec3 v = normalize(uCamPos - w.xyz);
    float k = 1.0 - max(dot(n, v), 0.0);
    float fres = uParams.y + (1.0 - uParams.y) * k * k * k * k * k;
    vec3 r = reflect(-v, n);
    float sheen = fres * uParams.x * uParams.x;
    float dist = length(w.xyz - uCamPos);
    float fog = clamp((dist - uFog.x) * uFog.y, 0.0, 1.0);
    vA = vec4(color, fog * fog * 0.9);
    vB = vec4(aUv, sheen, clamp(r.y * 1.5, 0.0, 1.0) * sheen);
    // Sky-to-ground weight of the ambient, the sun's share, and two spare components.
    vC = vec4(n.y * 0.5 + 0.5, max(dot(n, uLightDir), 0.0), w.x, w.z);
#else
    vA = vec4(w.xyz, aUv.x);
    vB = vec4(normal, aUv.y);
    vC = vec4(color, aColor.a);
#endif
#ifndef NO_SHADOW
    // Pushing the lookup along the normal keeps flat surfaces from shadowing themselves.
    vD = vec4((uShadowMat * vec4(w.xyz + normal * uShadowOffset, 1.0)).xyz, w.x + w.z);
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kMeshCommon = R"(
precision highp float;
precision highp int;
precision highp sampler2DShadow;
// Mesa's software rasteriser builds (and cannot cache) a triangle-setup function for each layout
// of fragment inputs, at several milliseconds each. So every program that draws colour, these and
// the sky's and the UI's, has the same one: four vec4 inputs (three without shadows) with every
// component read. Materials name the parts they use below, and keepInputs() reads the rest in a
// branch never taken (uKeep is never set), which costs a few additions and leaves every pixel as
// it is. Only the shadow pass, which has no inputs, has a setup function of its own.
in vec4 vA;
in vec4 vB;
in vec4 vC;
#ifndef NO_SHADOW
in vec4 vD;
#endif
uniform float uKeep;
#ifdef FLAT_LIGHT
#define vUv (vB.xy)
#define vColor vec4(vA.rgb, 1.0)
#else
#define vWorld (vA.xyz)
#define vNormal (vB.xyz)
#define vUv vec2(vA.w, vB.w)
#define vColor vC
#endif
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmb;
uniform vec3 uGroundAmb;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec2 uFog;
uniform vec4 uTint;
uniform vec4 uParams;
out vec4 fragColor;

const float PI = 3.14159265;

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), u.x),
               mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), u.x), u.y);
}
vec3 srgb(float r, float g, float b) { return pow(vec3(r, g, b) / 255.0, vec3(2.2)); }

#ifdef NO_SHADOW
// Drawn where no shadow can fall (the renderer tests every caster's shadow against the item).
float shadowTerm() { return 1.0; }
#else
#define vShadow (vD.xyz)
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
// Four filtered comparisons half a texel apart: each blends the four nearest depth tests, so the
// sum is a smooth tent over four by four texels. (Nine unfiltered ones cost as much and step.)
float shadowTerm() {
    vec3 p = vShadow;
    vec2 o = uShadowTexel * 0.5;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z));
    vec2 inside = step(vec2(0.0), p.xy) * step(p.xy, vec2(1.0));
    return mix(1.0, s * 0.25, inside.x * inside.y * step(p.z, 1.0));
}
#endif

// What glossy things reflect: the sky, the floor's warm bounce below the horizon, and a tall soft
// panel in the light's direction that paints the long highlight on bottles and rings.
vec3 environment(vec3 d) {
    vec3 sky = mix(uSkyHorizon, uSkyTop, clamp(d.y * 1.5, 0.0, 1.0));
    vec3 c = mix(uGroundAmb * 1.3, sky, smoothstep(-0.1, 0.06, d.y));
    vec2 hz = normalize(d.xz + vec2(1e-5));
    vec2 lz = normalize(uLightDir.xz + vec2(1e-5));
    float az = dot(hz, lz);
    float band = smoothstep(-0.05, 0.2, d.y) * (1.0 - smoothstep(0.7, 0.95, d.y));
    c += uLightColor * (smoothstep(0.9, 0.975, az) * 1.6) * band;
    vec2 fz = vec2(-lz.y, lz.x);
    c += uLightColor * (smoothstep(0.94, 0.99, dot(hz, fz)) * 0.5) * band;
    return c;
}

#ifndef FLAT_LIGHT
vec3 lit(vec3 albedo, vec3 n, float gloss, float spec, float metal, float sh) {
    vec3 v = normalize(uCamPos - vWorld);
    float ndl = max(dot(n, uLightDir), 0.0);
    vec3 h = normalize(uLightDir + v);
    float ndh = max(dot(n, h), 0.0);
    float ndv = max(dot(n, v), 0.0);
    float shin = exp2(1.0 + gloss * 10.0);
    vec3 f0 = mix(vec3(spec), albedo, metal);
    float k = 1.0 - ndv, k2 = k * k;
    vec3 fres = f0 + (1.0 - f0) * (k2 * k2 * k);
    vec3 amb = mix(uGroundAmb, uSkyAmb, n.y * 0.5 + 0.5);
    vec3 direct = uLightColor * (ndl * sh);
    vec3 diffuse = albedo * (1.0 - metal) * (amb + direct);
    vec3 specular = fres * (pow(ndh, shin) * (shin + 8.0) * 0.0398) * direct;
    vec3 env = environment(reflect(-v, n)) * fres * (gloss * gloss) * mix(0.55, 1.0, sh);
    return diffuse + specular + env;
}
#endif

vec3 toneMap(vec3 c) {
    vec3 x = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + x / (1.0 + x * 5.0);
}

// Linear to sRGB within half a percent above 0.05 and without pow, which is dear on a software
// rasteriser.
vec3 encodeSrgb(vec3 c) { return max(1.138 * sqrt(c) - 0.138 * c, 0.0); }

#ifndef FLAT_LIGHT
vec3 toDisplay(vec3 c) {
    float dist = length(vWorld - uCamPos);
    float fog = clamp((dist - uFog.x) * uFog.y, 0.0, 1.0);
    c = mix(c, uSkyHorizon, fog * fog * 0.9);
    return encodeSrgb(toneMap(c));
}

// Straight colour in, premultiplied out.
vec4 finish(vec3 c, float a) { return vec4(toDisplay(c) * a, a); }
#endif

#ifdef FLAT_LIGHT
// The floors' light: the per-vertex terms, the per-pixel shadow, and a varnish that dulls in seams.
vec4 finishFlat(vec3 albedo, float sheen) {
    float sh = shadowTerm();
    vec3 ambient = mix(uGroundAmb, uSkyAmb, vC.x);
    vec3 direct = uLightColor * vC.y;
    vec3 glint = uSkyHorizon * vB.z + (uSkyTop - uSkyHorizon) * vB.w;
    vec3 c = albedo * (ambient + direct * sh) + glint * (sheen * mix(0.55, 1.0, sh));
    c = mix(c, uSkyHorizon, vA.w);
    return vec4(encodeSrgb(toneMap(c)) * uTint.a, uTint.a);
}
#endif

// Reads what a material of the family may leave unread: the texture coordinates and the vertex
// alpha (and the floors' spare components); the unlit kind reads hardly any input, so all of them.
void keepInputs() {
#if defined(KEEP_ALL) && defined(NO_SHADOW)
    float rest = dot(vA + vB + vC, vec4(1.0));
#elif defined(KEEP_ALL)
    float rest = dot(vA + vB + vC + vD, vec4(1.0));
#elif defined(FLAT_LIGHT)
    float rest = vC.z + vC.w;
#else
    float rest = vA.w + vB.w + vC.w;
#endif
#ifndef NO_SHADOW
    rest += vD.w;
#endif
    if (uKeep > 0.0) fragColor.a += rest;
}

float aaStep(float edge, float x) {
    float w = max(fwidth(x), 1e-5);
    return smoothstep(edge - w, edge + w, x);
}
)";

const char* kMaterialMain[] = {
    // Color
    R"(
void shade() {
    vec3 albedo = vColor.rgb * uTint.rgb;
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
)",
    // Unlit
    R"(
void shade() { fragColor = finish(vColor.rgb * uTint.rgb, uTint.a); }
)",
    // Wood
    R"(
void shade() {
    vec2 p = vUv / uParams.z;
    vec2 px = fwidth(p);
    float detail = 1.0 - smoothstep(0.03, 0.12, max(px.x, px.y));
    const float plankW = 0.55;
    const float plankL = 3.3;
    float col = floor(p.x / plankW);
    float off = hash12(vec2(col, 7.0)) * plankL;
    float row = floor((p.y + off) / plankL);
    float h = hash12(vec2(col, row) + 0.37);
    vec2 f = vec2(fract(p.x / plankW), fract((p.y + off) / plankL));
    float gx = min(f.x, 1.0 - f.x) * plankW;
    float gy = min(f.y, 1.0 - f.y) * plankL;
    float seam = 1.0 - smoothstep(0.004, 0.012 + px.x * 1.2, gx) * smoothstep(0.004, 0.012 + px.y * 1.2, gy);
    // Grain: stripes along the plank that wander a little, each plank with its own phase.
    float grain = sin(p.x * 70.0 + h * 30.0 + 2.5 * sin(p.y * 0.9 + h * 9.0 + p.x * 3.0)) * 0.5 + 0.5;
    vec3 base = uTint.rgb * vColor.rgb;
    vec3 albedo = base * mix(0.72, 1.18, h);
    albedo *= 1.0 - detail * (0.2 * grain);
    albedo = mix(albedo, base * 0.3, seam * 0.85);
    fragColor = finishFlat(albedo, 1.0 - 0.6 * seam);
}
)",
    // Court
    R"(
float sdBox(vec2 p, vec2 b) { vec2 d = abs(p) - b; return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0); }
void shade() {
    vec2 p = vUv / uParams.z;
    vec2 px = fwidth(p);
    float aa = max(px.x, px.y);
    // Maple strips running along the court.
    const float stripW = 0.2;
    const float stripL = 2.6;
    float col = floor(p.x / stripW);
    float off = hash12(vec2(col, 3.0)) * stripL;
    float row = floor((p.y + off) / stripL);
    float h = hash12(vec2(col, row) + 0.71);
    vec2 f = vec2(fract(p.x / stripW), fract((p.y + off) / stripL));
    float seam = 1.0 - smoothstep(0.002, 0.006 + px.x, min(f.x, 1.0 - f.x) * stripW) *
                       smoothstep(0.002, 0.006 + px.y, min(f.y, 1.0 - f.y) * stripL);
    float detail = 1.0 - smoothstep(0.03, 0.12, aa);
    float grain = sin(p.x * 90.0 + h * 20.0 + 2.0 * sin(p.y * 1.3 + h * 5.0)) * 0.5 + 0.5;
    vec3 base = uTint.rgb * vColor.rgb;
    vec3 albedo = base * mix(0.88, 1.1, h) * (1.0 - detail * 0.08 * grain);
    albedo = mix(albedo, base * 0.55, seam * 0.5);

    // Court layout around the floor's own origin: 28 m along z, 15 m across, keys at both ends.
    vec2 c = p;
    vec2 a = abs(c);
    float court = sdBox(c, vec2(7.5, 14.0));
    float keyBox = sdBox(vec2(a.x, a.y - 11.1), vec2(2.45, 2.9));
    float ftCircle = length(vec2(a.x, a.y - 8.2)) - 1.8;
    float centre = length(c) - 1.8;
    float three = a.y < 12.4 ? abs(length(vec2(a.x, a.y - 12.4)) - 6.75) : abs(a.x - 6.75);
    float d = abs(court);
    d = min(d, abs(keyBox));
    d = min(d, abs(ftCircle));
    d = min(d, abs(centre));
    d = min(d, abs(length(c) - 0.6));
    d = min(d, a.x < 7.5 ? a.y : 1e3);
    d = min(d, three);
    float lines = 1.0 - smoothstep(0.04, 0.04 + aa * 1.5, d);
    vec3 paint = srgb(232.0, 92.0, 58.0);
    vec3 apron = srgb(46.0, 107.0, 209.0);
    float inKey = 1.0 - aaStep(0.0, min(keyBox, centre + 1.2));
    albedo = mix(albedo, paint * mix(0.92, 1.05, h), inKey * 0.92);
    albedo = mix(albedo, apron * mix(0.95, 1.05, h), aaStep(0.0, court));
    albedo = mix(albedo, vec3(0.95), lines);
    fragColor = finishFlat(albedo, 1.0 - 0.5 * seam);
}
)",
    // Hall
    R"(
void shade() {
    vec2 p = vUv / (1.1 * uParams.z);
    vec2 px = fwidth(p);
    // Interlocking foam mats: the seams wobble like puzzle teeth.
    vec2 q = p + 0.06 * vec2(sin(p.y * 6.2832 * 3.0), sin(p.x * 6.2832 * 3.0));
    vec2 id = floor(q);
    vec2 f = fract(q);
    float edge = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
    float seam = 1.0 - smoothstep(0.006, 0.016 + max(px.x, px.y) * 1.5, edge);
    float k = mod(id.x + 2.0 * id.y, 4.0);
    vec3 c0 = srgb(255.0, 92.0, 92.0), c1 = srgb(255.0, 208.0, 64.0), c2 = srgb(72.0, 170.0, 255.0), c3 = srgb(96.0, 214.0, 112.0);
    vec3 mat = k < 0.5 ? c0 : (k < 1.5 ? c1 : (k < 2.5 ? c2 : c3));
    vec3 albedo = mat * uTint.rgb * vColor.rgb;
    // A soft bevel towards each seam.
    albedo *= mix(0.82, 1.0, smoothstep(0.0, 0.06, edge));
    albedo = mix(albedo, albedo * 0.45, seam);
    fragColor = finishFlat(albedo, 1.0 - seam);
}
)",
    // Glass
    R"(
void shade() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorld);
    float ndv = clamp(dot(n, v), 0.0, 1.0);
    float sh = shadowTerm();
    vec3 tint = uTint.rgb * vColor.rgb;
    float rim = 1.0 - ndv;
    float fres = 0.04 + 0.96 * pow(rim, 5.0);
    vec3 amb = mix(uGroundAmb, uSkyAmb, n.y * 0.5 + 0.5);
    float ndl = max(dot(n, uLightDir), 0.0);
    // The body: tinted glass, deeper and more opaque towards the silhouette where the eye looks
    // through more of it, with a bright core where light passes straight through.
    float thick = smoothstep(0.25, 0.95, rim);
    vec3 body = tint * (0.35 + amb * 0.45 + uLightColor * (0.3 * ndl * sh)) * mix(1.2, 0.5, thick);
    float bodyA = mix(0.32, 0.9, thick);
    vec3 h = normalize(uLightDir + v);
    float spec = pow(max(dot(n, h), 0.0), 700.0) * 28.0 * sh;
    vec3 refl = environment(reflect(-v, n)) * fres;
    // The long highlight of the window panel, sharpened: glass shows it crisp.
    vec3 r = reflect(-v, n);
    vec2 hz = normalize(r.xz + vec2(1e-5));
    vec2 lz = normalize(uLightDir.xz + vec2(1e-5));
    float streak = smoothstep(0.955, 0.985, dot(hz, lz)) * smoothstep(-0.3, 0.1, r.y) * 0.9;
    vec3 col = body * bodyA + refl + uLightColor * (spec + streak * sh);
    float a = clamp(bodyA + dot(refl, vec3(0.3)) + spec + streak, 0.0, 1.0);
    // Painted parts (labels, caps) are marked with vertex alpha 0 and drawn opaque.
    float label = 1.0 - vColor.a;
    vec3 paint = lit(vColor.rgb, n, 0.55, 0.05, 0.0, sh);
    col = mix(col, paint, label);
    a = mix(a, 1.0, label) * uTint.a;
    vec3 straight = col / max(a, 1e-3);
    fragColor = vec4(toDisplay(straight) * a, a);
}
)",
    // Metal
    R"(
void shade() {
    vec3 albedo = uTint.rgb * vColor.rgb;
    float brushed = noise(vec2(vUv.x * 6.0, vUv.y * 260.0));
    float spots = noise(vUv * vec2(40.0, 12.0));
    albedo *= 0.86 + 0.1 * brushed + 0.06 * spots;
    float gloss = uParams.x * (0.9 + 0.1 * brushed);
    fragColor = finish(lit(albedo, normalize(vNormal), gloss, uParams.y, 0.85, shadowTerm()), uTint.a);
}
)",
    // Plastic
    R"(
void shade() {
    vec3 albedo = vColor.rgb * uTint.rgb;
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
)",
    // Painted
    R"(
void shade() {
    float brush = noise(vUv * vec2(2.5, 34.0)) * 0.6 + noise(vUv * 1.3) * 0.4;
    vec3 albedo = vColor.rgb * uTint.rgb * (0.95 + 0.08 * brush);
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
)",
    // RingWhite
    R"(
void shade() {
    vec3 albedo = uTint.rgb * vColor.rgb;
    // A faint pearl sheen across the tube.
    albedo *= 0.96 + 0.04 * sin(vUv.y * 6.2832 * 2.0);
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
)",
    // RingBlue
    R"(
void shade() {
    vec3 albedo = uTint.rgb * vColor.rgb;
    // Two white pinstripes around the ring on the upper side of the tube.
    float v = fract(vUv.y);
    float stripe = (1.0 - aaStep(0.012, abs(v - 0.17))) + (1.0 - aaStep(0.012, abs(v - 0.33)));
    albedo = mix(albedo, vec3(0.92), clamp(stripe, 0.0, 1.0));
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
)",
    // RingLife
    R"(
void shade() {
    float s = fract(vUv.x * 4.0);
    float w = fwidth(vUv.x * 4.0);
    float red = smoothstep(0.0 - w, 0.0 + w, s) * (1.0 - smoothstep(0.5 - w, 0.5 + w, s));
    vec3 c = mix(vec3(0.92, 0.92, 0.9), srgb(232.0, 40.0, 36.0), red);
    // Grab line: a thin rope around the outside, tied down where the colours change.
    float rope = 1.0 - aaStep(0.018, abs(fract(vUv.y + 0.5) - 0.5));
    float tie = 1.0 - aaStep(0.012, min(s, min(abs(s - 0.5), 1.0 - s)) / 4.0);
    c = mix(c, srgb(235.0, 214.0, 160.0), clamp(rope + tie * step(abs(fract(vUv.y + 0.5) - 0.5), 0.3), 0.0, 1.0));
    vec3 albedo = c * uTint.rgb * vColor.rgb;
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
)",
    // RingNepal
    R"(
void shade() {
    float u = vUv.x * 40.0;
    float tri = abs(fract(vUv.y * 2.0) - 0.5) * 2.0;
    float k = floor(u + tri * 1.6);
    float m = mod(k, 6.0);
    vec3 c = m < 0.5 ? srgb(226.0, 42.0, 58.0) : m < 1.5 ? srgb(255.0, 150.0, 20.0) : m < 2.5 ? srgb(255.0, 214.0, 40.0)
           : m < 3.5 ? srgb(30.0, 170.0, 90.0) : m < 4.5 ? srgb(30.0, 110.0, 230.0) : srgb(150.0, 60.0, 200.0);
    float fu = fract(u + tri * 1.6);
    float w = fwidth(u + tri * 1.6);
    float sep = 1.0 - smoothstep(0.06, 0.06 + w * 1.5, min(fu, 1.0 - fu));
    c = mix(c, srgb(40.0, 20.0, 30.0), sep * 0.8);
    float thread = 1.0 - aaStep(0.03, abs(fract(vUv.y * 4.0 + 0.25) - 0.5));
    c = mix(c, srgb(250.0, 235.0, 200.0), thread);
    float weave = noise(vec2(vUv.x * 600.0, vUv.y * 80.0));
    vec3 albedo = c * uTint.rgb * vColor.rgb * (0.9 + 0.12 * weave);
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x * (0.8 + 0.2 * weave), uParams.y, 0.0, shadowTerm()), uTint.a);
}
)",
    // RingDonut
    R"(
void shade() {
    float u = vUv.x;
    float b = vUv.y * 6.2832;
    float up = sin(b);
    float edge = -0.12 + 0.16 * sin(u * 6.2832 * 7.0 + 1.3) + 0.07 * sin(u * 6.2832 * 19.0);
    float icing = aaStep(edge, up);
    vec3 dough = mix(srgb(196.0, 118.0, 50.0), srgb(242.0, 204.0, 140.0), 1.0 - smoothstep(0.0, 0.45, abs(up + 0.05)));
    dough *= 0.92 + 0.12 * noise(vUv * vec2(220.0, 30.0));
    vec3 pink = uTint.rgb * srgb(255.0, 120.0, 180.0);
    // Sprinkles: one short rod per cell on the icing, random place, angle and colour.
    vec2 g = vec2(u * 80.0, vUv.y * 11.0);
    vec2 id = floor(g);
    vec2 f = fract(g) - 0.5;
    float r = hash12(id);
    float ang = r * 31.4;
    vec2 o = (vec2(hash12(id + 3.1), hash12(id + 7.7)) - 0.5) * 0.4;
    vec2 q = f - o;
    q = vec2(cos(ang) * q.x + sin(ang) * q.y, -sin(ang) * q.x + cos(ang) * q.y);
    float rod = length(vec2(max(abs(q.x) - 0.22, 0.0), q.y)) - 0.09;
    float sprinkle = (1.0 - aaStep(0.0, rod)) * step(r, 0.7) * aaStep(edge + 0.12, up);
    float pick = hash12(id + 11.3) * 5.0;
    vec3 sc = pick < 1.0 ? srgb(255.0, 255.0, 255.0) : pick < 2.0 ? srgb(255.0, 220.0, 40.0) : pick < 3.0 ? srgb(60.0, 200.0, 255.0)
            : pick < 4.0 ? srgb(120.0, 230.0, 90.0) : srgb(170.0, 90.0, 255.0);
    vec3 albedo = mix(dough, pink, icing);
    albedo = mix(albedo, sc, sprinkle);
    float gloss = mix(0.25, uParams.x + 0.3, icing);
    fragColor = finish(lit(albedo * vColor.rgb, normalize(vNormal), gloss, uParams.y, 0.0, shadowTerm()), uTint.a);
}
)",
};

static_assert(sizeof(kMaterialMain) / sizeof(kMaterialMain[0]) == size_t(MaterialKind::Count),
              "one shader per material kind");

const char* kShadowVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); }
)";

const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* kSkyVertex = R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
// The mesh programs' input layout (see kMeshCommon): the direction and spare components.
out vec4 vA;
out vec4 vB;
out vec4 vC;
out vec4 vD;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vA = vec4(w.xyz / w.w - uCamPos, p.x);
    vB = vec4(p.y, w.xyz);
    vC = w * 0.5;
    vD = vec4(p * 2.0, p * 3.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 vA;
in vec4 vB;
in vec4 vC;
in vec4 vD;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform float uKeep;  // never set: see kMeshCommon
out vec4 fragColor;
void main() {
    vec3 d = normalize(vA.xyz);
    vec3 sky = mix(uSkyHorizon, uSkyTop, pow(clamp(d.y, 0.0, 1.0), 0.55));
    vec3 c = mix(uGround, sky, smoothstep(-0.02, 0.01, d.y));
    fragColor = vec4(max(1.138 * sqrt(c) - 0.138 * c, 0.0), 1.0);
    if (uKeep > 0.0) fragColor.a += dot(vA + vB + vC + vD, vec4(1.0));
}
)";

// The 3D view stretched over the window with bilinear filtering.
const char* kUpscaleVertex = R"(#version 300 es
precision highp float;
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kUpscaleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// --- UI ---------------------------------------------------------------------------------------

const char* kUiShapeVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vParams;
out vec4 vFill;
out vec4 vOutline;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
    vFill = aFill;
    vOutline = aOutline;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiShapeFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vParams;  // corner radius (-1: ellipse), outline width, softness, pie fraction
in vec4 vFill;
in vec4 vOutline;
out vec4 fragColor;
void main() {
    float r = max(vParams.x, 0.0);
    vec2 q = abs(vLocal) - vHalf + r;
    float dBox = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float dEllipse = (length(vLocal / max(vHalf, vec2(1e-3))) - 1.0) * min(vHalf.x, vHalf.y);
    float d = vParams.x < -0.5 ? dEllipse : dBox;
    float soft = max(vParams.z, 0.5);
    float cover = 1.0 - smoothstep(-soft, soft, d);
    // A pie fill runs clockwise from twelve o'clock.
    float ang = atan(vLocal.x, -vLocal.y);
    float frac = ang < 0.0 ? ang / 6.28318 + 1.0 : ang / 6.28318;
    float pie = min(frac, vParams.w - frac) * 6.28318 * length(vLocal);
    cover *= vParams.w >= 0.9999 ? 1.0 : clamp(pie + 0.5, 0.0, 1.0);
    float o = vParams.y;
    vec4 c = mix(vFill, vOutline, step(0.001, o) * smoothstep(-o - 0.5, -o + 0.5, d));
    float a = c.a * cover;
    fragColor = vec4(c.rgb * a, a);
}
)";

const char* kUiSdfVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aParams;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
uniform vec2 uScreen;
uniform vec2 uAtlasInv;
// Four full vec4 outputs, the layout of every program (see kMeshCommon); zw spare.
out vec4 vUv;
out vec4 vParams;
out vec4 vColor;
out vec4 vOutline;
void main() {
    vUv = vec4(aUv * uAtlasInv, aPos);
    vParams = aParams;
    vColor = aColor;
    vOutline = aOutline;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiSdfFragment = R"(#version 300 es
precision highp float;
in vec4 vUv;
in vec4 vParams;  // screen pixels per atlas pixel, outline width, softness, unused
in vec4 vColor;
in vec4 vOutline;
uniform sampler2D uAtlas;
uniform float uDistanceScale;
uniform float uKeep;  // never set: see kMeshCommon
out vec4 fragColor;
void main() {
    float v = texture(uAtlas, vUv.xy).r * 255.0;
    float d = (v - 128.0) / uDistanceScale * vParams.x;
    float soft = max(vParams.z, 0.5);
    float fill = smoothstep(-soft, soft, d);
    float outer = smoothstep(-soft, soft, d + vParams.y);
    vec4 c = mix(vOutline, vColor, fill);
    float a = c.a * outer;
    fragColor = vec4(c.rgb * a, a);
    if (uKeep > 0.0) fragColor.a += vUv.z + vUv.w + vParams.w;
}
)";

const char* kUiImageVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
// Four full vec4 outputs, the layout of every program (see kMeshCommon); all but these six spare.
out vec4 vUv;
out vec4 vColor;
out vec4 vSpareA;
out vec4 vSpareB;
void main() {
    vUv = vec4(aUv, aPos);
    vColor = aColor;
    vSpareA = vec4(aPos * 0.5, aUv * 0.5);
    vSpareB = vec4(aPos * 2.0, aUv * 2.0);
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiImageFragment = R"(#version 300 es
precision highp float;
in vec4 vUv;
in vec4 vColor;
in vec4 vSpareA;
in vec4 vSpareB;
uniform sampler2D uImage;
uniform float uPremultiplied;
uniform float uKeep;  // never set: see kMeshCommon
out vec4 fragColor;
void main() {
    vec4 t = texture(uImage, vUv.xy);
    t.rgb *= mix(t.a, 1.0, uPremultiplied);
    fragColor = t * vec4(vColor.rgb * vColor.a, vColor.a);
    if (uKeep > 0.0) fragColor.a += vUv.z + vUv.w + dot(vSpareA + vSpareB, vec4(1.0));
}
)";

GLuint compile(GLenum type, const std::string& src, std::string* log) {
    GLuint s = gl.CreateShader(type);
    const char* p = src.c_str();
    gl.ShaderSource(s, 1, &p, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> buf(size_t(n > 1 ? n : 1));
        gl.GetShaderInfoLog(s, GLsizei(buf.size()), nullptr, buf.data());
        if (log) *log = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + buf.data();
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

namespace {
bool flatLit(MaterialKind kind) {
    return kind == MaterialKind::Wood || kind == MaterialKind::Court || kind == MaterialKind::Hall;
}
}  // namespace

std::string meshVertexSource(MaterialKind kind, bool shadowed) {
    std::string s = "#version 300 es\n";
    if (flatLit(kind)) s += "#define FLAT_LIGHT\n";
    if (!shadowed) s += "#define NO_SHADOW\n";
    return s + kMeshVertex;
}

std::string meshFragmentSource(MaterialKind kind, bool shadowed) {
    std::string s = "#version 300 es\n";
    if (flatLit(kind)) s += "#define FLAT_LIGHT\n";
    if (kind == MaterialKind::Unlit) s += "#define KEEP_ALL\n";
    if (!shadowed) s += "#define NO_SHADOW\n";
    s += kMeshCommon;
    s += kMaterialMain[size_t(kind) < size_t(MaterialKind::Count) ? size_t(kind) : 0];
    s += "void main() {\n    shade();\n    keepInputs();\n}\n";
    return s;
}

const char* shadowVertexSource() { return kShadowVertex; }
const char* shadowFragmentSource() { return kShadowFragment; }
const char* skyVertexSource() { return kSkyVertex; }
const char* upscaleVertexSource() { return kUpscaleVertex; }
const char* upscaleFragmentSource() { return kUpscaleFragment; }
const char* skyFragmentSource() { return kSkyFragment; }
const char* uiShapeVertexSource() { return kUiShapeVertex; }
const char* uiShapeFragmentSource() { return kUiShapeFragment; }
const char* uiSdfVertexSource() { return kUiSdfVertex; }
const char* uiSdfFragmentSource() { return kUiSdfFragment; }
const char* uiImageVertexSource() { return kUiImageVertex; }
const char* uiImageFragmentSource() { return kUiImageFragment; }

GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string* log) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        gl.GetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> buf(size_t(n > 1 ? n : 1));
        gl.GetProgramInfoLog(p, GLsizei(buf.size()), nullptr, buf.data());
        if (log) *log = std::string("link: ") + buf.data();
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace render::detail
