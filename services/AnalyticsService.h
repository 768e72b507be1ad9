#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

// Usage analytics as the rest of the application sees it: a switch stored under
// "analytics/enabled" (default on), sessions, events, user properties, views and crash reports.
// While the switch is off nothing is recorded or sent. The one implementation is made by
// createAnalyticsService().
//
// Threads: everything runs on the GUI thread except recordCrash, which the crash handlers
// call on whichever thread failed, and isEnabled, which is safe from any thread.
class AnalyticsService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)

public:
    using QObject::QObject;
    ~AnalyticsService() override = default;

    Q_INVOKABLE virtual void enable() = 0;
    Q_INVOKABLE virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
    // Also what QML calls as AnalyticsService.recordEvent(name, properties).
    Q_INVOKABLE virtual void recordEvent(const QString& name, const QVariantMap& properties = {}) = 0;
    Q_INVOKABLE virtual void setUserProperty(const QString& key, const QString& value) = 0;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
    // A screen or window of that name became visible, or closed.
    virtual void openView(const QString& name) = 0;
    virtual void closeView(const QString& name) = 0;
    virtual void recordCrash(const QString& message, const QString& stackTrace, bool fatal) = 0;

signals:
    void enabledChanged();
};

// Never null. The analytics server and the application's key there are the settings
// "analytics/endpoint" and "analytics/appKey" (by default the build's); without both nothing
// is sent.
std::unique_ptr<AnalyticsService> createAnalyticsService();
