#version 440
// The two quarters of the colour wheel: hue on the left (white centre to full hue at the
// rim), grey-to-hue mix on the right. Picking evaluates the same formulas on the CPU.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float selectedHue;
    float centerX;
    float centerY;
    float radius;
    float huePadding;
};

const float PI = 3.14159265358979;

vec3 hsl(float h, float s, float l)
{
    float c = (1.0 - abs(2.0 * l - 1.0)) * s;
    float x = c * (1.0 - abs(mod(h * 6.0, 2.0) - 1.0));
    float m = l - c / 2.0;
    vec3 rgb;
    if (h < 1.0 / 6.0)
        rgb = vec3(c, x, 0.0);
    else if (h < 2.0 / 6.0)
        rgb = vec3(x, c, 0.0);
    else if (h < 3.0 / 6.0)
        rgb = vec3(0.0, c, x);
    else if (h < 4.0 / 6.0)
        rgb = vec3(0.0, x, c);
    else if (h < 5.0 / 6.0)
        rgb = vec3(x, 0.0, c);
    else
        rgb = vec3(c, 0.0, x);
    return rgb + vec3(m);
}

void main()
{
    vec2 p = qt_TexCoord0 * vec2(2.0 * centerX, centerY);
    float cx = centerX;
    float cy = centerY;
    float dx = p.x - cx;
    float dy = p.y - cy;
    float d = sqrt(dx * dx + dy * dy);
    float a = atan(dy, dx);
    if (a < 0.0)
        a += 2.0 * PI;

    if (p.x >= cx - 1.0 && p.x <= cx + 1.0) {
        fragColor = vec4(0.0);
        return;
    }
    bool left = p.x < cx - 1.0 && a >= PI && a <= 1.5 * PI;
    bool right = p.x > cx + 1.0 && a >= 1.5 * PI && a <= 2.0 * PI;
    if ((!left && !right) || d > radius) {
        fragColor = vec4(0.0);
        return;
    }

    float alpha = 1.0;
    if (d > radius - 2.0) {
        float t = (radius - d) / 2.0;
        alpha = t * t * (3.0 - 2.0 * t);
    }

    vec3 color;
    if (left) {
        float start = PI + huePadding;
        float end = 1.5 * PI - huePadding;
        float n = clamp((a - start) / (end - start), 0.0, 1.0);
        vec3 edge = hsl(n, 1.0, 0.5);
        float t = min(d / radius, 1.0);
        if (t < 0.3)
            t = 0.3 * (t / 0.3) * (t / 0.3);
        color = mix(vec3(1.0), edge, t);
    } else {
        float nx = clamp((p.x - (cx + 2.0)) / (radius - 2.0), 0.0, 1.0);
        float g = nx < 0.6 ? mix(1.0, 0.5, nx / 0.6) : mix(0.5, 0.0, (nx - 0.6) / 0.4);
        float ny = clamp(-dy / radius, 0.0, 1.0);
        vec3 hue = hsl(selectedHue, 1.0, 0.5);
        color = hue * ny + vec3(g) * (1.0 - ny);
    }
    float o = alpha * qt_Opacity;
    fragColor = vec4(color * o, o);
}
