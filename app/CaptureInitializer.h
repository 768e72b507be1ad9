#pragma once

#include "core/AnalyticsEvents.h"
#include "core/EditorTypes.h"

#include <QObject>
#include <QString>

#include <functional>

// The one object through which the interface and the global hotkeys ask for a capture (handed
// to the start handler, which the application object sets to the capture routine's request
// ordering), and which carries the analytics mode and stage of the capture under way. QML
// reaches it as "captureInitializer". GUI thread.
class CaptureInitializer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString captureMode READ captureMode NOTIFY captureModeChanged)
    Q_PROPERTY(QString captureStage READ captureStage WRITE setCaptureStage NOTIFY captureStageChanged)

public:
    using Mode = EditorTypes::CaptureMode;
    using StartHandler = std::function<void(int mode, const QString& source)>;

    explicit CaptureInitializer(QObject* parent = nullptr);

    // The analytics mode value of the capture under way ("frozen_region", ...); empty between
    // captures.
    QString captureMode() const { return m_captureMode; }
    QString captureStage() const { return m_captureStage; }
    void setCaptureMode(const QString& mode);
    void clearCaptureState();
    // What a request to start a capture runs; none at construction.
    void setStartHandler(StartHandler handler) { m_startHandler = std::move(handler); }

    // The analytics value of a capture mode ("unknown" for a value no mode has).
    static QString captureModeAnalyticsValue(int mode);

signals:
    void captureModeChanged(QString mode);
    void captureStageChanged(QString stage);

public slots:
    // The mode is an EditorTypes::CaptureMode value, as the interface passes it. Nothing
    // happens while no start handler is set.
    void startCapture(int mode = int(EditorTypes::CaptureMode::Region),
                      const QString& source = AnalyticsEvents::ValSourceHotkey);
    void setCaptureStage(const QString& stage);

private:
    StartHandler m_startHandler;
    QString m_captureMode;
    QString m_captureStage;
};
