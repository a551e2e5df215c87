void shade() {
    vec2 p = vUv / uParams.z;
    vec2 px = fwidth(p);
    float detail = 1.0 - smoothstep(0.03, 0.12, max(px.x, px.y));
    const float plankW = 0.55;
    const float plankL = 3.3;
    float col = floor(p.x / plankW);
    float off = hash12(vec2(col, 7.0)) * plankL;
    float row = floor((p.y + off) / plankL);
    float h = hash12(vec2(col, row) + 0.37);
    vec2 f = vec2(fract(p.x / plankW), fract((p.y + off) / plankL));
    float gx = min(f.x, 1.0 - f.x) * plankW;
    float gy = min(f.y, 1.0 - f.y) * plankL;
    float seam = 1.0 - smoothstep(0.004, 0.012 + px.x * 1.2, gx) * smoothstep(0.004, 0.012 + px.y * 1.2, gy);
    // Grain: stripes along the plank that wander a little, each plank with its own phase.
    float grain = sin(p.x * 70.0 + h * 30.0 + 2.5 * sin(p.y * 0.9 + h * 9.0 + p.x * 3.0)) * 0.5 + 0.5;
    vec3 base = uTint.rgb * vColor.rgb;
    vec3 albedo = base * mix(0.72, 1.18, h);
    albedo *= 1.0 - detail * (0.2 * grain);
    albedo = mix(albedo, base * 0.3, seam * 0.85);
    fragColor = finishFlat(albedo, 1.0 - 0.6 * seam);
}
