// The desk monitor's screen (a Quick 3D material snippet): the screen coordinate with V flipped
// as the standard material flips a source item, which custom materials are not given.
VARYING vec2 screenUV;

void MAIN()
{
    screenUV = vec2(UV0.x, 1.0 - UV0.y);
    POSITION = MODELVIEWPROJECTION_MATRIX * vec4(VERTEX, 1.0);
}
