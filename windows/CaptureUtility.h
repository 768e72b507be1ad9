#pragma once

#include <QObject>
#include <QPixmap>

class QJSEngine;
class QQmlEngine;
class QWindow;

// The capture overlay's cursors and keyboard focus: a small crosshair with a centre dot while a
// region is chosen, a camera outline while a window is picked, both drawn for the screen's
// device pixel ratio and installed as the application's override cursor. Installing one starts
// the capture input session for the overlay window; restoring the default cursor stops it.
//
// One object for the process (also the QML singleton `CaptureUtility`), never destroyed. GUI
// thread only.
class CaptureUtility : public QObject
{
    Q_OBJECT

public:
    static CaptureUtility* instance();
    static CaptureUtility* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void setCrosshairCursor(double devicePixelRatio, QWindow* window = nullptr);
    Q_INVOKABLE void setCameraCursor(double devicePixelRatio, QWindow* window = nullptr);
    Q_INVOKABLE void restoreDefaultCursor();
    Q_INVOKABLE bool restoreKeyboardFocus(QWindow* window);

    QPixmap generateCrosshairCursor(double devicePixelRatio) const;
    QPixmap generateCameraCursor(double devicePixelRatio) const;

private:
    CaptureUtility() = default;

    bool m_cursorOverridden = false;
    static CaptureUtility* s_instance;
};
