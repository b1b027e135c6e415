.pragma library

// Closes a screen: pops the StackView that shows it when it is not that stack's first page,
// else tells the screen's owner (the sheet that presents it) through `dismissed`.
function dismiss(screen) {
    for (let node = screen ? screen.parent : null; node; node = node.parent) {
        if (node.depth !== undefined && typeof node.pop === "function") {
            if (node.depth > 1) {
                node.pop()
                return
            }
            break
        }
    }
    screen.dismissed()
}
