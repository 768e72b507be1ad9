import QtQuick
import QtQuick.Effects
import QtQuick.Layouts
import QtQuick.Shapes
import com.bramblecove.components
import "../utils/storefont.js" as StoreFont

// The maker's other apps, one row each, from the window's catalogue: a band in the product's
// colours with its mark (or its name), a media panel cut on a slant that loops the product's
// animation under a price ribbon, a button that opens the download for this platform or the
// product's page, and the tagline. Hidden, taking no room, until the catalogue lists one.
ColumnLayout {
    id: panel

    // The window's catalogue; only its `otherProducts` is read.
    required property QtObject catalog
    property string source: ""
    property string platform: Qt.platform.os

    readonly property var products: catalog ? catalog.otherProducts : []
    readonly property real defaultLoopAspect: 880 / 192
    property real loopAspect: defaultLoopAspect
    readonly property real markScale: Theme.s(1.25)
    property real brandWidth: 0

    visible: products.length > 0
    spacing: Theme.spacing.sm

    function withSource(url) {
        return url + (url.indexOf("?") >= 0 ? "&" : "?") + "source=" + encodeURIComponent(source);
    }

    function downloadFor(entry) {
        if (!entry || !entry.links)
            return "";
        const link = platform === "osx" ? entry.links.mac : platform === "windows" ? entry.links.windows : undefined;
        return link ? String(link) : "";
    }

    function inter(weight, px) {
        return StoreFont.inter(Theme.interFont.name, weight, px);
    }

    function _rows() {
        const rows = [];
        for (let i = 0; i < rowRepeater.count; ++i) {
            const row = rowRepeater.itemAt(i);
            if (row)
                rows.push(row);
        }
        return rows;
    }

    function _updateLoopAspect() {
        let aspect = defaultLoopAspect;
        for (const row of _rows()) {
            if (row.clipAspect > 0)
                aspect = Math.min(aspect, row.clipAspect);
        }
        loopAspect = aspect;
    }

    function _updateBrandWidth() {
        let widest = 0;
        for (const row of _rows())
            widest = Math.max(widest, row.brandContentWidth);
        brandWidth = widest;
    }

    Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: qsTr("Check out some of our other products. They are free and open source!")
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }

    Repeater {
        id: rowRepeater
        model: panel.products
        delegate: ColumnLayout {
            id: row
            objectName: "otherProductRow"
            required property var modelData

            readonly property string download: panel.downloadFor(modelData)
            readonly property var banner: modelData.banner || ({})
            readonly property string markUrl: banner.markUrl || ""
            readonly property string mediaUrl: banner.webpUrl || ""
            property string loopFile: ""
            readonly property color bg: banner.background || Theme.colors.accent
            readonly property color fg: banner.foreground || Theme.colors.accentForeground
            readonly property real brandContentWidth: markUrl !== "" ? markBox.width : nameText.implicitWidth
            readonly property real clipAspect: loop.status === AnimatedImage.Ready && loop.implicitHeight > 0 ? loop.implicitWidth / loop.implicitHeight : 0
            readonly property real bandHeight: Math.round(media.width / panel.loopAspect) + 2 * Theme.s(2)

            Layout.fillWidth: true
            spacing: Theme.spacing.xs

            function _resolveLoop() {
                if (mediaUrl === "") {
                    loopFile = "";
                    return;
                }
                // Played from a local copy: a loop played from the network would play once.
                loopFile = RemoteFileCache.fetch(mediaUrl);
            }

            Component.onCompleted: {
                panel._updateBrandWidth();
                _resolveLoop();
            }
            onMediaUrlChanged: _resolveLoop()
            onBrandContentWidthChanged: panel._updateBrandWidth()
            onClipAspectChanged: panel._updateLoopAspect()

            Connections {
                target: RemoteFileCache
                function onFetched(url, localUrl) {
                    if (String(url) === row.mediaUrl)
                        row.loopFile = localUrl;
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing.sm

                Rectangle {
                    id: band
                    Layout.fillWidth: true
                    Layout.preferredHeight: row.bandHeight
                    radius: Theme.radius.sm
                    color: row.bg

                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.spacing.sm
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacing.xs

                        Item {
                            id: markBox
                            visible: row.markUrl !== ""
                            width: markProbe.sourceSize.width * panel.markScale
                            height: markProbe.sourceSize.height * panel.markScale
                            Image {
                                id: markProbe
                                visible: false
                                asynchronous: true
                                source: row.markUrl
                            }
                            Image {
                                id: markImage
                                anchors.fill: parent
                                asynchronous: true
                                source: row.markUrl
                                sourceSize: Qt.size(Math.round(2 * markBox.width), Math.round(2 * markBox.height))
                                fillMode: Image.PreserveAspectFit
                                layer.enabled: true
                                opacity: 0
                            }
                            Rectangle {
                                anchors.fill: parent
                                color: row.fg
                                visible: markImage.status === Image.Ready
                                layer.enabled: true
                                layer.effect: MultiEffect {
                                    maskEnabled: true
                                    maskSource: markImage
                                    maskThresholdMin: 0.5
                                    maskSpreadAtMin: 1.0
                                }
                            }
                        }
                        Text {
                            id: nameText
                            visible: row.markUrl === ""
                            text: row.modelData.name
                            font: panel.inter(800, Theme.s(20))
                            color: row.fg
                        }
                    }

                    Item {
                        id: media
                        readonly property real slant: Theme.s(12)
                        readonly property real cornerR: Theme.radius.sm - Theme.s(2)
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.margins: Theme.s(2)
                        width: Math.max(0, Math.round(band.width - Theme.s(2) - (2 * Theme.spacing.sm + panel.brandWidth) + slant / 2))
                        layer.enabled: true
                        layer.effect: MultiEffect {
                            maskEnabled: true
                            maskSource: mediaShape
                            maskThresholdMin: 0.5
                            maskSpreadAtMin: 1.0
                        }

                        Rectangle {
                            anchors.fill: parent
                            color: "#3A3A39"
                        }
                        AnimatedImage {
                            id: loop
                            anchors.fill: parent
                            source: row.loopFile
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            cache: false
                            playing: visible && status === AnimatedImage.Ready && panel.visible
                        }
                        Text {
                            visible: row.mediaUrl === ""
                            anchors.centerIn: parent
                            anchors.horizontalCenterOffset: (media.slant - Theme.s(28)) / 2
                            width: media.width - media.slant - Theme.s(28) - 2 * Theme.spacing.sm
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            text: row.modelData.tagline || ""
                            font: panel.inter(500, Theme.s(11))
                            color: Qt.rgba(1, 1, 1, 0.85)
                        }
                        Item {
                            width: Theme.s(40)
                            height: Theme.s(40)
                            anchors.top: parent.top
                            anchors.right: parent.right
                            Rectangle {
                                width: Theme.s(64)
                                height: Theme.s(13)
                                anchors.centerIn: parent
                                anchors.horizontalCenterOffset: Theme.s(4)
                                anchors.verticalCenterOffset: -Theme.s(4)
                                rotation: 45
                                color: row.bg
                                Text {
                                    anchors.centerIn: parent
                                    text: (row.modelData.price ? row.modelData.price : qsTr("Free")).toUpperCase()
                                    font: panel.inter(700, Theme.s(8))
                                    color: row.fg
                                }
                            }
                        }
                    }

                    // The media panel's outline: its left edge leans on the slant, its right
                    // corners follow the band's.
                    Shape {
                        id: mediaShape
                        width: media.width
                        height: media.height
                        visible: false
                        layer.enabled: true
                        preferredRendererType: Shape.CurveRenderer
                        ShapePath {
                            strokeWidth: -1
                            strokeColor: "transparent"
                            fillColor: "white"
                            startX: media.slant
                            startY: 0
                            PathLine {
                                x: media.width - media.cornerR
                                y: 0
                            }
                            PathArc {
                                x: media.width
                                y: media.cornerR
                                radiusX: media.cornerR
                                radiusY: media.cornerR
                            }
                            PathLine {
                                x: media.width
                                y: media.height - media.cornerR
                            }
                            PathArc {
                                x: media.width - media.cornerR
                                y: media.height
                                radiusX: media.cornerR
                                radiusY: media.cornerR
                            }
                            PathLine {
                                x: 0
                                y: media.height
                            }
                            PathLine {
                                x: media.slant
                                y: 0
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "otherProductButton"
                    Layout.preferredWidth: Theme.s(150)
                    Layout.preferredHeight: row.bandHeight
                    radius: Theme.radius.sm
                    color: buttonArea.containsMouse ? Qt.lighter(row.bg, 1.08) : row.bg
                    Behavior on color {
                        ColorAnimation {
                            duration: Theme.animation.fast
                        }
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: buttonLabel.text

                    Row {
                        anchors.centerIn: parent
                        spacing: Theme.spacing.sm
                        Text {
                            id: buttonLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.download !== "" ? qsTr("Download") : qsTr("Learn more")
                            font: panel.inter(700, Theme.s(15))
                            color: row.fg
                        }
                        Row {
                            visible: row.download !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Theme.s(4)
                            ThemedIconLoader {
                                anchors.verticalCenter: parent.verticalCenter
                                source: "qrc:/qt/qml/com/bramblecove/components/icons/store_apple.qml"
                                iconHeight: Theme.s(15)
                                iconColor: row.fg
                            }
                            ThemedIconLoader {
                                anchors.verticalCenter: parent.verticalCenter
                                source: "qrc:/qt/qml/com/bramblecove/components/icons/store_windows.qml"
                                iconHeight: Theme.s(13)
                                iconColor: row.fg
                            }
                        }
                    }
                    MouseArea {
                        id: buttonArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            const link = row.download !== "" ? row.download : (row.modelData.url || "");
                            if (link !== "")
                                WebsiteLinks.open(panel.withSource(link), panel.source);
                        }
                    }
                }
            }

            Text {
                visible: row.mediaUrl !== ""
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing.xs
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: row.modelData.tagline || ""
                font: panel.inter(400, Theme.s(11.5))
                color: Qt.rgba(1, 1, 1, 0.75)
            }
        }
    }
}
