#version 300 es
precision highp float;
in vec4 vUv;
in vec4 vColor;
in vec4 vSpareA;
in vec4 vSpareB;
uniform sampler2D uImage;
uniform float uPremultiplied;
uniform float uKeep;  // never set: see mesh_common.frag.glsl
out vec4 fragColor;
void main() {
    vec4 t = texture(uImage, vUv.xy);
    t.rgb *= mix(t.a, 1.0, uPremultiplied);
    fragColor = t * vec4(vColor.rgb * vColor.a, vColor.a);
    if (uKeep > 0.0) fragColor.a += vUv.z + vUv.w + dot(vSpareA + vSpareB, vec4(1.0));
}
