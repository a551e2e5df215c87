void shade() {
    float u = vUv.x;
    float b = vUv.y * 6.2832;
    float up = sin(b);
    float edge = -0.12 + 0.16 * sin(u * 6.2832 * 7.0 + 1.3) + 0.07 * sin(u * 6.2832 * 19.0);
    float icing = aaStep(edge, up);
    vec3 dough = mix(srgb(196.0, 118.0, 50.0), srgb(242.0, 204.0, 140.0), 1.0 - smoothstep(0.0, 0.45, abs(up + 0.05)));
    dough *= 0.92 + 0.12 * noise(vUv * vec2(220.0, 30.0));
    vec3 pink = uTint.rgb * srgb(255.0, 120.0, 180.0);
    // Sprinkles: one short rod per cell on the icing, random place, angle and colour.
    vec2 g = vec2(u * 80.0, vUv.y * 11.0);
    vec2 id = floor(g);
    vec2 f = fract(g) - 0.5;
    float r = hash12(id);
    float ang = r * 31.4;
    vec2 o = (vec2(hash12(id + 3.1), hash12(id + 7.7)) - 0.5) * 0.4;
    vec2 q = f - o;
    q = vec2(cos(ang) * q.x + sin(ang) * q.y, -sin(ang) * q.x + cos(ang) * q.y);
    float rod = length(vec2(max(abs(q.x) - 0.22, 0.0), q.y)) - 0.09;
    float sprinkle = (1.0 - aaStep(0.0, rod)) * step(r, 0.7) * aaStep(edge + 0.12, up);
    float pick = hash12(id + 11.3) * 5.0;
    vec3 sc = pick < 1.0 ? srgb(255.0, 255.0, 255.0) : pick < 2.0 ? srgb(255.0, 220.0, 40.0) : pick < 3.0 ? srgb(60.0, 200.0, 255.0)
            : pick < 4.0 ? srgb(120.0, 230.0, 90.0) : srgb(170.0, 90.0, 255.0);
    vec3 albedo = mix(dough, pink, icing);
    albedo = mix(albedo, sc, sprinkle);
    float gloss = mix(0.25, uParams.x + 0.3, icing);
    fragColor = finish(lit(albedo * vColor.rgb, normalize(vNormal), gloss, uParams.y, 0.0, shadowTerm()), uTint.a);
}
