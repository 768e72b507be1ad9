#pragma once

#include "services/DiagnosticsSnapshot.h"

#include <QObject>
#include <QString>
#include <QUrl>

class CrossPlatformManager;
class SettingsManager;

// Answers support questions about the running copy: which build, on which system, graphics and
// screens, whether the permissions are granted and how the user has set it up. Every call
// gathers a fresh DiagnosticsSnapshot (nothing is cached) and renders it with
// DiagnosticsReport: the report, on the clipboard, or a new post on the support site's bug or
// feature board with the summary attached. The settings window's Help tab is its user.
//
// The settings store and the platform facade are not owned and may be null: their fields then
// keep the snapshot's initial values. The running channel is the update channel the build was
// started on; the stored one may change while it runs, and the report shows both.
//
// GUI thread only (it reads the screens and the clipboard).
class DiagnosticsService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString docsUrl READ docsUrl CONSTANT)
    Q_PROPERTY(QString roadmapUrl READ roadmapUrl CONSTANT)

public:
    static const QString kBugReportBoard;
    static const QString kFeatureRequestBoard;

    DiagnosticsService(SettingsManager* settings, CrossPlatformManager* platform, const QString& runningChannel,
                       QObject* parent = nullptr);

    DiagnosticsSnapshot collect() const;

    Q_INVOKABLE QString report() const;
    Q_INVOKABLE QUrl reportBugUrl() const;
    Q_INVOKABLE QUrl requestFeatureUrl() const;
    Q_INVOKABLE void copyReportToClipboard() const;

    QString docsUrl() const;
    QString roadmapUrl() const;

private:
    SettingsManager* m_settings;
    CrossPlatformManager* m_platform;
    QString m_runningChannel;
};
