#include "app/CodeScanOverlays.h"

#include "core/Logger.h"
#include "recognition/CodeScanSession.h"
#include "windows/WindowGeometry.h"
#include "windows/WindowManager.h"

#include <QRectF>
#include <QWindow>

CodeScanOverlays::CodeScanOverlays(CodeScanSession* session, WindowManager* windows, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_windows(windows)
{
    connect(m_session, &CodeScanSession::started, this, &CodeScanOverlays::showOverlays, Qt::DirectConnection);
    connect(m_windows, &WindowManager::codeScanDismissRequested, this, &CodeScanOverlays::dismiss,
            Qt::DirectConnection);
}

void CodeScanOverlays::showOverlays()
{
    const int count = m_session->screenCount();
    for (int i = 0; i < count; ++i) {
        auto* window = qobject_cast<QWindow*>(m_windows->ensureCodeScanWindow(i));
        if (!window) {
            LOG_WARN("Main", QStringLiteral("Scan Codes: overlay window unavailable — aborting"));
            m_windows->requestCodeScanDismiss();
            return;
        }
        window->setProperty("screenIndex", i);
        window->setProperty("screenGeometry", QRectF(m_session->screenGeometry(i)));
        WindowGeometry::instance()->coverScreen(window, i);
    }
    m_windows->showCodeScanWindows(count, m_session->cursorScreen());
}

void CodeScanOverlays::dismiss()
{
    LOG_DEBUG("Main", QStringLiteral("Scan Codes overlays dismissed"));
    m_windows->hideCodeScanWindows();
    m_session->dismiss();
    emit dismissed();
}
