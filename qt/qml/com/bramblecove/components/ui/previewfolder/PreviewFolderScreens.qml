import QtQuick

// The screens the folder can stand on: the one it was last placed on (or the primary screen
// when it has none yet), and the screen under a point or a capture.
QtObject {
    property var captureScreen: null

    function captureScreenOrPrimary() {
        if (captureScreen)
            return captureScreen;
        // Qt.application is gone while the engine is torn down at quit, when bindings still run.
        const screens = Qt.application ? Qt.application.screens : [];
        return screens.length > 0 ? screens[0] : null;
    }

    function screenForPoint(px, py) {
        const screens = Qt.application.screens;
        for (let i = 0; i < screens.length; ++i) {
            const s = screens[i];
            const sx = s.virtualX !== undefined ? s.virtualX : 0;
            const sy = s.virtualY !== undefined ? s.virtualY : 0;
            if (px >= sx && px < sx + s.width && py >= sy && py < sy + s.height)
                return s;
        }
        return screens.length > 0 ? screens[0] : null;
    }

    function screenForGeometry(geom) {
        return screenForPoint(geom.x + geom.width / 2, geom.y + geom.height / 2);
    }

    function captureScreenRect() {
        const s = captureScreenOrPrimary();
        if (!s)
            return Qt.rect(0, 0, 0, 0);
        return Qt.rect(s.virtualX !== undefined ? s.virtualX : 0, s.virtualY !== undefined ? s.virtualY : 0, s.width, s.height);
    }
}
