#version 440
// Repaints a silhouette with a vertical two-colour gradient: the source's own alpha says where
// and how opaque, the gradient colours' alpha is not used.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 topColor;
    vec4 bottomColor;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    float a = texture(source, qt_TexCoord0).a;
    vec3 rgb = mix(topColor.rgb, bottomColor.rgb, qt_TexCoord0.y);
    fragColor = vec4(rgb * a, a) * qt_Opacity;
}
