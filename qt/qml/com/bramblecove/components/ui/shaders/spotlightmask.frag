#version 440
// Darkens every sample that no spotlight cut-out covers; any coverage at all is fully clear.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
};
layout(binding = 1) uniform sampler2D mask;

void main()
{
    float hasContent = texture(mask, qt_TexCoord0).a >= 0.001 ? 1.0 : 0.0;
    float alpha = color.a * (1.0 - hasContent);
    if (alpha < 0.001) {
        fragColor = vec4(0.0);
        return;
    }
    // The colour arrives premultiplied.
    fragColor = vec4(color.rgb, alpha) * qt_Opacity;
}
