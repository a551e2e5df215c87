void shade() {
    vec3 albedo = uTint.rgb * vColor.rgb;
    float brushed = noise(vec2(vUv.x * 6.0, vUv.y * 260.0));
    float spots = noise(vUv * vec2(40.0, 12.0));
    albedo *= 0.86 + 0.1 * brushed + 0.06 * spots;
    float gloss = uParams.x * (0.9 + 0.1 * brushed);
    fragColor = finish(lit(albedo, normalize(vNormal), gloss, uParams.y, 0.85, shadowTerm()), uTint.a);
}
