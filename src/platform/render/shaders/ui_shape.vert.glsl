#version 300 es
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
