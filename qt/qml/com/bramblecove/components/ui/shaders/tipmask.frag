#version 440
// Multiplies the tint over the masked part of the sprite strip, weighted by the mask's alpha;
// the strip keeps its own alpha.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 tintColor;
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D mask;

void main()
{
    vec4 src = texture(source, qt_TexCoord0);
    float weight = texture(mask, qt_TexCoord0).a;
    fragColor = vec4(mix(src.rgb, src.rgb * tintColor.rgb, weight), src.a) * qt_Opacity;
}
