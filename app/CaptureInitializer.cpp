#include "app/CaptureInitializer.h"

#include "app/EditorTypes.h"

CaptureInitializer::CaptureInitializer(QObject* parent) : QObject(parent) {}

void CaptureInitializer::startCapture(int mode, const QString& source)
{
    if (m_startHandler)
        m_startHandler(mode, source);
}

void CaptureInitializer::setCaptureStage(const QString& stage)
{
    if (stage.isEmpty() && m_captureStage.isEmpty())
        return;
    if (stage == m_captureStage)
        return;
    m_captureStage = stage;
    emit captureStageChanged(stage);
}

void CaptureInitializer::setCaptureMode(const QString& mode)
{
    if (mode.isEmpty() && m_captureMode.isEmpty())
        return;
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
    using Mode = EditorTypes::CaptureMode;
    switch (Mode(mode)) {
    case Mode::Region: return AnalyticsEvents::ValModeRegion;
    case Mode::Window: return AnalyticsEvents::ValModeWindow;
    case Mode::Screen: return AnalyticsEvents::ValModeScreen;
    case Mode::CompositeScreen: return AnalyticsEvents::ValModeComposite;
    case Mode::OcrRegion: return AnalyticsEvents::ValModeOcr;
    case Mode::DelayedRegion: return AnalyticsEvents::ValModeDelayedRegion;
    case Mode::DelayedScreen: return AnalyticsEvents::ValModeDelayedScreen;
    case Mode::DelayedWindow: return AnalyticsEvents::ValModeDelayedWindow;
    case Mode::ScrollingRegion: return AnalyticsEvents::ValModeScrollingRegion;
    case Mode::ScanCodes: return AnalyticsEvents::ValModeScanCodes;
    default: return AnalyticsEvents::ValModeUnknown;
    }
}
