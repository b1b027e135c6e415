import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The control gallery that opens when a control is added: an optional "Search Controls" bar
// with a tap marker, above a grid of faint modules, buttons and sliders, four cells wide.
Item {
    id: root

    property real fillOpacity: 0.05
    property bool isAnimating: false
    property bool showsSearchBar: false
    property bool dark: Theme.dark
    property color foreground: TutorialColors.label(dark)

    readonly property real g: width / 12
    readonly property real k: (width - 3 * g) / 4
    readonly property color faded: Qt.rgba(foreground.r, foreground.g, foreground.b, fillOpacity)

    implicitHeight: column.implicitHeight
    height: implicitHeight

    Column {
        id: column
        width: root.width
        spacing: root.g

        Item {
            objectName: "searchBar"
            visible: root.showsSearchBar
            width: parent.width
            height: 0.75 * root.k
            Rectangle { anchors.fill: parent; radius: height / 2; color: root.faded }
            Row {
                anchors.centerIn: parent
                spacing: root.g / 4
                opacity: 0.5
                SymbolGlyph { width: 17; height: 17; anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; color: root.foreground }
                Text { text: qsTr("Search Controls"); font.pixelSize: 17; color: root.foreground }
            }
            MockTapIndicator {
                objectName: "searchTap"
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 0.55 * 0.75 * root.k
                anchors.verticalCenterOffset: 0.3 * 0.75 * root.k
                step: MockTapIndicator.Touch
                isAnimating: root.isAnimating && root.showsSearchBar
                dark: root.dark
            }
        }

        Row {
            objectName: "gallery"
            spacing: root.g
            Column {
                spacing: root.g
                Rectangle { width: 2 * root.k + root.g; height: width; radius: root.g; color: root.faded }
                Row {
                    spacing: root.g
                    Rectangle { width: root.k; height: width; radius: width / 2; color: root.faded }
                    Rectangle { width: root.k; height: width; radius: width / 2; color: root.faded }
                }
                Rectangle { width: 2 * root.k + root.g; height: root.k; radius: height / 2; color: root.faded }
            }
            Row {
                spacing: root.g
                Column {
                    spacing: root.g
                    Rectangle { width: root.k; height: width; radius: width / 2; color: root.faded }
                    Rectangle { width: root.k; height: 2 * root.k + root.g; radius: width / 2; color: root.faded }
                    Rectangle { width: root.k; height: width; radius: width / 2; color: root.faded }
                }
                Column {
                    spacing: root.g
                    Repeater {
                        model: 4
                        Rectangle { width: root.k; height: width; radius: width / 2; color: root.faded }
                    }
                }
            }
        }
    }
}
