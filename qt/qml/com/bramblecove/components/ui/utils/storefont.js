.pragma library

// A whole font value for the Inter variable font at `weight` and `px` pixels: the weight goes
// both into the "wght" axis, where the text engine honours variable axes, and into the font's
// own weight elsewhere. Built whole because the module's text binds `font` as a whole.
function inter(family, weight, px) {
    return Qt.font({ family: family, pixelSize: px, weight: weight, variableAxes: { "wght": weight } })
}
