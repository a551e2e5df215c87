#version 300 es
precision highp float;
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;  // world units from the centre, already turned and sized
layout(location = 2) in vec4 aColor;   // linear, straight alpha
layout(location = 3) in vec3 aShape;   // corner in -1..1 (x, y), shape index
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vUv;
flat out int vShape;
void main() {
    vColor = aColor;
    vUv = aShape.xy;
    vShape = int(aShape.z + 0.5);
    vec3 p = aCenter + uRight * aCorner.x + uUp * aCorner.y;
    gl_Position = uViewProj * vec4(p, 1.0);
}
