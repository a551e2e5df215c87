void shade() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorld);
    float ndv = clamp(dot(n, v), 0.0, 1.0);
    float sh = shadowTerm();
    vec3 tint = uTint.rgb * vColor.rgb;
    float rim = 1.0 - ndv;
    float fres = 0.04 + 0.96 * pow(rim, 5.0);
    vec3 amb = mix(uGroundAmb, uSkyAmb, n.y * 0.5 + 0.5);
    float ndl = max(dot(n, uLightDir), 0.0);
    // The body: tinted glass, deeper and more opaque towards the silhouette where the eye looks
    // through more of it, with a bright core where light passes straight through.
    float thick = smoothstep(0.25, 0.95, rim);
    vec3 body = tint * (0.35 + amb * 0.45 + uLightColor * (0.3 * ndl * sh)) * mix(1.2, 0.5, thick);
    float bodyA = mix(0.32, 0.9, thick);
    vec3 h = normalize(uLightDir + v);
    float highlight = pow(max(dot(n, h), 0.0), 700.0) * 28.0 * sh;
    vec3 refl = environment(reflect(-v, n)) * fres;
    // The long highlight of the window panel, sharpened: glass shows it crisp.
    vec3 r = reflect(-v, n);
    vec2 hz = normalize(r.xz + vec2(1e-5));
    vec2 lz = normalize(uLightDir.xz + vec2(1e-5));
    float streak = smoothstep(0.955, 0.985, dot(hz, lz)) * smoothstep(-0.3, 0.1, r.y) * 0.9;
    vec3 col = body * bodyA + refl + uLightColor * (highlight + streak * sh);
    float a = clamp(bodyA + dot(refl, vec3(0.3)) + highlight + streak, 0.0, 1.0);
    // Painted parts (labels, caps) are marked with vertex alpha 0 and drawn opaque.
    float label = 1.0 - vColor.a;
    vec3 paint = lit(vColor.rgb, n, 0.55, 0.05, 0.0, sh);
    col = mix(col, paint, label);
    a = mix(a, 1.0, label) * uTint.a;
    vec3 straight = col / max(a, 1e-3);
    fragColor = vec4(toDisplay(straight) * a, a);
}
