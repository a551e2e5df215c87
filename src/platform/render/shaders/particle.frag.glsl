#version 300 es
precision highp float;
in vec4 vColor;
in vec2 vUv;
flat in int vShape;
out vec4 fragColor;

float dot2(vec2 v) { return dot(v, v); }

// Signed distance to a heart whose point is at the origin and whose lobes reach y = 1.1.
float heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return sqrt(dot2(p - vec2(0.25, 0.75))) - 0.35355;
    return sqrt(min(dot2(p - vec2(0.0, 1.0)), dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}

void main() {
    vec2 uv = vUv;
    float cover;
    vec3 rgb = vColor.rgb;
    if (vShape == 0) {
        // A paper strip, wider than tall; the edge is kept crisp, the light on it varies along it.
        vec2 d = abs(uv) - vec2(0.95, 0.5);
        float e = max(d.x, d.y);
        cover = 1.0 - smoothstep(-fwidth(e), 0.0, e);
        rgb *= 0.8 + 0.2 * uv.x;
    } else if (vShape == 1) {
        vec2 p = uv * 0.62 + vec2(0.0, 0.56);
        float d = heart(p);
        cover = 1.0 - smoothstep(-fwidth(d), fwidth(d), d);
        // A highlight on the upper left lobe so the heart reads as round.
        rgb = mix(rgb, vec3(1.0), 0.35 * (1.0 - smoothstep(0.0, 0.16, length(p - vec2(-0.25, 0.82)))));
    } else if (vShape == 2) {
        float r = length(uv);
        float star = abs(uv.x * uv.y);
        cover = clamp(1.0 - r, 0.0, 1.0) * (0.35 + 0.65 * (1.0 - smoothstep(0.0, 0.05, star)));
        rgb = mix(rgb, vec3(1.0), 1.0 - smoothstep(0.0, 0.3, r));
    } else {
        float r = length(uv);
        cover = pow(clamp(1.0 - r, 0.0, 1.0), 1.6);
    }
    float a = vColor.a * cover;
    if (a <= 0.002) discard;
    vec3 s = max(1.138 * sqrt(rgb) - 0.138 * rgb, 0.0);
    fragColor = vec4(s * a, a);
}
