#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class AnalyticsService;
class SettingsManager;

// Reports one setting of the settings store to analytics as "setting_changed" once the setting
// has been quiet for 500 ms, with its name in snake case and the value it has then: a slider
// dragged through a hundred values gives one event.
//
// GUI thread.
class SettingsChangeTracker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kQuietMs = 500;

    // `propertyName` belongs to the store's meta-object and lives as long as it does.
    SettingsChangeTracker(SettingsManager* settings, AnalyticsService* analytics, const char* propertyName,
                          const QString& settingName, QObject* parent = nullptr);

public slots:
    void onChanged();

private slots:
    void sendEvent();

private:
    SettingsManager* m_settings;
    QPointer<AnalyticsService> m_analytics;
    const char* m_propertyName;
    QString m_settingName;
    QTimer m_timer;
};

// Attaches a tracker to every setting of the store that signals its changes, but those that
// are not the user's to report (the save folder, the colours, the analytics switch itself, the
// hotkey map), and reports each hotkey's change at once. Called once at start-up.
void connectSettingsTracking(SettingsManager* settings, AnalyticsService* analytics);

// The snake-case form of a property name ("uiScale" -> "ui_scale", "exportPNGQuality" ->
// "export_png_quality").
QString settingNameOf(const char* propertyName);
