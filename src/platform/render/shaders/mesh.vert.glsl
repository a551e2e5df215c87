precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
// Four full vec4 outputs (three without shadows) whatever the material: see mesh_common.frag.glsl.
out vec4 vA;
out vec4 vB;
out vec4 vC;
#ifndef NO_SHADOW
uniform mat4 uShadowMat;
uniform float uShadowOffset;
out vec4 vD;
#endif
// Floors are flat: their light does not change across a triangle, so it is worked out here once
// per vertex and only the pattern and the shadow are per pixel. Each term is passed as the
// weights of uniform colours it is made of, which interpolate to the same colours. One source
// for both families, the floors' part chosen by a uniform: the rasteriser then builds one vertex
// function for every mesh program instead of two, and a vertex costs little next to the pixels.
uniform float uFlatLight;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec2 uFog;
uniform vec4 uParams;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 normal = normalize(uNormalMat * aNormal);
    vec3 color = pow(aColor.rgb, vec3(2.2));
    if (uFlatLight > 0.0) {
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
    } else {
        vA = vec4(w.xyz, aUv.x);
        vB = vec4(normal, aUv.y);
        vC = vec4(color, aColor.a);
    }
#ifndef NO_SHADOW
    // Pushing the lookup along the normal keeps flat surfaces from shadowing themselves.
    vD = vec4((uShadowMat * vec4(w.xyz + normal * uShadowOffset, 1.0)).xyz, w.x + w.z);
#endif
    gl_Position = uViewProj * w;
}
