#version 300 es
precision highp float;
in vec4 vUv;
in vec4 vParams;  // screen pixels per atlas pixel, outline width, softness, unused
in vec4 vColor;
in vec4 vOutline;
uniform sampler2D uAtlas;
uniform float uDistanceScale;
uniform float uKeep;  // never set: see mesh_common.frag.glsl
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
