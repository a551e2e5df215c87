float sdBox(vec2 p, vec2 b) { vec2 d = abs(p) - b; return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0); }
void shade() {
    vec2 p = vUv / uParams.z;
    vec2 px = fwidth(p);
    float aa = max(px.x, px.y);
    // Maple strips running along the court.
    const float stripW = 0.2;
    const float stripL = 2.6;
    float col = floor(p.x / stripW);
    float off = hash12(vec2(col, 3.0)) * stripL;
    float row = floor((p.y + off) / stripL);
    float h = hash12(vec2(col, row) + 0.71);
    vec2 f = vec2(fract(p.x / stripW), fract((p.y + off) / stripL));
    float seam = 1.0 - smoothstep(0.002, 0.006 + px.x, min(f.x, 1.0 - f.x) * stripW) *
                       smoothstep(0.002, 0.006 + px.y, min(f.y, 1.0 - f.y) * stripL);
    float detail = 1.0 - smoothstep(0.03, 0.12, aa);
    float grain = sin(p.x * 90.0 + h * 20.0 + 2.0 * sin(p.y * 1.3 + h * 5.0)) * 0.5 + 0.5;
    vec3 base = uTint.rgb * vColor.rgb;
    vec3 albedo = base * mix(0.88, 1.1, h) * (1.0 - detail * 0.08 * grain);
    albedo = mix(albedo, base * 0.55, seam * 0.5);

    // Court layout around the floor's own origin: 28 m along z, 15 m across, keys at both ends.
    vec2 c = p;
    vec2 a = abs(c);
    float court = sdBox(c, vec2(7.5, 14.0));
    float keyBox = sdBox(vec2(a.x, a.y - 11.1), vec2(2.45, 2.9));
    float ftCircle = length(vec2(a.x, a.y - 8.2)) - 1.8;
    float centre = length(c) - 1.8;
    float three = a.y < 12.4 ? abs(length(vec2(a.x, a.y - 12.4)) - 6.75) : abs(a.x - 6.75);
    float d = abs(court);
    d = min(d, abs(keyBox));
    d = min(d, abs(ftCircle));
    d = min(d, abs(centre));
    d = min(d, abs(length(c) - 0.6));
    d = min(d, a.x < 7.5 ? a.y : 1e3);
    d = min(d, three);
    float lines = 1.0 - smoothstep(0.04, 0.04 + aa * 1.5, d);
    vec3 paint = srgb(232.0, 92.0, 58.0);
    vec3 apron = srgb(46.0, 107.0, 209.0);
    float inKey = 1.0 - aaStep(0.0, min(keyBox, centre + 1.2));
    albedo = mix(albedo, paint * mix(0.92, 1.05, h), inKey * 0.92);
    albedo = mix(albedo, apron * mix(0.95, 1.05, h), aaStep(0.0, court));
    albedo = mix(albedo, vec3(0.95), lines);
    fragColor = finishFlat(albedo, 1.0 - 0.5 * seam);
}
