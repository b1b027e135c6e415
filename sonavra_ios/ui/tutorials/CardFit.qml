import QtQuick

// Holds a tutorial card (and whatever lies on it) at a size its illustration is drawn for:
// between `minWidth` and `maxWidth` wide and at least `minAspect` times as tall as wide. Where
// the area is narrower or shorter than that the card is laid out at that size and shrunk to
// fit, so the picture keeps its proportions from the narrowest window to a maximised one.
// Centred at the top of its parent.
Item {
    id: root

    property real areaWidth: parent ? parent.width : 0
    property real areaHeight: parent ? parent.height : 0
    property real minWidth: 340
    property real maxWidth: 460
    property real minAspect: 1.65

    readonly property real widthShrink: width > 0 ? Math.min(1, areaWidth / width) : 1

    width: Math.max(minWidth, Math.min(areaWidth, maxWidth))
    height: Math.max(widthShrink > 0 ? areaHeight / widthShrink : 0, width * minAspect)
    x: (areaWidth - width) / 2
    transformOrigin: Item.Top
    scale: height > 0 ? Math.min(widthShrink, areaHeight / height) : 1
}
