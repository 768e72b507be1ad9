#version 440

// The Glass reticle: around the selection, a band of the screen image pulled like a lens
// towards the selection, blurred through the mipmap chain (strongest on the border), grained
// and lit on one side; clear inside the selection and beyond 200 px.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    vec2 selRectPos;
    vec2 selRectSize;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 t = qt_TexCoord0;
    vec2 p = t * resolution;
    vec2 c = selRectPos + selRectSize * 0.5;
    vec2 h = selRectSize * 0.5;
    vec2 d = abs(p - c) - h;
    float sdf = length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0);

    if (sdf < -0.5 || sdf > 200.0) {
        fragColor = vec4(0.0);
        return;
    }

    vec2 m = c / resolution;
    float n = clamp(sdf / 150.0, 0.0, 1.0);
    float k = 1.0 - 2.3 * pow(14.135065, -6.9 * n - 0.7);
    vec2 samplePoint = m + (t - m) * k;
    float level = mix(4.0, 0.0, smoothstep(0.0, 200.0, sdf));
    vec3 colour = textureLod(source, samplePoint, level).rgb;

    vec2 g = gl_FragCoord.xy;
    float noise = fract(sin(dot(0.001 * g, vec2(12.9898, 78.233))) * 43758.547) - 0.5;
    colour += vec3(0.06 * noise);

    float outer = 1.0 - smoothstep(140.0, 200.0, sdf);
    vec2 toward = t - m;
    float phi = atan(toward.y, toward.x);
    float j = clamp(0.5 - n, 0.0, 1.0);
    float edge = j * j * (3.0 - 2.0 * j);
    colour *= 1.0 + 0.25 * sin(phi - 0.5) * edge * outer;

    float alpha = smoothstep(-0.5, 0.5, sdf) * outer;
    colour = clamp(colour, 0.0, 1.0);
    fragColor = vec4(colour * alpha, alpha) * qt_Opacity;
}
