#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vParams;  // corner radius (-1: ellipse), outline width, softness, pie fraction
in vec4 vFill;
in vec4 vOutline;
out vec4 fragColor;
void main() {
    float r = max(vParams.x, 0.0);
    vec2 q = abs(vLocal) - vHalf + r;
    float dBox = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float dEllipse = (length(vLocal / max(vHalf, vec2(1e-3))) - 1.0) * min(vHalf.x, vHalf.y);
    float d = vParams.x < -0.5 ? dEllipse : dBox;
    float soft = max(vParams.z, 0.5);
    float cover = 1.0 - smoothstep(-soft, soft, d);
    // A pie fill runs clockwise from twelve o'clock.
    float ang = atan(vLocal.x, -vLocal.y);
    float frac = ang < 0.0 ? ang / 6.28318 + 1.0 : ang / 6.28318;
    float pie = min(frac, vParams.w - frac) * 6.28318 * length(vLocal);
    cover *= vParams.w >= 0.9999 ? 1.0 : clamp(pie + 0.5, 0.0, 1.0);
    float o = vParams.y;
    vec4 c = mix(vFill, vOutline, step(0.001, o) * smoothstep(-o - 0.5, -o + 0.5, d));
    float a = c.a * cover;
    fragColor = vec4(c.rgb * a, a);
}
