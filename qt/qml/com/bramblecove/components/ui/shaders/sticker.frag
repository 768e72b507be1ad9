#version 440
// The counter's sticker: a disc in the counter colour with paper grain, a light band across it
// and a highlight and a shadow on its rim; small stickers are drawn nearly flat.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float padding;
    float aaWidth;
    float rimHighlight;
    float rimShadow;
    float rimHighlightSoftness;
    float rimShadowSoftness;
    vec4 stickerColor;
    float stickerSize;
};

float hash(vec2 p)
{
    vec3 q = fract(vec3(p.x, p.y, p.x) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float valueNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x);
    float b = mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x);
    return mix(a, b, u.y);
}

void main()
{
    vec2 uv = qt_TexCoord0;
    float r = 0.5 - padding;
    vec2 d = uv - vec2(0.5);
    float dist = length(d);
    float mask = 1.0 - smoothstep(r - aaWidth, r, dist);
    if (mask < 0.001) {
        fragColor = vec4(0.0);
        return;
    }
    vec3 base = stickerColor.rgb;
    float grain = (valueNoise(uv * max(stickerSize, 120.0)) - 0.5) * 0.14;
    vec2 light = vec2(-0.7071068, -0.7071068);
    float fade = smoothstep(60.0, 180.0, stickerSize);

    float t = 1.0 - abs(dot(d / r, light));
    float band = mix(1.0, 0.8 + 0.3 * t, fade);

    vec2 n = normalize(vec2(0.001) - d);
    float edgeFade = 1.0 - smoothstep(r - aaWidth, r, dist);
    float wH = max(0.01, rimHighlightSoftness) * r;
    float fH = smoothstep(r - wH, r - aaWidth, dist) * edgeFade;
    float highlight = smoothstep(0.6, 1.0, dot(n, -light)) * fH * rimHighlight * fade;
    float wS = max(0.01, rimShadowSoftness) * r;
    float fS = smoothstep(r - wS, r - aaWidth, dist) * edgeFade;
    float shade = smoothstep(0.3, 1.0, dot(n, light)) * fS * rimShadow * 0.7 * fade;

    vec3 surface = clamp((base + grain) * band + highlight - shade, 0.0, 1.0);
    fragColor = vec4(surface * mask, mask) * qt_Opacity;
}
