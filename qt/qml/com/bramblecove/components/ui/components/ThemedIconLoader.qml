import QtQuick
import com.bramblecove.components

// Shows one icon of the icon sets (a component with a `color`), given by URL or inline, tinted
// with a colour that stays bound to the theme; bitmaps are shown untinted and unsmoothed.
// With iconHeight > 0 the width follows the icon's aspect ratio. An icon file that does not
// exist (yet) leaves the place empty without a message; an icon that fails otherwise is
// reported with the engine's error.
Item {
    id: root

    property color iconColor: Theme.colors.foreground
    property string source: ""
    property Component sourceComponent: null
    property real iconHeight: -1
    readonly property var item: isImage ? image : loader.item
    readonly property bool isImage: source.endsWith(".png") || source.endsWith(".jpg") || source.endsWith(".svg")
    readonly property real _imageAspect: image.implicitHeight > 0 ? image.implicitWidth / image.implicitHeight : 1.0
    // The component made from `source`: this loader owns it and destroys it once replaced.
    property Component _made: null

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

    function _reload() {
        const previous = _made;
        _made = null;
        if (isImage || (!sourceComponent && source === "")) {
            loader.sourceComponent = null;
            loader.source = "";
        } else if (sourceComponent) {
            loader.source = "";
            loader.sourceComponent = sourceComponent;
        } else {
            loader.source = "";
            _made = _componentFor(source);
            loader.sourceComponent = _made;
        }
        if (previous)
            previous.destroy();
    }

    function _componentFor(url) {
        const component = Qt.createComponent(url, Component.PreferSynchronous, root);
        if (component.status === Component.Ready)
            return component;
        const error = component.errorString();
        if (error.indexOf("No such file or directory") < 0)
            console.warn(error.trim());
        component.destroy();
        return null;
    }

    onSourceChanged: _reload()
    onSourceComponentChanged: _reload()
    Component.onCompleted: _reload()

    Loader {
        id: loader
        anchors.fill: parent
        visible: !root.isImage
        onLoaded: {
            if ("color" in item)
                item.color = Qt.binding(() => root.iconColor);
        }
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
}
