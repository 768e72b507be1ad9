#version 440

// Keeps the union of the segment's two circles and the hull between them.

layout(location = 0) in vec2 vPosition;
layout(location = 1) in vec2 vP0;
layout(location = 2) in vec2 vP1;
layout(location = 3) in vec2 vRadii;
layout(location = 4) in float vValid;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float minRadius;
    float pad1;
    float pad2;
    vec4 strokeColor;
};

void main()
{
    if (vValid < 0.5)
        discard;
    vec2 seg = vP1 - vP0;
    float len = length(seg);
    if (len <= 0.0001)
        discard;
    float cosTheta = (vRadii.x - vRadii.y) / len;
    vec2 t = seg / len;
    float d0 = length(vPosition - vP0);
    float d1 = length(vPosition - vP1);
    float x = dot(vPosition - vP0, t);
    if (x / max(d0, 0.0001) < cosTheta && d0 > vRadii.x)
        discard;
    if ((x - len) / max(d1, 0.0001) > cosTheta && d1 > vRadii.y)
        discard;
    fragColor = vec4(strokeColor.rgb * strokeColor.a, strokeColor.a) * qt_Opacity;
}
