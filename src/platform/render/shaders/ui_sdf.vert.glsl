#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aParams;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aOutline;
uniform vec2 uScreen;
uniform vec2 uAtlasInv;
// Four full vec4 outputs, the layout of every program (see mesh_common.frag.glsl); zw spare.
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
