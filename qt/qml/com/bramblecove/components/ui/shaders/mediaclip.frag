#version 440
// Dims the part of an imported image that lies outside the exportable area towards the
// background colour; inside it the overlay is transparent.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 artboard;
    vec2 wrapperPos;
    float rotationRad;
    float flipX;
    vec4 mediaBounds;
    vec4 bgColor;
    float dimAmount;
    float flipY;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    if (artboard.z <= 0.0 || artboard.w <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec2 uv = qt_TexCoord0;
    vec2 l = mediaBounds.xy + uv * mediaBounds.zw;
    float c = cos(rotationRad);
    float s = sin(rotationRad);
    vec2 p = vec2(l.x * c - l.y * s, l.x * s + l.y * c) + wrapperPos;
    if (p.x >= artboard.x && p.x <= artboard.x + artboard.z && p.y >= artboard.y && p.y <= artboard.y + artboard.w) {
        fragColor = vec4(0.0);
        return;
    }
    vec4 texel = texture(source, vec2(flipX > 0.5 ? 1.0 - uv.x : uv.x, flipY > 0.5 ? 1.0 - uv.y : uv.y));
    fragColor = (texel * (1.0 - dimAmount) + bgColor * dimAmount) * qt_Opacity;
}
