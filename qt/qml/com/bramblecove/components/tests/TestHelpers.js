.pragma library

// The first item below `root` (depth first) whose objectName is `name`.
function findNamed(root, name) {
    const stack = [root]
    while (stack.length) {
        const item = stack.pop()
        if (item !== root && item.objectName === name)
            return item
        const kids = item.data || item.children || []
        for (let i = kids.length - 1; i >= 0; --i)
            stack.push(kids[i])
    }
    return null
}

function sameColor(a, b) {
    return Qt.colorEqual(a, b)
}

// The first item below `root` (depth first) for which `accept(item)` holds.
function findWhere(root, accept) {
    const stack = [root]
    while (stack.length) {
        const item = stack.pop()
        if (item !== root && accept(item))
            return item
        const kids = item.data || item.children || []
        for (let i = kids.length - 1; i >= 0; --i)
            stack.push(kids[i])
    }
    return null
}

// Whether two colours differ by at most `tolerance` (0 to 1) in every channel.
function nearColor(a, b, tolerance) {
    const x = Qt.color(a), y = Qt.color(b)
    return Math.abs(x.r - y.r) <= tolerance && Math.abs(x.g - y.g) <= tolerance
        && Math.abs(x.b - y.b) <= tolerance
}

// The colour that `image`, a grab of `grabbed`, shows at (x, y) of `item`.
function pixelOf(image, grabbed, item, x, y) {
    const p = item.mapToItem(grabbed, x, y)
    return image.pixel(Math.round(p.x), Math.round(p.y))
}

// The warnings of the tool manager clearing its option rows: for a tool without options (pan,
// artboard, timeline) once the selection is emptied, and for a selection whose annotations share
// no option or one of whose ids no annotation answers.
var rowsClearedWithoutOptions = /\[AnnotationToolManager\] No configurableProperties found, clearing model$/
var rowsClearedWithoutSharedOptions = /\[AnnotationToolManager\] No shared properties found, clearing model$/
