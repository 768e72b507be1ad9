#version 440
// Blends the capture and the five blur levels by their weights, then tints and brightens.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 weights1;
    vec2 weights2;
    float brightness;
    int colorize;
    vec4 color;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D source1;
layout(binding = 3) uniform sampler2D source2;
layout(binding = 4) uniform sampler2D source3;
layout(binding = 5) uniform sampler2D source4;
layout(binding = 6) uniform sampler2D source5;

void main()
{
    vec2 t = qt_TexCoord0;
    vec4 b = weights1.x * texture(source, t) + weights1.y * texture(source1, t)
           + weights1.z * texture(source2, t) + weights1.w * texture(source3, t)
           + weights2.x * texture(source4, t) + weights2.y * texture(source5, t);
    if (colorize != 0) {
        float a = b.a * color.a;
        b = vec4(color.rgb * a, a);
    }
    b.rgb += brightness * b.a;
    fragColor = b * qt_Opacity;
}
