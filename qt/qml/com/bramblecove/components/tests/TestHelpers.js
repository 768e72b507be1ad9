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
