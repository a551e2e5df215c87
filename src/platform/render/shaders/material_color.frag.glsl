void shade() {
    vec3 albedo = vColor.rgb * uTint.rgb;
    fragColor = finish(lit(albedo, normalize(vNormal), uParams.x, uParams.y, 0.0, shadowTerm()), uTint.a);
}
