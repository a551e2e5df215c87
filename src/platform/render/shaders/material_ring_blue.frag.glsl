void shade() {
    vec3 albedo = uTint.rgb * vColor.rgb;
    // Two white pinstripes around the ring on the upper side of the tube.
    float v = fract(vUv.y);
    float stripe = (1.0 - aaStep(0.012, abs(v - 0.17))) + (1.0 - aaStep(0.012, abs(v - 0.33)));
    albedo = mix(albedo, vec3(0.92), clamp(stripe, 0.0, 1.0));
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
