// The desk monitor's screen (a Quick 3D material snippet): a light unsharp mask over the
// projected pixel footprint, held within the colours of the centre and its four neighbours so
// that no halo appears, then decoded from sRGB as the renderer decodes a base-colour map.
VARYING vec2 screenUV;

void MAIN()
{
    vec2 texel = 1.0 / vec2(textureSize(screenMap, 0));
    vec2 stepSize = max(texel, fwidth(screenUV));
    vec4 centre = texture(screenMap, screenUV);
    vec3 left = texture(screenMap, screenUV - vec2(stepSize.x, 0.0)).rgb;
    vec3 right = texture(screenMap, screenUV + vec2(stepSize.x, 0.0)).rgb;
    vec3 up = texture(screenMap, screenUV - vec2(0.0, stepSize.y)).rgb;
    vec3 down = texture(screenMap, screenUV + vec2(0.0, stepSize.y)).rgb;
    vec3 average = (left + right + up + down) * 0.25;
    vec3 lower = min(centre.rgb, min(min(left, right), min(up, down)));
    vec3 upper = max(centre.rgb, max(max(left, right), max(up, down)));
    vec3 x = clamp(centre.rgb + sharpness * (centre.rgb - average), lower, upper);
    vec3 linear = x * (x * (x * 0.305306011 + 0.682171111) + 0.012522878);
    FRAGCOLOR = vec4(linear, centre.a);
}
