import QtQuick
import Sonavra.State
import Sonavra.Home
import Sonavra.History

// The root screen once onboarding is complete, with the history list in its pull-up overlay
// and a recording's detail over it while that route is on top.
HomeView {
    id: homeRoot
    objectName: "Home"

    historyContent: Component {
        HistoryContent {
            topPadding: homeRoot.overlayManager.topInset + homeRoot.overlayManager.headerHeight
            bottomPadding: homeRoot.overlayManager.footerHeight + 32
        }
    }

    Loader {
        objectName: "recordingRoute"
        parent: homeRoot
        anchors.fill: parent
        z: 100
        active: RouteManager.depth > 0 && RouteManager.top.kind === RouteKind.Recording
        sourceComponent: Component {
            RecordingView { recording: RouteManager.top.recording }
        }
    }
}
