void shade() { fragColor = finish(vColor.rgb * uTint.rgb, uTint.a); }
