#version 440
// The artboard's procedural gradient: one of twelve algorithms over up to six colour stops,
// with scale, warp, film grain and rotation, cut to a rounded rectangle.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float radius;
    int preset;
    int colorCount;
    float scale;
    float warp;
    float grain;
    float gradientRotation;
    vec4 color0;
    vec4 color1;
    vec4 color2;
    vec4 color3;
    vec4 color4;
    vec4 color5;
};

const float PI = 3.14159265359;

vec3 stop(int n)
{
    if (n == 0) return color0.rgb;
    if (n == 1) return color1.rgb;
    if (n == 2) return color2.rgb;
    if (n == 3) return color3.rgb;
    if (n == 4) return color4.rgb;
    return color5.rgb;
}

// Continuous ramp through the stops in use; a single stop is a flat colour.
vec3 ramp(float t)
{
    t = clamp(t, 0.0, 1.0);
    if (colorCount < 2)
        return stop(0);
    float s = float(max(colorCount - 1, 1));
    float f = t * s;
    int i = int(clamp(floor(f), 0.0, float(colorCount - 2)));
    return mix(stop(i), stop(i + 1), f - float(i));
}

vec2 hash2(vec2 p)
{
    vec2 h = vec2(dot(p, vec2(127.1, 311.7)), dot(p, vec2(269.5, 183.3)));
    return -1.0 + 2.0 * fract(sin(h) * 43758.5453);
}

float gnoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = dot(hash2(i + vec2(0.0, 0.0)), f - vec2(0.0, 0.0));
    float b = dot(hash2(i + vec2(1.0, 0.0)), f - vec2(1.0, 0.0));
    float c = dot(hash2(i + vec2(0.0, 1.0)), f - vec2(0.0, 1.0));
    float d = dot(hash2(i + vec2(1.0, 1.0)), f - vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fractal(vec2 p, int octaves)
{
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 6; ++i) {
        if (i >= octaves)
            break;
        sum += amplitude * gnoise(p);
        p *= 2.0;
        amplitude *= 0.5;
    }
    return sum;
}

void splat(vec2 p, vec2 c, float r, vec3 k, float z, inout vec3 colorSum, inout float weightSum)
{
    float d = length(p - c) / r;
    float weight = exp(-d * d * z);
    colorSum += k * weight;
    weightSum += weight;
}

vec3 dawn(vec2 uv, float n, float w)
{
    float t = uv.y + sin(uv.x * PI * 2.0 * n) * 0.06 * w;
    return ramp(t);
}

vec3 ocean(vec2 uv, float n, float w)
{
    vec2 pos = uv - 0.5;
    float r = length(pos);
    float t = (atan(pos.y, pos.x) + PI) / (2.0 * PI);
    t = fract(t * n + r * 0.15 * w);
    return ramp(t) * (0.85 + 0.15 * cos(r * 8.0 * n));
}

vec3 aurora(vec2 uv, float n, float w)
{
    vec2 p = (uv - 0.5) * 3.0 * n;
    float a = 0.0;
    float d = 0.5;
    for (int i = 0; i < 6; ++i) {
        float fi = float(i);
        a += cos(fi - d - a * p.x) * 0.8 * w;
        d += sin(p.y * fi + a) * 0.8 * w;
    }
    float x1 = cos(p.x * d + a) * 0.5 + 0.5;
    float y1 = cos(p.y * a + d) * 0.5 + 0.5;
    float z1 = cos((p.x + p.y) * (d + a) * 0.5) * 0.5 + 0.5;
    vec3 m1 = mix(stop(0), stop(1), x1);
    vec3 m2 = mix(stop(2), stop(3), y1);
    vec3 m3 = mix(m1, m2, z1);
    return mix(m3, stop(4), x1 * 0.35);
}

vec3 candy(vec2 uv, float n, float w)
{
    vec2 g = vec2(fractal(uv * 1.8 * n + vec2(33.0, 77.0), 3), fractal(uv * 1.8 * n + vec2(14.0, 51.0), 3));
    vec2 p = uv + g * 0.14 * w;
    float r = 0.7 / max(0.3, n);
    vec3 colorSum = vec3(0.0);
    float weightSum = 0.0001;
    splat(p, vec2(0.30, 0.35), r, stop(0), 2.0, colorSum, weightSum);
    splat(p, vec2(0.70, 0.30), 0.93 * r, stop(1), 2.0, colorSum, weightSum);
    splat(p, vec2(0.25, 0.75), 0.93 * r, stop(2), 2.0, colorSum, weightSum);
    splat(p, vec2(0.80, 0.70), 0.86 * r, stop(3), 2.0, colorSum, weightSum);
    return colorSum / weightSum;
}

vec3 midnight(vec2 uv, float n, float w)
{
    vec2 pos = uv - 0.5;
    float r = length(pos) * n;
    vec3 c;
    if (r < 0.2)
        c = mix(stop(1), stop(2), smoothstep(0.0, 0.2, r));
    else if (r < 0.45)
        c = mix(stop(2), stop(0), smoothstep(0.2, 0.45, r));
    else
        c = mix(stop(0), stop(3), smoothstep(0.45, 0.8, r));
    return c + stop(3) * 0.04 * w * cos(6.0 * atan(pos.y, pos.x) + 5.0 * r);
}

