import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components
import "../../utils/Pluralize.js" as Pluralize

// The menu a right-click on an annotation opens at the pointer: mirroring for imported images,
// layer order, the annotation's colour into the favourites, selecting every annotation of its
// type, and deleting. It changes nothing itself: each item asks on the event bus, which the
// editor carries out through the command stack, and records its usage event afterwards.
ThemedMenu {
    id: menu
    objectName: "annotationContextMenu"

    property string targetAnnotationId: ""
    property string targetAnnotationType: ""
    readonly property bool isMedia: targetAnnotationType === "media"
    readonly property bool supportsLayerOrdering: targetAnnotationType !== "redact" && targetAnnotationType !== "spotlight"
    readonly property bool hasColorProperty: !isMedia && supportsLayerOrdering

    width: Theme.s(200)

    // Opens at the pointer; an open menu stays where it is and only takes the new target.
    function show(annotationId, annotationType) {
        targetAnnotationId = annotationId;
        targetAnnotationType = annotationType ? annotationType : "";
        if (!opened)
            popup();
    }

    // The English plural of a type name with its first letter upper-cased.
    function pluralDisplayName(type) {
        if (!type)
            return "";
        return Pluralize.plural(type.charAt(0).toUpperCase() + type.slice(1));
    }

    function record(name, key, value) {
        const properties = {};
        properties[key] = value;
        AnalyticsService.recordEvent(name, properties);
    }

    function addColorToFavorites() {
        const doc = EditorSession.currentDocument;
        const annotation = doc && doc.compositionModel ? doc.compositionModel.getAnnotationObject(targetAnnotationId) : null;
        if (!annotation)
            return;
        EditorEvents.addFavoriteColorRequested(ColorUtil.toHex(annotation.color, true, true));
    }

    component Separator: MenuSeparator {
        height: visible ? implicitHeight : 0
        contentItem: Rectangle {
            implicitHeight: 1
            color: Theme.colors.border
        }
    }

    ThemedMenuItem {
        id: flipHorizontalItem
        objectName: "flipHorizontalItem"
        text: qsTr("Flip Horizontal")
        visible: menu.isMedia
        height: visible ? implicitHeight : 0
        onTriggered: {
            EditorEvents.annotationFlipRequested(menu.targetAnnotationId, true);
            menu.record(AnalyticsEvents.uiAction, AnalyticsEvents.keyAction, AnalyticsEvents.valFlipH);
        }
    }

    ThemedMenuItem {
        id: flipVerticalItem
        objectName: "flipVerticalItem"
        text: qsTr("Flip Vertical")
        visible: menu.isMedia
        height: visible ? implicitHeight : 0
        onTriggered: {
            EditorEvents.annotationFlipRequested(menu.targetAnnotationId, false);
            menu.record(AnalyticsEvents.uiAction, AnalyticsEvents.keyAction, AnalyticsEvents.valFlipV);
        }
    }

    Separator {
        visible: menu.isMedia
    }

    ThemedMenuItem {
        id: bringToFrontItem
        objectName: "bringToFrontItem"
        text: qsTr("Bring to Front")
        visible: menu.supportsLayerOrdering
        height: visible ? implicitHeight : 0
        onTriggered: {
            EditorEvents.bringToFrontRequested(menu.targetAnnotationId);
            menu.record(AnalyticsEvents.layerChanged, AnalyticsEvents.keyAction, AnalyticsEvents.valBringToFront);
        }
    }

    ThemedMenuItem {
        id: sendToBackItem
        objectName: "sendToBackItem"
        text: qsTr("Send to Back")
        visible: menu.supportsLayerOrdering
        height: visible ? implicitHeight : 0
        onTriggered: {
            EditorEvents.sendToBackRequested(menu.targetAnnotationId);
            menu.record(AnalyticsEvents.layerChanged, AnalyticsEvents.keyAction, AnalyticsEvents.valSendToBack);
        }
    }

    Separator {
        visible: menu.supportsLayerOrdering
    }

    ThemedMenuItem {
        id: addToFavoritesItem
        objectName: "addToFavoritesItem"
        text: qsTr("Add color to favorites")
        visible: menu.hasColorProperty
        height: visible ? implicitHeight : 0
        onTriggered: menu.addColorToFavorites()
    }

    Separator {
        visible: menu.hasColorProperty
    }

    ThemedMenuItem {
        id: selectAllOfTypeItem
        objectName: "selectAllOfTypeItem"
        text: qsTr("Select all %1").arg(menu.pluralDisplayName(menu.targetAnnotationType))
        onTriggered: {
            EditorEvents.selectAllByTypeRequested(menu.targetAnnotationType);
            menu.record(AnalyticsEvents.selectAll, AnalyticsEvents.keyType, menu.targetAnnotationType);
        }
    }

    Separator {}

    ThemedMenuItem {
        id: deleteItem
        objectName: "deleteItem"
        text: qsTr("Delete")
        onTriggered: {
            EditorEvents.annotationRemoveRequested(menu.targetAnnotationId);
            menu.record(AnalyticsEvents.annotationDeleted, AnalyticsEvents.keyCount, "1");
        }
    }
}
