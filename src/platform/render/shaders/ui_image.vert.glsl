#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
// Four full vec4 outputs, the layout of every program (see mesh_common.frag.glsl); all but these six spare.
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
