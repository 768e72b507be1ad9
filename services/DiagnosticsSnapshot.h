#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a diagnostics report says about the running copy of the application, gathered afresh by
// DiagnosticsService::collect() for each report and turned into text by DiagnosticsReport. It
// holds nothing the user made: no capture, no recognised text, no clipboard and no code
// history; the save folder is held with the home folder written "~".
struct DiagnosticsSnapshot
{
    struct Screen
    {
        QString name;
        int width = 0; // logical pixels
        int height = 0;
        double devicePixelRatio = 1.0;
        double refreshRate = 0.0; // hertz
        bool primary = false;
    };

    QString appName = QStringLiteral("quillora");
    QString version;
    QString build;
    QString buildDate;
    bool prerelease = false;
    QString updateChannel;
    QString runningChannel;
    bool autoCheckUpdates = false;
    QString qtVersion;
    QString qtBuildVersion;

    QString os;
    QString kernel;
    QString cpuArchitecture;
    QString buildCpuArchitecture;
    QString locale;
    QString machineId;

    QString graphicsApi; // empty until a window's graphics have been queried
    QString graphicsDevice;
    int maxTextureSize = 0;

    QList<Screen> screens;

    bool needsPermissions = false;
    bool screenRecordingGranted = false;
    bool accessibilityGranted = false;

    double uiScale = 1.0;
    QString themeMode;
    bool performanceMode = false;
    bool experimentalFeatures = false;
    bool includeWindowShadows = false;
    bool startWithSystem = false;
    QString afterCaptureMode;
    QString saveDirectory;
    QString logLevel;
    QStringList hotkeys; // "id=sequence", ordered by id
};
