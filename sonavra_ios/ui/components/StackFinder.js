.pragma library

// The StackView (anything with `depth` and `pop`) that shows `item`, or null.
function stackOf(item) {
    for (let node = item ? item.parent : null; node; node = node.parent) {
        if (node.depth !== undefined && typeof node.pop === "function")
            return node
    }
    return null
}
