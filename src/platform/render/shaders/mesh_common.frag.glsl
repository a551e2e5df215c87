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
// While the camera moves (uShadowTexel.x below zero) one comparison serves: motion hides the
// harder edge, and the four cost a tenth of a moving frame. The taps are a loop whose count comes
// from a uniform, so the software rasteriser builds the filtered lookup once for both cases rather
// than five times over: a smaller pixel function for every material, built sooner on a cold start.
float shadowTerm() {
    vec3 p = vShadow;
    bool moving = uShadowTexel.x < 0.0;
    vec2 o = moving ? vec2(0.0) : uShadowTexel * 0.5;
    int taps = moving ? 1 : 4;
    float s = 0.0;
    for (int i = 0; i < taps; ++i)
        s += texture(uShadowMap, vec3(p.xy + vec2((i & 1) == 0 ? -o.x : o.x, i < 2 ? -o.y : o.y), p.z));
    s *= moving ? 1.0 : 0.25;
    vec2 inside = step(vec2(0.0), p.xy) * step(p.xy, vec2(1.0));
    return mix(1.0, s, inside.x * inside.y * step(p.z, 1.0));
}
#endif

// What glossy things reflect: the sky, the floor's warm bounce below the horizon, and a tall soft
// panel in the light's direction that paints the long highlight on bottles and rings.
vec3 skyAndFloor(vec3 d) {
    vec3 sky = mix(uSkyHorizon, uSkyTop, clamp(d.y * 1.5, 0.0, 1.0));
    return mix(uGroundAmb * 1.3, sky, smoothstep(-0.1, 0.06, d.y));
}
vec3 environment(vec3 d) {
    vec3 c = skyAndFloor(d);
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
// `panels` false: a satin surface's reflection is too blurred to show the light's panel, and
// leaving it out saves most of the reflection's cost on large painted walls and boards.
vec3 litEnv(vec3 albedo, vec3 n, float gloss, float specularLevel, float metal, float sh, bool panels) {
    vec3 v = normalize(uCamPos - vWorld);
    float ndl = max(dot(n, uLightDir), 0.0);
    vec3 h = normalize(uLightDir + v);
    float ndh = max(dot(n, h), 0.0);
    float ndv = max(dot(n, v), 0.0);
    float shin = exp2(1.0 + gloss * 10.0);
    vec3 f0 = mix(vec3(specularLevel), albedo, metal);
    float k = 1.0 - ndv, k2 = k * k;
    vec3 fres = f0 + (1.0 - f0) * (k2 * k2 * k);
    vec3 amb = mix(uGroundAmb, uSkyAmb, n.y * 0.5 + 0.5);
    vec3 direct = uLightColor * (ndl * sh);
    vec3 diffuse = albedo * (1.0 - metal) * (amb + direct);
    vec3 specular = fres * (pow(ndh, shin) * (shin + 8.0) * 0.0398) * direct;
    vec3 r = reflect(-v, n);
    vec3 env = (panels ? environment(r) : skyAndFloor(r)) * fres * (gloss * gloss) * mix(0.55, 1.0, sh);
    return diffuse + specular + env;
}
vec3 lit(vec3 albedo, vec3 n, float gloss, float specularLevel, float metal, float sh) {
    return litEnv(albedo, n, gloss, specularLevel, metal, sh, true);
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
