#include "app/CaptureInitializer.h"

#include "core/CaptureModes.h"

CaptureInitializer::CaptureInitializer(QObject* parent)
    : QObject(parent)
{
}

void CaptureInitializer::startCapture(int mode, const QString& source)
{
    if (m_startHandler)
        m_startHandler(mode, source);
}

void CaptureInitializer::setCaptureStage(const QString& stage)
{
    if (stage == m_captureStage)
        return;
    m_captureStage = stage;
    emit captureStageChanged(stage);
}

void CaptureInitializer::setCaptureMode(const QString& mode)
{
    if (mode == m_captureMode)
        return;
    m_captureMode = mode;
    emit captureModeChanged(mode);
}

void CaptureInitializer::clearCaptureState()
{
    setCaptureMode(QString());
    setCaptureStage(QString());
}

QString CaptureInitializer::captureModeAnalyticsValue(int mode)
{
    return captureModeRow(Mode(mode)).analyticsName;
}
