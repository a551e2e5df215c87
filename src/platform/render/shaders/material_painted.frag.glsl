void shade() {
    // One octave of streaks along the strokes: a second, broader one was lost under the light.
    float brush = noise(vUv * vec2(2.5, 34.0));
    vec3 albedo = vColor.rgb * uTint.rgb * (0.95 + 0.08 * brush);
    fragColor = finish(litEnv(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm(), false), uTint.a);
}
