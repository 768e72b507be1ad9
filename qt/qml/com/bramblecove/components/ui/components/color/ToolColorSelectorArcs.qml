import QtQuick
import com.bramblecove.components

// The favourite colours (left quarter) and the colour history (right quarter) as chips on two
// arcs around the colour wheel, on its centre. A chip click makes its colour the current one;
// the "+" button adds the current colour to the favourites, a hovered favourite shows a remove
// badge and a hovered history chip an add badge. Both lists live in the settings store: the
// arcs only read them, ask the editor for additions and remove favourites directly.
Item {
    id: root

    // The colour selector whose colour a chip click sets.
    property var selector: null

    readonly property real arcCenterX: width / 2
    readonly property real arcCenterY: height
    readonly property real arcRadius: Theme.s(98)
    readonly property real buttonSize: Theme.s(10)
    readonly property real desiredGap: 2
    readonly property real arcSpacing: 2 * Math.asin(Math.min((buttonSize + desiredGap) / (2 * arcRadius), 1)) * 180 / Math.PI
    readonly property real arcPadding: arcSpacing / 2
    readonly property int maxArcItems: 6

    readonly property var _favorites: SettingsManager.favoriteColors
    readonly property var _history: SettingsManager.colorHistory
    readonly property int _favoriteCount: _favorites ? _favorites.length : 0
    readonly property int _shownFavorites: Math.min(_favoriteCount, maxArcItems)
    readonly property int _historyCount: _history ? _history.length : 0
    readonly property int _shownHistory: Math.min(_historyCount, maxArcItems)
    readonly property var _shownHistoryList: _history ? Array.prototype.slice.call(_history, 0, maxArcItems) : []
    readonly property bool _favoritesFull: _favoriteCount >= maxArcItems

    property int hoveredFavoriteIndex: -1
    property bool removeBtnAnimated: false
    property int hoveredHistoryIndex: -1
    property bool historyAddBtnAnimated: false
    property int previousFavoriteCount: -1
    property bool favoriteAnimationsReady: false
    property int removingFavoriteIndex: -1
    property string removingFavoriteColor: ""
    property string previousFirstHistoryColor: ""
    property bool historyAnimationsReady: false

    readonly property bool _removeBadgeShown: hoveredFavoriteIndex >= 0 && removingFavoriteIndex === -1
    readonly property bool _addBadgeShown: hoveredHistoryIndex >= 0 && !_favoritesFull

    function arcPosition(startAngle, endAngle, index, count) {
        if (count <= 0)
            return Qt.point(0, 0);
        const direction = endAngle > startAngle ? 1 : -1;
        let angle;
        if (count === 1) {
            angle = startAngle + direction * arcPadding;
        } else {
            const usable = Math.abs(endAngle - startAngle) - 2 * arcPadding;
            const step = Math.min(arcSpacing, usable / (count - 1));
            angle = startAngle + direction * (arcPadding + index * step);
        }
        const radians = angle * Math.PI / 180;
        return Qt.point(arcCenterX + arcRadius * Math.cos(radians), arcCenterY + arcRadius * Math.sin(radians));
    }

    function _favoriteSlot(index) {
        return arcPosition(180, 270, index, _shownFavorites);
    }

    function _historySlot(index) {
        return arcPosition(360, 270, index, _shownHistory);
    }

    // The slot nearest to (x, y) within the arc's band, or -1.
    function _nearestSlot(x, y, count, slotAt) {
        if (count === 0)
            return -1;
        const dx = x - arcCenterX;
        const dy = y - arcCenterY;
        if (Math.abs(Math.sqrt(dx * dx + dy * dy) - arcRadius) > Theme.s(16))
            return -1;
        let best = -1;
        let bestDistance = Infinity;
        for (let i = 0; i < count; ++i) {
            const p = slotAt(i);
            const d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return Math.sqrt(bestDistance) <= Theme.s(18) ? best : -1;
    }

    function _detectFavoriteHover(x, y) {
        if (_shownFavorites === 0)
            return;
        hoveredFavoriteIndex = _nearestSlot(x, y, _shownFavorites, _favoriteSlot);
    }

    function _detectHistoryHover(x, y) {
        if (_shownHistory === 0)
            return;
        hoveredHistoryIndex = _nearestSlot(x, y, _shownHistory, _historySlot);
    }

    // The badge's centre: the slot moved further out along the ray from the arc centre.
    function _badgeCentre(slot) {
        const dx = slot.x - arcCenterX;
        const dy = slot.y - arcCenterY;
        const length = Math.sqrt(dx * dx + dy * dy);
        if (length === 0)
            return slot;
        const out = Theme.s(12) / length;
        return Qt.point(slot.x + dx * out, slot.y + dy * out);
    }

    function _recordSource(source) {
        const segmentation = {};
        segmentation[AnalyticsEvents.keySource] = source;
        AnalyticsService.recordEvent(AnalyticsEvents.colorSourceUsed, segmentation);
    }

    function _pick(text, source) {
        if (selector)
            selector.editColor(text, true);
        _recordSource(source);
    }

    function _addCurrentToFavorites() {
        if (_favoritesFull || !selector)
            return;
        EditorEvents.addFavoriteColorRequested(ColorUtil.toHex(selector.selectedColor, true, true));
    }

    function _addHoveredHistoryToFavorites() {
        const i = hoveredHistoryIndex;
        if (i >= 0 && i < _historyCount)
            EditorEvents.addFavoriteColorRequested(String(_history[i]));
    }

    function _removeHoveredFavorite() {
        const i = hoveredFavoriteIndex;
        if (i < 0 || i >= _favoriteCount)
            return;
        removingFavoriteColor = String(_favorites[i]);
        removingFavoriteIndex = i;
        hoveredFavoriteIndex = -1;
        removeBtnAnimated = false;
        favoriteRemoveTimer.start();
    }

    Component.onCompleted: {
        previousFavoriteCount = _favoriteCount;
        previousFirstHistoryColor = _historyCount > 0 ? String(_history[0]) : "";
        // One pass of the event loop later, once the chips that exist now are built.
        Qt.callLater(() => {
            if (!root)
                return;
            root.favoriteAnimationsReady = true;
            root.historyAnimationsReady = true;
        });
    }

    Connections {
        target: SettingsManager
        function onFavoriteColorsChanged() {
            Qt.callLater(() => {
                if (!root)
                    return;
                root.previousFavoriteCount = root._favoriteCount;
            });
        }
        function onColorHistoryChanged() {
            Qt.callLater(() => {
                if (!root)
                    return;
                root.previousFirstHistoryColor = root._historyCount > 0 ? String(root._history[0]) : "";
            });
        }
    }

    Timer {
        id: favoriteRemoveTimer
        interval: 150
        onTriggered: {
            const text = root.removingFavoriteColor;
            root.removingFavoriteIndex = -1;
            root.removingFavoriteColor = "";
            SettingsManager.removeFavoriteColor(text);
        }
    }

    Timer {
        id: favoriteHoverTimer
        interval: 200
        onTriggered: {
            if (!removeArea.containsMouse)
                root.hoveredFavoriteIndex = -1;
        }
    }

    Timer {
        id: historyHoverTimer
        interval: 200
        onTriggered: {
            if (!addArea.containsMouse)
                root.hoveredHistoryIndex = -1;
        }
    }

    on_RemoveBadgeShownChanged: {
        if (_removeBadgeShown)
            Qt.callLater(() => {
                if (!root)
                    return;
                root.removeBtnAnimated = root._removeBadgeShown;
            });
        else
            removeBtnAnimated = false;
    }
    on_AddBadgeShownChanged: {
        if (_addBadgeShown)
            Qt.callLater(() => {
                if (!root)
                    return;
                root.historyAddBtnAnimated = root._addBadgeShown;
            });
        else
            historyAddBtnAnimated = false;
    }

    // A chip of either arc; a new one at slot 0 pops in.
    component ArcChip: ColorButton {
        id: chip
        property point slot: Qt.point(0, 0)
        property bool popIn: false
        property bool removing: false
        x: slot.x - width / 2
        y: slot.y - height / 2
        width: root.buttonSize
        height: root.buttonSize
        outlineColor: "white"
        showAlpha: true
        transformOrigin: Item.Center
        scale: removing ? 0 : 1
        Behavior on scale {
            enabled: chip.removing
            NumberAnimation {
                duration: 150
                easing.type: Easing.InBack
            }
        }
        NumberAnimation {
            id: popInAnimation
            target: chip
            property: "scale"
            from: 0
            to: 1
            duration: 200
            easing.type: Easing.OutBack
        }
        Component.onCompleted: {
            if (popIn)
                popInAnimation.start();
        }
    }

    component ArcIcon: Loader {
        property color iconColor: "white"
        onLoaded: {
            if (item && "color" in item)
                item.color = Qt.binding(() => iconColor);
        }
    }

    Repeater {
        id: favoritesRepeater
        objectName: "favoritesRepeater"
        model: root._favorites ? Array.prototype.slice.call(root._favorites, 0, root.maxArcItems) : []

        ArcChip {
            required property var modelData
            required property int index
            objectName: "favoriteChip" + index
            color: String(modelData)
            slot: root._favoriteSlot(index)
            removing: root.removingFavoriteIndex === index
            popIn: index === 0 && root.favoriteAnimationsReady && root._favoriteCount > root.previousFavoriteCount
            onClicked: root._pick(String(modelData), AnalyticsEvents.valSourceFavorite)
        }
    }

    Item {
        id: favoritesHoverArea
        objectName: "favoritesHoverArea"
        x: 0
        width: root.arcCenterX
        height: root.height

        HoverHandler {
            id: favoritesHover
            onPointChanged: root._detectFavoriteHover(point.position.x, point.position.y)
            onHoveredChanged: hovered ? favoriteHoverTimer.stop() : favoriteHoverTimer.restart()
        }
    }

    RemoveBadge {
        id: sharedRemoveBtn
        objectName: "sharedRemoveBtn"
        z: 10
        readonly property point centre: root._badgeCentre(root._favoriteSlot(Math.max(0, Math.min(root.hoveredFavoriteIndex, root._shownFavorites - 1))))
        badgeSize: root.buttonSize
        visible: root._removeBadgeShown
        x: centre.x - width / 2
        y: centre.y - height / 2
        Behavior on x {
            enabled: root.removeBtnAnimated
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
        Behavior on y {
            enabled: root.removeBtnAnimated
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }

        MouseArea {
            id: removeArea
            objectName: "sharedRemoveBtnArea"
            anchors.fill: parent
            anchors.margins: -Theme.spacing.xxs
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onContainsMouseChanged: containsMouse ? favoriteHoverTimer.stop() : favoriteHoverTimer.restart()
            onClicked: root._removeHoveredFavorite()
        }
    }

    Item {
        id: addFavoriteButton
        objectName: "addFavoriteButton"
        readonly property point slot: root.arcPosition(180, 270, Math.min(root._favoriteCount, root.maxArcItems), Math.min(root._favoriteCount + 1, root.maxArcItems + 1))
        x: slot.x - width / 2
        y: slot.y - height / 2
        width: root.buttonSize
        height: root.buttonSize
        opacity: root._favoritesFull ? 0.2 : addHover.containsMouse ? 1.0 : 0.5
        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        ArcIcon {
            anchors.fill: parent
            source: "qrc:/qt/qml/com/bramblecove/components/icons/plus.qml"
        }

        MouseArea {
            id: addHover
            anchors.fill: parent
            hoverEnabled: !root._favoritesFull
            cursorShape: root._favoritesFull ? Qt.ArrowCursor : Qt.PointingHandCursor
            onContainsMouseChanged: containsMouse ? favoriteHoverTimer.stop() : favoriteHoverTimer.restart()
            onClicked: root._addCurrentToFavorites()
        }
    }

    Repeater {
        id: historyRepeater
        objectName: "historyRepeater"
        model: root._shownHistoryList

        ArcChip {
            required property var modelData
            required property int index
            objectName: "historyChip" + index
            color: String(modelData)
            slot: root._historySlot(index)
            popIn: index === 0 && root.historyAnimationsReady && String(modelData) !== root.previousFirstHistoryColor
            onClicked: root._pick(String(modelData), AnalyticsEvents.valSourceHistory)
        }
    }

    Item {
        id: historyInfoButton
        objectName: "historyInfoButton"
        readonly property point slot: root.arcPosition(360, 270, Math.min(root._historyCount, root.maxArcItems), Math.min(root._historyCount, root.maxArcItems) + 1)
        visible: root._historyCount >= 1
        x: slot.x - width / 2
        y: slot.y - height / 2
        width: root.buttonSize
        height: root.buttonSize
        opacity: 0.5
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        ArcIcon {
            anchors.fill: parent
            source: "qrc:/qt/qml/com/bramblecove/components/icons/history_arrow.qml"
        }
    }

    Item {
        id: historyHoverArea
        objectName: "historyHoverArea"
        x: root.arcCenterX
        width: root.width - root.arcCenterX
        height: root.height

        HoverHandler {
            onPointChanged: root._detectHistoryHover(point.position.x + root.arcCenterX, point.position.y)
            onHoveredChanged: hovered ? historyHoverTimer.stop() : historyHoverTimer.restart()
        }
    }

    Rectangle {
        id: sharedHistoryAddBtn
        objectName: "sharedHistoryAddBtn"
        z: 10
        readonly property point centre: root._badgeCentre(root._historySlot(Math.max(0, Math.min(root.hoveredHistoryIndex, root._shownHistory - 1))))
        visible: root._addBadgeShown
        width: root.buttonSize
        height: root.buttonSize
        radius: width / 2
        color: Theme.colors.info
        opacity: addArea.containsMouse ? 1.0 : 0.8
        x: centre.x - width / 2
        y: centre.y - height / 2
        Behavior on x {
            enabled: root.historyAddBtnAnimated
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }
        Behavior on y {
            enabled: root.historyAddBtnAnimated
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }

        ArcIcon {
            anchors.fill: parent
            iconColor: Theme.colors.infoForeground
            source: "qrc:/qt/qml/com/bramblecove/components/icons/plus.qml"
        }

        MouseArea {
            id: addArea
            objectName: "sharedHistoryAddBtnArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onContainsMouseChanged: containsMouse ? historyHoverTimer.stop() : historyHoverTimer.restart()
            onClicked: root._addHoveredHistoryToFavorites()
        }
    }
}
