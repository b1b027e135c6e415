.pragma library
// Colours written as "#RRGGBB" or "#RRGGBBAA" (alpha last); Qt reads eight digits as #AARRGGBB.
function hex(s) {
    if (s.length !== 9)
        return s
    const channel = (i) => parseInt(s.substr(i, 2), 16) / 255
    return Qt.rgba(channel(1), channel(3), channel(5), channel(7))
}
