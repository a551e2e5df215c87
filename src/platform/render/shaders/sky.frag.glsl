#version 300 es
precision highp float;
in vec4 vA;
in vec4 vB;
in vec4 vC;
in vec4 vD;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform float uKeep;  // never set: see mesh_common.frag.glsl
out vec4 fragColor;
void main() {
    vec3 d = normalize(vA.xyz);
    vec3 sky = mix(uSkyHorizon, uSkyTop, pow(clamp(d.y, 0.0, 1.0), 0.55));
    vec3 c = mix(uGround, sky, smoothstep(-0.02, 0.01, d.y));
    fragColor = vec4(max(1.138 * sqrt(c) - 0.138 * c, 0.0), 1.0);
    if (uKeep > 0.0) fragColor.a += dot(vA + vB + vC + vD, vec4(1.0));
}
