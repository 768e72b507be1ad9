import QtQuick
import com.bramblecove.components

// Shows one icon of the icon sets (a component with a `color`), given by URL or inline, tinted
// with a colour that stays bound to the theme; bitmaps are shown untinted and unsmoothed.
// With iconHeight > 0 the width follows the icon's aspect ratio. An icon that cannot be loaded
// leaves the place empty; the engine reports why.
Item {
    id: root

    property color iconColor: Theme.colors.foreground
    property string source: ""
    property Component sourceComponent: null
    property real iconHeight: -1
    readonly property var item: isImage ? image : loader.item
    readonly property bool isImage: source.endsWith(".png") || source.endsWith(".jpg") || source.endsWith(".svg")
    readonly property real _imageAspect: image.implicitHeight > 0 ? image.implicitWidth / image.implicitHeight : 1.0

    implicitWidth: isImage ? 20 * _imageAspect : loader.implicitWidth
    implicitHeight: isImage ? 20 : loader.implicitHeight
    width: {
        if (iconHeight <= 0)
            return implicitWidth;
        if (!item || item.implicitHeight <= 0)
            return iconHeight;
        return iconHeight * item.implicitWidth / item.implicitHeight;
    }
    height: iconHeight > 0 ? iconHeight : implicitHeight

    Loader {
        id: loader
        anchors.fill: parent
        visible: !root.isImage
        source: root.isImage || root.sourceComponent ? "" : root.source
        sourceComponent: root.isImage ? null : root.sourceComponent
    }

    Image {
        id: image
        anchors.fill: parent
        visible: root.isImage
        source: root.isImage ? root.source : ""
        smooth: false
        mipmap: false
        fillMode: Image.PreserveAspectFit
    }

    Binding {
        target: loader.item
        property: "color"
        value: root.iconColor
        when: loader.item !== null && "color" in loader.item
    }
}
