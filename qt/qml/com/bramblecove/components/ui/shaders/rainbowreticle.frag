#version 440

// The Rainbow reticle: a 50 % dim outside the selection, a white line on its border and a
// rainbow band around it with a bright spot that runs round once per unit of `sweepTime`.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float glowIntensity;
    float glowPadding;
    float glowRadius;
    float saturation;
    float sweepTime;
    float sweepBaseBrightness;
    vec2 resolution;
    vec2 selRectPos;
    vec2 selRectSize;
};

const float PI = 3.14159265;
const float TWO_PI = 6.2831853;

void main()
{
    vec2 p = qt_TexCoord0 * resolution;
    vec2 c = selRectPos + selRectSize * 0.5;
    vec2 h = selRectSize * 0.5;
    vec2 d = abs(p - c) - h;
    float sdf = length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0);

    float dim = sdf >= 0.0 ? 0.5 : 0.0;
    float line = 1.0 - smoothstep(0.0, 1.0, abs(sdf));
    float glow = sdf < 0.0 ? 0.0 : 1.0 - smoothstep(0.0, glowPadding, sdf);
    float base = sdf < 0.0 ? 0.0 : 1.0 - smoothstep(0.0, glowRadius, sdf);

    if (glow < 0.001 && line < 0.001) {
        fragColor = vec4(0.0, 0.0, 0.0, dim) * qt_Opacity;
        return;
    }
    if (glow < 0.001) {
        fragColor = vec4(vec3(line), line + dim * (1.0 - line)) * qt_Opacity;
        return;
    }

    float s = (atan(p.y - c.y, p.x - c.x) + PI) / TWO_PI;
    float hue = fract(s - time);
    float pulse = 1.0 + 0.15 * sin(TWO_PI * time);

    float ds = s - fract(sweepTime);
    ds = ds - floor(ds + 0.5);
    float intensity = ds >= 0.0 ? exp(-20.0 * ds) : exp(-6.0 * abs(ds));
    float spot = exp(-5000.0 * ds * ds);

    vec3 rgb = clamp(abs(mod(6.0 * hue + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    vec3 colour = mix(vec3(1.0), rgb, saturation) * mix(sweepBaseBrightness, 1.0, intensity);
    colour = mix(colour, vec3(1.0), 0.4 * spot);

    float glowAlpha = clamp(base * mix(1.0, 2.0, intensity) * pulse * glowIntensity * mix(0.6, 1.0, intensity), 0.0, 1.0);
    glowAlpha = clamp(glowAlpha + 0.5 * spot * glow, 0.0, 1.0);

    vec3 outColour = vec3(line) + colour * glowAlpha * (1.0 - line);
    float outAlpha = line + (glowAlpha + dim * (1.0 - glowAlpha)) * (1.0 - line);
    fragColor = vec4(outColour, outAlpha) * qt_Opacity;
}
