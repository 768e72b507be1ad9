#version 440

// The Intelligence reticle: clear inside the selection, a 50 % dim beyond the band, and in the
// band a glow whose four corner colours move on by one corner a second, with slow lumps, a
// pulse and two ripple fields. Every term runs a whole number of periods while `time` goes
// from 0 to 12, so the loop does not jump.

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

const float TWO_PI = 6.2831853;

vec3 palette(int i)
{
    if (i == 0)
        return vec3(0.15, 0.45, 1.0);
    if (i == 1)
        return vec3(1.0, 0.25, 0.6);
    if (i == 2)
        return vec3(0.55, 0.25, 1.0);
    return vec3(1.0, 0.5, 0.15);
}

vec3 corner(int slot, int k, float f)
{
    return mix(palette((slot + k) % 4), palette((slot + k + 1) % 4), f);
}

void main()
{
    vec2 p = qt_TexCoord0 * resolution;
    vec2 c = selRectPos + selRectSize * 0.5;
    vec2 h = selRectSize * 0.5;
    vec2 d = abs(p - c) - h;
    float sdf = length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0);

    if (sdf < 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    if (sdf > glowPadding) {
        fragColor = vec4(0.0, 0.0, 0.0, 0.5) * qt_Opacity;
        return;
    }

    float a = time * TWO_PI / 12.0;
    vec2 u = clamp((p - selRectPos) / max(selRectSize, vec2(1e-4)), 0.0, 1.0);

    vec2 q = 0.005 * p;
    float lump = sin(0.9 * q.x + 0.7 * q.y + 2.0 * a) + 0.7 * cos(1.4 * q.x - 1.1 * q.y - a)
        + 0.5 * sin(1.8 * (q.x + q.y) + 3.0 * a);
    float lumpNorm = clamp(0.227 * lump + 0.5, 0.0, 1.0);
    float e = (1.0 - smoothstep(0.0, glowPadding, sdf)) * mix(0.45, 1.0, lumpNorm);

    int slot = int(floor(mod(time, 4.0)));
    float f = fract(time);
    vec3 top = mix(corner(slot, 0, f), corner(slot, 1, f), u.x);
    vec3 bottom = mix(corner(slot, 3, f), corner(slot, 2, f), u.x);
    vec3 colour = mix(top, bottom, u.y) * sweepBaseBrightness;

    float pulse = 0.9 + 0.1 * sin(TWO_PI * time / 4.0);
    float rim = 0.8 * clamp(2.0 * e * e * e * e * pulse * glowIntensity, 0.0, 1.0);
    float bloom = 0.8 * clamp(0.5 * e * pulse * glowIntensity, 0.0, 1.0);

    float m = 1.0 - smoothstep(0.0, 0.35 * glowPadding, sdf);
    float boost = m * m * lumpNorm;
    rim = clamp(rim + 0.85 * boost, 0.0, 1.0);
    bloom = clamp(bloom + 0.5 * boost, 0.0, 1.0);

    vec2 r = 0.006 * p;
    float drift = 0.3 * sin(2.0 * a);
    float fy = 1.1 + 0.25 * sin(2.0 * a);
    float fx = 0.7 + 0.2 * cos(3.0 * a);
    float fm = 1.4 + 0.3 * sin(a);
    float warp = sin(r.y * fy + a + drift) + 0.55 * cos(r.x * fx - a + drift);
    float w1 = sin((r.x + 0.45 * warp) * fm + 2.0 * a + drift);
    float w2 = sin(2.0 * r.x + 1.6 * r.y + 0.3 * warp - 3.0 * a);
    float w3 = sin(3.3 * r.x - 2.7 * r.y + 0.2 * warp + 3.0 * a + 0.5 * drift);
    float ripple = 0.5 * (0.5 * w1 + 0.3 * w2 + 0.2 * w3) + 0.5;
    rim *= 0.92 + 0.16 * ripple;
    rim = clamp(rim + 0.5 * smoothstep(0.78, 0.96, ripple) * e * e, 0.0, 1.0);

    float b1 = sin(r.y * fy + 3.0 * a + drift + 2.5);
    float b2 = sin(2.3 * r.x + 1.4 * r.y - 2.0 * a + 1.7);
    float b3 = sin(2.7 * r.x - 3.1 * r.y + 3.0 * a + 0.5 * drift + 3.1);
    float ripple2 = 0.5 * (0.5 * b1 + 0.3 * b2 + 0.2 * b3) + 0.5;
    colour = mix(colour, vec3(1.0), 0.3 * smoothstep(0.82, 0.97, ripple2) * e * e);

    fragColor = vec4(colour * (rim + bloom), rim + 0.5 * (1.0 - rim)) * qt_Opacity;
}
