void shade() {
    float u = vUv.x * 40.0;
    float tri = abs(fract(vUv.y * 2.0) - 0.5) * 2.0;
    float k = floor(u + tri * 1.6);
    float m = mod(k, 6.0);
    vec3 c = m < 0.5 ? srgb(226.0, 42.0, 58.0) : m < 1.5 ? srgb(255.0, 150.0, 20.0) : m < 2.5 ? srgb(255.0, 214.0, 40.0)
           : m < 3.5 ? srgb(30.0, 170.0, 90.0) : m < 4.5 ? srgb(30.0, 110.0, 230.0) : srgb(150.0, 60.0, 200.0);
    float fu = fract(u + tri * 1.6);
    float w = fwidth(u + tri * 1.6);
    float sep = 1.0 - smoothstep(0.06, 0.06 + w * 1.5, min(fu, 1.0 - fu));
    c = mix(c, srgb(40.0, 20.0, 30.0), sep * 0.8);
    float thread = 1.0 - aaStep(0.03, abs(fract(vUv.y * 4.0 + 0.25) - 0.5));
    c = mix(c, srgb(250.0, 235.0, 200.0), thread);
    float weave = noise(vec2(vUv.x * 600.0, vUv.y * 80.0));
    vec3 albedo = c * uTint.rgb * vColor.rgb * (0.9 + 0.12 * weave);
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x * (0.8 + 0.2 * weave), uParams.y, 0.0, shadowTerm()), uTint.a);
}
