#pragma once

#include "app/AnalyticsEvents.h"

#include <QObject>
#include <QString>

#include <functional>

// The one object through which the interface and the global hotkeys ask for a capture, and
// which carries the analytics mode and stage of the capture under way. The start-up wiring
// installs the start handler once; QML reaches it as "captureInitializer".
class CaptureInitializer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString captureMode READ captureMode NOTIFY captureModeChanged)
    Q_PROPERTY(QString captureStage READ captureStage WRITE setCaptureStage NOTIFY captureStageChanged)

public:
    using StartHandler = std::function<void(int mode, const QString& source)>;

    explicit CaptureInitializer(QObject* parent = nullptr);

    void setStartHandler(StartHandler handler) { m_startHandler = std::move(handler); }
    const StartHandler& startHandler() const { return m_startHandler; }

    QString captureMode() const { return m_captureMode; }
    QString captureStage() const { return m_captureStage; }
    void setCaptureMode(const QString& mode);
    void clearCaptureState();

    // The analytics value of a capture mode ("unknown" for a value no mode has; the frozen
    // region is mapped by the capture routine).
    static QString captureModeAnalyticsValue(int mode);

signals:
    void captureModeChanged(QString mode);
    void captureStageChanged(QString stage);

public slots:
    void startCapture(int mode = 0, const QString& source = AnalyticsEvents::ValSourceHotkey);
    void setCaptureStage(const QString& stage);

private:
    StartHandler m_startHandler;
    QString m_captureMode;
    QString m_captureStage;
};
