#version 440
// Pixelate (effectType 0) and solid (any other value) redaction of a region of the captured
// image. Inside the crop the region is pixelated on a block grid anchored at the canvas origin, or
// filled; in the artboard's padding it is transparent; beyond the exportable area it is opaque.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int effectType;
    float intensity;
    vec2 regionSize;
    vec2 regionOffset;
    vec4 secureColor;
    vec4 exportableBounds;
    vec4 cropBounds;
};
layout(binding = 1) uniform sampler2D source;

bool within(vec2 p, vec4 r)
{
    return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
}

vec4 pixelated(vec2 uv, vec2 p, bool hasCrop)
{
    float blockSize = 4.0 + 60.0 * clamp(intensity, 0.0, 1.0);
    vec2 centre = floor(p / blockSize) * blockSize + blockSize * 0.5;
    vec2 lo = regionOffset;
    vec2 hi = regionOffset + regionSize;
    if (hasCrop) {
        lo = max(lo, cropBounds.xy);
        hi = min(hi, cropBounds.xy + cropBounds.zw);
    }
    vec2 inset = min(vec2(0.5), max(hi - lo, vec2(0.0)) * 0.5);
    centre = clamp(centre, lo + inset, max(lo + inset, hi - inset));
    vec4 block = texture(source, (centre - regionOffset) / regionSize);
    float coverage = texture(source, uv).a;
    vec3 colour = block.a > 0.0 ? block.rgb / block.a : secureColor.rgb;
    return vec4(colour * coverage, coverage);
}

void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 p = uv * regionSize + regionOffset;
    bool hasCrop = cropBounds.z > 0.0 && cropBounds.w > 0.0;
    vec4 result;
    if (!hasCrop || within(p, cropBounds)) {
        result = effectType == 0 ? pixelated(uv, p, hasCrop) : secureColor;
    } else {
        bool hasExportable = exportableBounds.z > 0.0 && exportableBounds.w > 0.0;
        result = (!hasExportable || within(p, exportableBounds)) ? vec4(0.0) : secureColor;
    }
    fragColor = result * qt_Opacity;
}
