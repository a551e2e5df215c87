void shade() {
    vec2 p = vUv / (1.1 * uParams.z);
    vec2 px = fwidth(p);
    // Interlocking foam mats: the seams wobble like puzzle teeth.
    vec2 q = p + 0.06 * vec2(sin(p.y * 6.2832 * 3.0), sin(p.x * 6.2832 * 3.0));
    vec2 id = floor(q);
    vec2 f = fract(q);
    float edge = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
    float seam = 1.0 - smoothstep(0.006, 0.016 + max(px.x, px.y) * 1.5, edge);
    float k = mod(id.x + 2.0 * id.y, 4.0);
    vec3 c0 = srgb(255.0, 92.0, 92.0), c1 = srgb(255.0, 208.0, 64.0), c2 = srgb(72.0, 170.0, 255.0), c3 = srgb(96.0, 214.0, 112.0);
    vec3 mat = k < 0.5 ? c0 : (k < 1.5 ? c1 : (k < 2.5 ? c2 : c3));
    vec3 albedo = mat * uTint.rgb * vColor.rgb;
    // A soft bevel towards each seam.
    albedo *= mix(0.82, 1.0, smoothstep(0.0, 0.06, edge));
    albedo = mix(albedo, albedo * 0.45, seam);
    fragColor = finishFlat(albedo, 1.0 - seam);
}
