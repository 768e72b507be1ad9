#pragma once

#include <QObject>

#include <functional>

class CodeScanSession;
class WindowManager;

// Puts the Scan Codes overlays up and takes them down: when a scan starts, one overlay per
// screen is set to its screen and shown, before any grab is taken; a dismissal asked for on any
// overlay hides them all, ends the scan and then runs `afterDismissal` (the capture routine
// clears its mode and stage there). An overlay that cannot be created ends the scan.
//
// GUI thread; both connections are direct, so the overlays are up when start() grabs.
class CodeScanOverlays : public QObject
{
    Q_OBJECT

public:
    CodeScanOverlays(CodeScanSession* session, WindowManager* windows, std::function<void()> afterDismissal,
                     QObject* parent = nullptr);

private:
    void showOverlays();
    void dismiss();

    CodeScanSession* m_session;
    WindowManager* m_windows;
    std::function<void()> m_afterDismissal;
};
