#include "app/CaptureInitializer.h"

CaptureInitializer::CaptureInitializer(QObject* parent) : QObject(parent) {}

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
    switch (mode) {
    case Mode::Region: return AnalyticsEvents::ValModeRegion;
    case Mode::Window: return AnalyticsEvents::ValModeWindow;
    case Mode::Screen: return AnalyticsEvents::ValModeScreen;
    case Mode::CompositeScreen: return AnalyticsEvents::ValModeComposite;
    case Mode::OcrRegion: return AnalyticsEvents::ValModeOcr;
    case Mode::DelayedRegion: return AnalyticsEvents::ValModeDelayedRegion;
    case Mode::DelayedScreen: return AnalyticsEvents::ValModeDelayedScreen;
    case Mode::DelayedWindow: return AnalyticsEvents::ValModeDelayedWindow;
    case Mode::ScrollingRegion: return AnalyticsEvents::ValModeScrollingRegion;
    case Mode::FrozenRegion: return AnalyticsEvents::ValModeFrozenRegion;
    case Mode::ScanCodes: return AnalyticsEvents::ValModeScanCodes;
    }
    return AnalyticsEvents::ValModeUnknown;
}
