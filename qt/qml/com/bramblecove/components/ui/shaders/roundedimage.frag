#version 440
// Makes the corners of a texture transparent: the signed distance to a rectangle of `size` with
// one radius per corner (top-left, top-right, bottom-right, bottom-left), with a one-unit soft edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    vec4 radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 colour = texture(source, qt_TexCoord0);
    vec2 p = (qt_TexCoord0 - vec2(0.5)) * size;
    vec2 b = size * 0.5;
    float rad = p.x > 0.0 ? (p.y < 0.0 ? radius.y : radius.z)
                          : (p.y < 0.0 ? radius.x : radius.w);
    vec2 q = abs(p) - b + vec2(rad);
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - rad;
    float alpha = 1.0 - smoothstep(-0.5, 0.5, d);
    fragColor = colour * alpha * qt_Opacity;
}
