#pragma once

#include <QObject>

class CodeScanSession;
class WindowManager;

// Puts the Scan Codes overlays up and takes them down: when a scan starts, one overlay per
// screen is set to its screen and shown, before any grab is taken; a dismissal asked for on any
// overlay hides them all, ends the scan and then emits dismissed() (the capture's mode and
// stage are cleared there). An overlay that cannot be created ends the scan.
//
// GUI thread; both connections are direct, so the overlays are up when start() grabs.
class CodeScanOverlays : public QObject
{
    Q_OBJECT

public:
    CodeScanOverlays(CodeScanSession* session, WindowManager* windows, QObject* parent = nullptr);

signals:
    void dismissed();

private:
    void showOverlays();
    void dismiss();

    CodeScanSession* m_session;
    WindowManager* m_windows;
};
