#pragma once

#include "services/AnalyticsService.h"

#include <atomic>

// The analytics service of a build without an analytics transport: it keeps the switch in the
// settings file like any analytics service and records events and crash reports in the log
// (category "Analytics") instead of sending them anywhere.
//
// Threads: GUI thread, but for isEnabled and recordCrash (any thread; the flags are atomic).
class LogAnalyticsService : public AnalyticsService
{
    Q_OBJECT

public:
    explicit LogAnalyticsService(QObject* parent = nullptr);

    void enable() override;
    void disable() override;
    bool isEnabled() const override;
    void recordEvent(const QString& name, const QVariantMap& properties) override;
    void setUserProperty(const QString& key, const QString& value) override;
    void startSession() override;
    void endSession() override;
    void recordCrash(const QString& message, const QString& stackTrace, bool fatal) override;

private:
    static constexpr auto kEnabledKey = "analytics/enabled";

    std::atomic<bool> m_enabled;
    std::atomic<bool> m_started = false; // the recorder is started by the first enable()
};
