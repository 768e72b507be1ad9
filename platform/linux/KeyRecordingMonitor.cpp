#include "platform/linux/KeyRecordingMonitor.h"

#include "platform/sys/KeyboardCapture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

bool isRecordableKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return true;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return true;
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

// The recording state, owned by the keyboard capture's receiver.
struct KeyRecordingMonitor
{
    KeyRecordingCallback callback;
    qint64 pressedKeyCode = -1;
    int recordedKey = 0;
    int recordedModifiers = 0;
    bool delivered = false;

    void onKey(const sys::KeyboardCapture::KeyEvent& event)
    {
        // Keys of another application are not ours to record; keys it cannot record are the
        // application's, as if the keyboard had not been taken.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            return;
        if (!isRecordableKey(event.qtKey)) {
            passOn(event);
            return;
        }
        if (event.pressed) {
            if (pressedKeyCode != -1 || delivered || event.autoRepeat)
                return;
            pressedKeyCode = event.nativeKey;
            recordedKey = event.qtKey;
            recordedModifiers |= static_cast<int>(
                (event.modifiers & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
                    .toInt());
            return;
        }
        if (static_cast<qint64>(event.nativeKey) != pressedKeyCode || delivered)
            return;
        delivered = true;
        // The queued call carries its own copy, so removing the monitor at once is safe.
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [callback = callback, key = recordedKey, modifiers = recordedModifiers] {
            callback(key, modifiers);
        }, Qt::QueuedConnection);
    }

    // The key as the window with the focus would have had it.
    static void passOn(const sys::KeyboardCapture::KeyEvent& event)
    {
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus)
            return;
        QWindowSystemInterface::handleExtendedKeyEvent(focus, event.pressed ? QEvent::KeyPress : QEvent::KeyRelease,
                                                       event.qtKey, event.modifiers, event.nativeKey, 0, 0, QString(),
                                                       event.autoRepeat);
    }
};

} // namespace

std::unique_ptr<sys::KeyboardCapture> linuxInstallKeyRecordingMonitor(KeyRecordingCallback callback)
{
    if (!callback || !QCoreApplication::instance())
        return nullptr;
    // Keys of another application are not ours to take.
    QWindow* focusWindow = qGuiApp ? QGuiApplication::focusWindow() : nullptr;
    if (!focusWindow || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return nullptr;
    return sys::KeyboardCapture::take(
        focusWindow->winId(), [monitor = KeyRecordingMonitor{std::move(callback)}](
                                  const sys::KeyboardCapture::KeyEvent& event) mutable { monitor.onKey(event); });
}
