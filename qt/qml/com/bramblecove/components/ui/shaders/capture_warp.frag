#version 440
// Splits red and blue along the way to the anchor corner while the image moves, and fades
// each part to 0.6 of its opacity as it lands.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 1) in float v_progress;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float t;
    float staggerScale;
    vec2 anchorUV;
    vec2 targetTopLeftPx;
    vec2 targetSizePx;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 dir = anchorUV - uv;
    float len = length(dir);
    vec2 unitDir = len > 0.0001 ? dir / len : vec2(0.0);
    float bump = clamp(4.0 * t * (1.0 - t), 0.0, 1.0);
    float strength = 0.045 * bump;
    float red = texture(source, uv + unitDir * strength).r;
    vec4 centre = texture(source, uv);
    float blue = texture(source, uv - unitDir * strength).b;
    float fade = 1.0 - v_progress * 0.4;
    fragColor = vec4(red, centre.g, blue, centre.a) * fade * qt_Opacity;
}
