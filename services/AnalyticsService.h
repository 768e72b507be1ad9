#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

// Usage analytics as the rest of the application sees it: a switch stored under
// "analytics/enabled", sessions, events, user properties and crash reports. The one
// implementation is made by createAnalyticsService().
//
// Threads: everything runs on the GUI thread except recordCrash, which the crash handlers
// call on whichever thread failed, and isEnabled, which is safe from any thread.
class AnalyticsService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AnalyticsService() override = default;

    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
    // Also what QML calls as AnalyticsService.recordEvent(name, properties).
    Q_INVOKABLE virtual void recordEvent(const QString& name, const QVariantMap& properties = {}) = 0;
    virtual void setUserProperty(const QString& key, const QString& value) = 0;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
    virtual void recordCrash(const QString& message, const QString& stackTrace, bool fatal) = 0;
};

// Never null.
std::unique_ptr<AnalyticsService> createAnalyticsService();
