#version 440

// One corner of the trapezoid that encloses a segment's two circles and their common tangents.
// No circle is drawn thinner than a pixel: a line narrower than that would miss the centres of
// whole runs of pixels and show broken.

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inP0;
layout(location = 2) in vec2 inP1;
layout(location = 3) in vec2 inRadii;
layout(location = 4) in float inCornerId;

layout(location = 0) out vec2 vPosition;
layout(location = 1) out vec2 vP0;
layout(location = 2) out vec2 vP1;
layout(location = 3) out vec2 vRadii;
layout(location = 4) out float vValid;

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
    vec2 seg = inP1 - inP0;
    float len = length(seg);
    float r0 = max(inRadii.x, minRadius);
    float r1 = max(inRadii.y, minRadius);
    vec2 pos = inP0;
    vValid = 0.0;
    if (len > 0.0001) {
        float cosTheta = (r0 - r1) / len;
        if (abs(cosTheta) < 1.0) {
            vec2 t = seg / len;
            vec2 n = vec2(-t.y, t.x);
            float tanHalf = sqrt((1.0 + cosTheta) / (1.0 - cosTheta));
            int corner = int(inCornerId + 0.5);
            float k = corner < 2 ? tanHalf : 1.0 / tanHalf;
            if (k <= 10.0 && k >= 0.1) {
                vValid = 1.0;
                if (corner == 0)
                    pos = inP0 - r0 * t - r0 * k * n;
                else if (corner == 1)
                    pos = inP0 - r0 * t + r0 * k * n;
                else if (corner == 2)
                    pos = inP1 + r1 * t + r1 * k * n;
                else
                    pos = inP1 + r1 * t - r1 * k * n;
            }
        }
    }
    vPosition = pos;
    vP0 = inP0;
    vP1 = inP1;
    vRadii = vec2(r0, r1);
    gl_Position = qt_Matrix * vec4(pos, 0.0, 1.0);
}
