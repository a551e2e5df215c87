void shade() {
    float s = fract(vUv.x * 4.0);
    float w = fwidth(vUv.x * 4.0);
    float red = smoothstep(0.0 - w, 0.0 + w, s) * (1.0 - smoothstep(0.5 - w, 0.5 + w, s));
    vec3 c = mix(vec3(0.92, 0.92, 0.9), srgb(232.0, 40.0, 36.0), red);
    // Grab line: a thin rope around the outside, tied down where the colours change.
    float rope = 1.0 - aaStep(0.018, abs(fract(vUv.y + 0.5) - 0.5));
    float tie = 1.0 - aaStep(0.012, min(s, min(abs(s - 0.5), 1.0 - s)) / 4.0);
    c = mix(c, srgb(235.0, 214.0, 160.0), clamp(rope + tie * step(abs(fract(vUv.y + 0.5) - 0.5), 0.3), 0.0, 1.0));
    vec3 albedo = c * uTint.rgb * vColor.rgb;
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
