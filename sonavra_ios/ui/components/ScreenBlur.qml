import QtQuick

// A Gaussian blur of `source` (two passes of our own shader over a copy of it). Edges
// fade to transparent rather than smearing. The software renderer draws no shaders: there the
// item is hidden and callers show the source as it is.
Item {
    id: root

    property Item source: null
    property real radius: 0
    readonly property bool available: GraphicsInfo.api !== GraphicsInfo.Software

    visible: available && radius > 0 && source !== null

    ShaderEffectSource {
        id: copy
        sourceItem: root.source
        hideSource: root.visible
        live: true
        visible: false
    }

    ShaderEffect {
        id: horizontal
        anchors.fill: parent
        property variant source: copy
        property vector2d delta: Qt.vector2d(root.radius / 3.23 / Math.max(1, root.width), 0)
        fragmentShader: "qrc:/Sonavra/Components/shaders/blur.frag.qsb"
    }

    // The first pass as the second one's input. An invisible item draws into no layer, so the
    // pass stays visible and this copy hides it instead.
    ShaderEffectSource {
        id: firstPass
        anchors.fill: parent
        sourceItem: horizontal
        hideSource: true
        live: true
        visible: false
    }

    ShaderEffect {
        anchors.fill: parent
        property variant source: firstPass
        property vector2d delta: Qt.vector2d(0, root.radius / 3.23 / Math.max(1, root.height))
        fragmentShader: "qrc:/Sonavra/Components/shaders/blur.frag.qsb"
    }
}
