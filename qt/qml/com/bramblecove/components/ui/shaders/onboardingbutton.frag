#version 440
// The walkthrough's main button: a dark glass body with a bevelled rim lit from above, and,
// while `strength` is above 0, a light that runs clockwise around the rim from the middle of
// the top edge (`phase` 0 to 1 of the outline). One signed distance to the rounded outline
// serves both. Lengths are the item's logical pixels; the quad reaches `padding` beyond it.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float phase;
    float strength;
    float moving;
    float hoverAmount;
    float pressAmount;
    float cornerRadius;
    float uiScale;
    float padding;
    vec2 resolution;
    vec4 baseColor;
    vec4 accentColor;
};

const float PI = 3.14159265358979;

float gaussian(float x, float s)
{
    float r = x / s;
    return exp(-0.5 * r * r);
}

vec3 toLinear(vec3 c)
{
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}

vec3 toSrgb(vec3 c)
{
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main()
{
    float scale = max(uiScale, 0.5);
    vec2 halfSize = max(resolution * 0.5 - vec2(padding), vec2(1.0));
    float radius = clamp(cornerRadius, 0.0, min(halfSize.x, halfSize.y));
    vec2 straight = halfSize - vec2(radius);
    vec2 p = qt_TexCoord0 * resolution - resolution * 0.5;
    vec2 q = abs(p) - straight;
    float edge = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    float edgeWidth = abs(dFdx(edge)) + abs(dFdy(edge));
    float aa = max(edgeWidth, 0.5);
    float coverage = 1.0 - smoothstep(-aa * 0.5, aa * 0.5, edge);

    vec2 signs = vec2(p.x < 0.0 ? -1.0 : 1.0, p.y < 0.0 ? -1.0 : 1.0);
    vec4 surface = vec4(0.0);
    if (coverage > 0.0) {
        vec2 n;
        if (max(q.x, q.y) > 0.0)
            n = normalize(max(q, vec2(1e-5))) * signs;
        else
            n = q.x > q.y ? vec2(signs.x, 0.0) : vec2(0.0, signs.y);
        float depth = max(-edge, 0.0);
        float bevel = 1.0 - smoothstep(0.0, 2.5 * scale, depth);
        float normalZ = sqrt(max(0.0, 1.0 - bevel * bevel));
        float fresnel = 0.04 + 0.96 * pow(1.0 - normalZ, 5.0);
        float upperLight = max(dot(n, vec2(-0.33035, -0.94386)), 0.0);
        float lowerLight = max(dot(n, vec2(0.33035, 0.94386)), 0.0);
        float reflection = (0.02 + (fresnel - 0.04) * (0.28 + 0.54 * upperLight + 0.26 * lowerLight)
                            + bevel * bevel * (0.28 + 0.20 * upperLight + 0.10 * lowerLight))
                           * mix(1.0, 0.6, pressAmount);
        float t = clamp((p.y + halfSize.y) / (2.0 * halfSize.y), 0.0, 1.0);
        vec3 face = baseColor.rgb * mix(1.04, 0.88, t);
        face = mix(face, accentColor.rgb, 0.05 * hoverAmount);
        face *= 1.0 - 0.1 * pressAmount;
        // However bright the base colour, the body stays dark glass.
        vec3 lin = toLinear(clamp(face, 0.0, 1.0));
        float luminance = dot(lin, vec3(0.2126, 0.7152, 0.0722));
        lin *= min(1.0, 0.16875 / max(luminance, 0.00001));
        face = toSrgb(lin);
        vec3 reflected = mix(accentColor.rgb, vec3(1.0), 0.76 + 0.08 * hoverAmount);
        face = mix(face, reflected, min(reflection, 0.94));
        surface = vec4(face, 1.0) * coverage;
    }

    if (strength > 0.0 && edge >= -5.0 * scale) {
        float quarter = straight.x + straight.y + radius * PI * 0.5;
        float perimeter = 4.0 * quarter;
        vec2 a = abs(p);
        vec2 c = a - straight;
        float d;
        if (c.x > 0.0 && c.y > 0.0)
            d = straight.x + radius * (PI * 0.5 - atan(c.y, c.x));
        else if (c.x > c.y)
            d = quarter - clamp(a.y, 0.0, straight.y);
        else
            d = clamp(a.x, 0.0, straight.x);
        float position;
        if (p.x >= 0.0 && p.y <= 0.0)
            position = d;
        else if (p.x >= 0.0)
            position = 2.0 * quarter - d;
        else if (p.y >= 0.0)
            position = 2.0 * quarter + d;
        else
            position = 4.0 * quarter - d;
        float shifted = position - phase * perimeter + perimeter * 0.5;
        float along = shifted - perimeter * floor(shifted / perimeter) - perimeter * 0.5;

        float tail = along > 0.0 ? gaussian(along, 6.0 * scale)
                                 : gaussian(along, min(0.13 * perimeter, 50.0 * scale));
        float head = gaussian(along, 7.0 * scale);
        float beam = mix(1.0, tail, moving);
        float halo = gaussian(edge, edge < 0.0 ? 1.8 * scale : 5.0 * scale) * beam * 0.55;
        float bloom = gaussian(edge, edge < 0.0 ? 1.0 * scale : 2.4 * scale) * beam * 0.4;
        float core = gaussian(edge, max(0.6 * edgeWidth, 0.55)) * beam * 0.95 * moving;
        vec3 haloColor = mix(accentColor.rgb, vec3(1.0), 0.35);
        vec3 bloomColor = mix(accentColor.rgb, vec3(1.0), 0.6);
        vec3 coreColor = mix(accentColor.rgb, vec3(1.0), mix(0.65, 0.88, head));
        float glint = gaussian(along, 2.2 * scale) * gaussian(edge, 0.8 * scale) * 0.9 * moving;

        vec3 light = haloColor * halo;
        light = bloomColor * bloom + light * (1.0 - bloom);
        light = coreColor * core + light * (1.0 - core);
        float alpha = 1.0 - (1.0 - halo) * (1.0 - bloom) * (1.0 - core);
        light = vec3(glint) + light * (1.0 - glint);
        alpha = glint + alpha * (1.0 - glint);
        light *= strength;
        alpha *= strength;
        surface = vec4(light, alpha) + surface * (1.0 - alpha);
    }

    fragColor = surface * qt_Opacity;
}
