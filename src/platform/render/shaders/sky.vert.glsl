#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
// The mesh programs' input layout (see mesh_common.frag.glsl): the direction and spare components.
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
