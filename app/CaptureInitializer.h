#pragma once

#include "core/AnalyticsEvents.h"
#include "core/EditorTypes.h"

#include <QObject>
#include <QString>

#include <optional>

// The one object through which the interface and the global hotkeys ask for a capture
// (captureRequested, which the application object hands to the capture routine), and which
// carries the mode and analytics stage of the capture under way. QML reaches it as
// "captureInitializer". GUI thread.
class CaptureInitializer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString captureStage READ captureStage WRITE setCaptureStage NOTIFY captureStageChanged)

public:
    using Mode = EditorTypes::CaptureMode;

    explicit CaptureInitializer(QObject* parent = nullptr);

    // The mode of the capture under way; empty between captures.
    std::optional<Mode> captureMode() const { return m_captureMode; }
    // Its analytics value; empty between captures.
    QString captureModeAnalyticsValue() const;
    QString captureStage() const { return m_captureStage; }
    void setCaptureMode(Mode mode);
    void clearCaptureState();

    // The analytics value of a capture mode ("unknown" for a value no mode has).
    static QString captureModeAnalyticsValue(Mode mode);

signals:
    void captureRequested(EditorTypes::CaptureMode mode, const QString& source);
    void captureStageChanged(QString stage);

public slots:
    void startCapture(EditorTypes::CaptureMode mode, const QString& source = AnalyticsEvents::ValSourceHotkey);
    void setCaptureStage(const QString& stage);

private slots:
    // The interface's requests, whose mode arrives as the enumeration's number.
    void startCaptureFromInterface(int mode, const QString& source);

private:
    std::optional<Mode> m_captureMode;
    QString m_captureStage;
};
