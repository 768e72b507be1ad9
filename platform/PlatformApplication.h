#pragma once

#include <QObject>
#include <QString>

// The application as the system sees it: the platform's name, the hold-to-quit gesture
// (Ctrl+Q held), whose stages are this object's signals, and the receiver of a click on the
// application's icon (appIconActivated; no such icon exists on X11, so it never comes there).
// Published to QML as the singleton `PlatformApplication`; owned by CrossPlatformManager.
//
// GUI thread.
class PlatformApplication : public QObject
{
    Q_OBJECT

public:
    explicit PlatformApplication(QObject* parent = nullptr);

    QString getPlatformName() const;
    Q_INVOKABLE void installHoldToQuit();

signals:
    void quitGestureStarted();
    void quitGestureArmed();
    void quitGestureCanceled();
    void quitGestureConfirmed();
    void appIconActivated();
};