vec3 forest(vec2 uv, float n, float w)
{
    vec2 p = (uv - 0.5) * 4.0 * n;
    for (int i = 1; i <= 7; ++i) {
        float fi = float(i);
        vec2 q = p;
        q.x = p.x + (0.6 / fi) * sin(fi * p.y + 0.3 * fi) * w + 1.0;
        q.y = p.y + (0.6 / fi) * sin(fi * p.x + 0.3 * (fi + 10.0)) * w - 1.4;
        p = q;
    }
    float green = clamp(1.0 - sin(p.y), 0.0, 1.0);
    float blue = sin(p.x + p.y) * 0.5 + 0.5;
    vec3 m = mix(stop(0), stop(1), green);
    m = mix(m, stop(2), blue);
    m = mix(m, stop(3), clamp(cos(p.x * 0.5) * 0.5 + 0.5, 0.0, 1.0));
    m = mix(m, stop(4), clamp(sin(p.y * 0.3) * 0.5 + 0.5, 0.0, 1.0) * 0.4);
    m = mix(m, stop(5), clamp(cos(p.x + p.y) * 0.5 + 0.5, 0.0, 1.0) * 0.3);
    return clamp(m, 0.0, 1.0);
}

// smoothstep written out, so that a falling edge (e0 > e1) gives a falling step everywhere.
float step3(float e0, float e1, float x)
{
    float k = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return k * k * (3.0 - 2.0 * k);
}

vec3 electric(vec2 uv, float n, float w)
{
    vec2 p = (uv - 0.5) * 2.0 * n;
    float a0 = 4.0 * p.y - sin(-3.0 * p.x + p.y) * w;
    float a = step3(0.7 * cos(a0), 0.7 * sin(a0) + 1.0, cos(a0 - 4.0 * p.y) - sin(a0 + 3.0 * p.x));
    vec2 q = (p * cos(a) + vec2(-p.y, p.x) * sin(a)) * 0.5 + 0.5;
    vec3 k = mix(stop(0), stop(1), q.x);
    k = mix(k, stop(2), q.y);
    k = mix(k, stop(3), step3(0.4, 0.6, q.x * q.y));
    k = k * (k + 0.6 * sqrt(clamp(k, 0.0, 1.0)));
    return clamp(k, 0.0, 1.0);
}

vec3 terracotta(vec2 uv, float n, float w)
{
    vec2 g = vec2(fractal(uv * n + vec2(28.0, 43.0), 2), fractal(uv * n + vec2(66.0, 9.0), 2));
    vec2 p = uv + g * 0.04 * w;
    float r = 0.7 / max(0.3, n);
    vec3 colorSum = vec3(0.0);
    float weightSum = 0.0001;
    splat(p, vec2(0.20, 0.25), r, stop(0), 1.8, colorSum, weightSum);
    splat(p, vec2(0.80, 0.20), 0.93 * r, stop(1), 1.8, colorSum, weightSum);
    splat(p, vec2(0.15, 0.80), r, stop(2), 1.8, colorSum, weightSum);
    splat(p, vec2(0.85, 0.85), 0.93 * r, stop(3), 1.8, colorSum, weightSum);
    return colorSum / weightSum;
}

vec3 lagoon(vec2 uv, float n, float w)
{
    float y = uv.y + sin(uv.x * PI * 1.6 * n) * 0.10 * w + sin(uv.x * PI * 1.0 * n + 2.1) * 0.12 * w
        + sin(uv.x * PI * 2.4 * n + 4.7) * 0.06 * w;
    return ramp(clamp(y, 0.0, 1.0));
}

vec3 cosmic(vec2 uv, float n, float w)
{
    vec2 pos = uv - 0.5;
    float r = length(pos);
    float phi = atan(pos.y, pos.x);
    float turbulence = fractal(vec2(2.0 * phi, 5.0 * r * n) + vec2(4.0, 58.0), 4);
    float t = clamp(1.4 * r + turbulence * 0.25 * w, 0.0, 1.0);
    return mix(ramp(t), stop(colorCount - 1), exp(-8.0 * r) * 0.85);
}

vec3 mono(vec2 uv)
{
    vec2 p = clamp(uv, 0.0, 1.0);
    return mix(mix(stop(0), stop(1), p.x), mix(stop(2), stop(3), p.x), p.y);
}

vec3 harmonized(vec2 uv, float n, float w)
{
    vec2 v = uv - 0.5;
    v.x += sin(v.y * 4.0 * n) * 0.04 * w;
    v.y += sin(v.x * 3.0 * n) * 0.05 * w;
    float h = step3(-0.3, 0.2, v.x);
    return mix(mix(stop(0), stop(1), h), mix(stop(2), stop(3), h), step3(0.05, -0.2, v.y));
}

void main()
{
    vec2 uv = qt_TexCoord0;
    float theta = radians(gradientRotation);
    vec2 dv = uv - 0.5;
    vec2 ruv = vec2(0.5 + dv.x * cos(theta) + dv.y * sin(theta), 0.5 - dv.x * sin(theta) + dv.y * cos(theta));
    float n = scale;
    float w = warp;

    vec3 rgb;
    if (preset == 0) rgb = dawn(ruv, n, w);
    else if (preset == 1) rgb = ocean(ruv, n, w);
    else if (preset == 2) rgb = aurora(ruv, n, w);
    else if (preset == 3) rgb = candy(ruv, n, w);
    else if (preset == 4) rgb = midnight(ruv, n, w);
    else if (preset == 5) rgb = forest(ruv, n, w);
    else if (preset == 6) rgb = electric(ruv, n, w);
    else if (preset == 7) rgb = terracotta(ruv, n, w);
    else if (preset == 8) rgb = lagoon(ruv, n, w);
    else if (preset == 9) rgb = cosmic(ruv, n, w);
    else if (preset == 10) rgb = mono(ruv);
    else rgb = harmonized(ruv, n, w);

    if (grain > 0.001)
        rgb += vec3(hash2(uv * size + vec2(3.1, 9.7)).x * grain);

    vec2 p = (uv - 0.5) * size;
    vec2 q = abs(p) - size / 2.0 + vec2(radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = 1.0 - smoothstep(-0.5, 0.5, d);

    fragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0) * coverage * qt_Opacity;
}
