import QtQuick

// One icon of the set, loaded by URL; while its file does not exist its place stays empty.
Loader {
    property url icon

    sourceComponent: {
        if (icon.toString() === "")
            return null;
        const component = Qt.createComponent(icon);
        return component.status === Component.Ready ? component : null;
    }
}
