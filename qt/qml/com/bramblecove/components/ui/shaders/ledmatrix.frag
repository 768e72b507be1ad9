#version 440
// The robot's face as an LED matrix: each cell shows the face's colour at the cell's centre
// through a round dot; `dotMix` blends from the plain face (0) to the full matrix (1).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 gridSize;
    float dotRadius;
    float softness;
    float dotMix;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 cell = qt_TexCoord0 * gridSize;
    vec4 c = texture(source, (floor(cell) + 0.5) / gridSize);
    float d = distance(fract(cell), vec2(0.5));
    float mask = 1.0 - smoothstep(dotRadius - softness, dotRadius + softness, d);
    vec4 s = texture(source, qt_TexCoord0);
    fragColor = mix(s, c * mask, clamp(dotMix, 0.0, 1.0)) * qt_Opacity;
}
