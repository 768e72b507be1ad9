#include "app/CaptureInitializer.h"

#include "core/CaptureModes.h"

CaptureInitializer::CaptureInitializer(QObject* parent)
    : QObject(parent)
{
}

void CaptureInitializer::startCapture(EditorTypes::CaptureMode mode, const QString& source)
{
    emit captureRequested(mode, source);
}

void CaptureInitializer::startCaptureFromInterface(int mode, const QString& source)
{
    startCapture(Mode(mode), source);
}

void CaptureInitializer::setCaptureStage(const QString& stage)
{
    if (stage == m_captureStage)
        return;
    m_captureStage = stage;
    emit captureStageChanged(stage);
}

void CaptureInitializer::setCaptureMode(Mode mode)
{
    m_captureMode = mode;
}

void CaptureInitializer::clearCaptureState()
{
    m_captureMode.reset();
    setCaptureStage(QString());
}

QString CaptureInitializer::captureModeAnalyticsValue() const
{
    return m_captureMode ? captureModeAnalyticsValue(*m_captureMode) : QString();
}

QString CaptureInitializer::captureModeAnalyticsValue(Mode mode)
{
    return captureModeRow(mode).analyticsName;
}
