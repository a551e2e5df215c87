void shade() {
    float brush = noise(vUv * vec2(2.5, 34.0)) * 0.6 + noise(vUv * 1.3) * 0.4;
    vec3 albedo = vColor.rgb * uTint.rgb * (0.95 + 0.08 * brush);
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
