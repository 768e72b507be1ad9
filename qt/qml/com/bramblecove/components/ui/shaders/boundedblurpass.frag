#version 440
// One level of the blur pyramid: four taps on a slightly turned square around the pixel.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 sampleOffset;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 a = vec2(sampleOffset.x, 0.33 * sampleOffset.y);
    vec2 b = vec2(0.33 * sampleOffset.x, -sampleOffset.y);
    vec4 sum = texture(source, qt_TexCoord0 + a) + texture(source, qt_TexCoord0 - a)
             + texture(source, qt_TexCoord0 + b) + texture(source, qt_TexCoord0 - b);
    fragColor = 0.25 * sum * qt_Opacity;
}
