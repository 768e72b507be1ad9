#version 440
// Horizontal half of the outline dilation: per pixel, the distance to the nearest ink along its
// row (within outlineWidth units), encoded as 1 - distance / range in the alpha channel.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float outlineWidth;
    vec2 sourceSize;
};
layout(binding = 1) uniform sampler2D source;

// Taps are one unit apart; an absurd width must not stall the GPU.
const int MAX_TAPS = 1025;

void main()
{
    float w = max(outlineWidth, 0.0);
    float range = w + 1.0;
    float unit = 1.0 / max(sourceSize.x, 1.0);
    float m = range;
    for (int i = 0; i < MAX_TAPS; ++i) {
        float x = -w + float(i);
        if (x > w)
            break;
        float a = texture(source, qt_TexCoord0 + vec2(x * unit, 0.0)).a;
        if (a >= 0.01)
            m = min(m, abs(x) + (1.0 - a));
    }
    fragColor = vec4(0.0, 0.0, 0.0, 1.0 - m / range);
}
