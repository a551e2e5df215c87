void shade() {
    vec3 albedo = uTint.rgb * vColor.rgb;
    // A faint pearl sheen across the tube.
    albedo *= 0.96 + 0.04 * sin(vUv.y * 6.2832 * 2.0);
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
