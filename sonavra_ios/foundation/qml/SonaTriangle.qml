import QtQuick

// The triangle mark, kept at its 828 : 755 ratio and centred in whatever frame it gets.
Item {
    id: root

    property color color: "black"
    readonly property real aspectRatio: 828 / 755

    implicitWidth: 82.8
    implicitHeight: 75.5

    SonaTriangleShape {
        objectName: "triangleShape"
        anchors.centerIn: parent
        width: Math.min(root.width, root.height * root.aspectRatio)
        height: width / root.aspectRatio
        fillColor: root.color
    }
}
