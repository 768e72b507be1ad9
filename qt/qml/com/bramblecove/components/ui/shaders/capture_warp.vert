#version 440
// Moves each vertex of the capture's plane from where it was captured into the card's slot,
// later the farther it lies from the anchor corner; then the landed image swells once.
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 qt_TexCoord0;
layout(location = 1) out float v_progress;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float t;
    float staggerScale;
    vec2 anchorUV;
    vec2 targetTopLeftPx;
    vec2 targetSizePx;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vec2 uv = qt_MultiTexCoord0;
    qt_TexCoord0 = uv;
    vec2 p = qt_Vertex.xy;
    vec2 targetPx = targetTopLeftPx + uv * targetSizePx;
    float ct = clamp(t, 0.0, 1.0);
    vec2 position;
    float progress;
    if (ct < 0.62) {
        float stretchT = ct / 0.62;
        float d = distance(uv, anchorUV);
        float denominator = max(1.0 - staggerScale, 0.0001);
        float tv = clamp((stretchT - d * staggerScale) / denominator, 0.0, 1.0);
        float blend = tv * tv * (3.0 - 2.0 * tv);
        position = p + (targetPx - p) * blend;
        progress = tv;
    } else {
        float bounceT = (ct - 0.62) / 0.38;
        float bounceScale = 1.0 + 0.09 * sin(bounceT * 3.1415927);
        vec2 centre = targetTopLeftPx + targetSizePx * 0.5;
        position = centre + (targetPx - centre) * bounceScale;
        progress = 1.0;
    }
    v_progress = progress;
    gl_Position = qt_Matrix * vec4(position, qt_Vertex.z, qt_Vertex.w);
}
