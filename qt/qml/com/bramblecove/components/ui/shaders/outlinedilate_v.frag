#version 440
// Vertical half of the outline dilation: combines the row distances of the horizontal pass into a
// Euclidean distance to the ink and draws a band of outlineWidth units with a one-unit soft edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 outlineColor;
    float outlineWidth;
    float outlineOpacity;
    vec2 sourceSize;
};
layout(binding = 1) uniform sampler2D source;

const int MAX_TAPS = 1025;

void main()
{
    float w = max(outlineWidth, 0.0);
    float range = w + 1.0;
    float unit = 1.0 / max(sourceSize.y, 1.0);
    float best = range * range;
    for (int i = 0; i < MAX_TAPS; ++i) {
        float y = -w + float(i);
        if (y > w)
            break;
        float e = texture(source, qt_TexCoord0 + vec2(0.0, y * unit)).a;
        float h = e >= 0.001 ? (1.0 - e) * range : range;
        best = min(best, h * h + y * y);
    }
    if (best >= range * range) {
        fragColor = vec4(0.0);
        return;
    }
    float s = clamp(w + 0.5 - sqrt(best), 0.0, 1.0);
    float alpha = s * s * (3.0 - 2.0 * s) * outlineOpacity;
    // Inherited opacity does not fade the outline: only outlineOpacity does.
    fragColor = vec4(outlineColor.rgb * alpha, alpha);
}
