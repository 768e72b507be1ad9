#version 440
// TV static over the desk monitor, made from hashed cell coordinates and a tick (24 a second)
// with no texture read: grey noise, a few bright rows per tick, scaled by `amount`.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float amount;
    float time;
    float rows;
    float cells;
};

float hash(float x, float y)
{
    return fract(sin(127.1 * x + 311.7 * y) * 43758.5453);
}

void main()
{
    if (amount <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    float row = floor(qt_TexCoord0.y * rows);
    float tick = floor(time * 24.0);
    float n = smoothstep(0.55, 1.0, hash(floor(qt_TexCoord0.x * cells) + tick, row + tick));
    float band = hash(row, 1.7 * tick) >= 0.972 ? 1.0 : 0.0;
    float streak = band * (0.45 + 0.35 * hash(tick, row));
    float value = clamp(0.7 * n + streak + 0.05, 0.0, 1.0) * amount;
    fragColor = vec4(value) * qt_Opacity;
}
