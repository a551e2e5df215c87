#version 310 es
// The view's samples averaged into its single-sample target: summed in sample order from zero and
// scaled by one over their count, as the driver's own resolve does, so the picture is the same.
// The driver builds its resolve afresh at every start; this program is kept in the shader cache.
precision highp float;
precision highp int;
uniform highp sampler2DMS uSamples;
uniform int uCount;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uCount; ++i) sum += texelFetch(uSamples, p, i);
    fragColor = sum * (1.0 / float(uCount));
}
