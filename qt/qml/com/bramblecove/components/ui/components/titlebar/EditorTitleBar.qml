import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The editor's title strip: the window's caption (a drag moves the window) with the wordmark
// in the middle, a "*" beside it while the document holds user edits, and the zoom control.
// Where the system draws no caption buttons (and shows no global menu bar) the zoom control
// sits at the left and the application-menu button and the window's own buttons flush right.
Item {
    id: strip

    required property var windowAgent
    required property var targetWindow
    required property var document
    required property var captureModel

    // Linux draws the frameless window's caption buttons itself, as Windows does.
    height: Qt.platform.os === "osx" ? 30 : 40

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    // The wordmark icon, tinted with the foreground colour at a quarter opacity; the centre stays
    // blank when the icon cannot be made.
    Loader {
        id: wordmark
        objectName: "wordmark"
        anchors.centerIn: parent
        width: Theme.s(69)
        height: Theme.s(13)
        source: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_logo_wordmark.qml"
        onLoaded: {
            item.color = Qt.binding(() => Theme.colors.foreground);
            item.opacity = 0.25;
        }
    }

    Text {
        objectName: "dirtyMarker"
        x: wordmark.x + wordmark.width + Theme.spacing.xxs
        anchors.verticalCenter: wordmark.verticalCenter
        text: "*"
        color: Theme.colors.foreground
        opacity: 0.25
        font: Theme.typography.labelSmall
        visible: strip.document !== null && strip.document !== undefined && strip.document.commandStack !== null && strip.document.commandStack.isDirty
    }

    ZoomControl {
        id: windowsZoomControl
        objectName: "windowsZoomControl"
        anchors.left: parent.left
        anchors.leftMargin: Qt.platform.os === "osx" ? 16 : 8
        anchors.verticalCenter: parent.verticalCenter
        visible: Qt.platform.os !== "osx"
        captureModel: strip.captureModel
        windowAgent: strip.windowAgent
    }

    RowLayout {
        anchors.right: parent.right
        anchors.rightMargin: Qt.platform.os === "osx" ? 16 : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        spacing: 0

        ZoomControl {
            id: macZoomControl
            objectName: "macZoomControl"
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            visible: Qt.platform.os === "osx"
            captureModel: strip.captureModel
            windowAgent: strip.windowAgent
        }

        Loader {
            id: captionControls
            Layout.alignment: Qt.AlignRight
            Layout.fillHeight: true
            active: Qt.platform.os !== "osx"
            visible: active
            // A strip given no agent or window (nothing to draw the caption for) hands on none.
            sourceComponent: WindowsControls {
                windowAgent: strip.windowAgent ?? null
                targetWindow: strip.targetWindow ?? null
            }
        }
    }

    Component.onCompleted: Qt.callLater(() => {
        // The strip may be destroyed meanwhile, with its window; a strip with no agent has no
        // window to lend its caption to.
        if (strip && strip.windowAgent)
            strip.windowAgent.setTitleBar(strip);
    })
}
