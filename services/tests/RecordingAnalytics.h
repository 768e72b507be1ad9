#pragma once

#include "services/AnalyticsService.h"

#include <QList>
#include <QVariantList>

#include <utility>

// Usage analytics for tests that send nothing and keep every event they are given, in order, for
// the test to read back: from C++ as `recorded` and `count`, from QML as `events` (maps of "name"
// and "properties"). `enabled` is what the service answers when asked whether it is on.
class RecordingAnalytics : public AnalyticsService
{
    Q_OBJECT
    Q_PROPERTY(QVariantList events READ events NOTIFY eventsChanged)

public:
    using AnalyticsService::AnalyticsService;

    QVariantList events() const;
    int count(const QString& name) const;
    Q_INVOKABLE void clear();

    void enable() override {}
    void disable() override {}
    bool isEnabled() const override { return enabled; }
    Q_INVOKABLE void recordEvent(const QString& name, const QVariantMap& properties) override;
    void setUserProperty(const QString&, const QString&) override {}
    void startSession() override {}
    void endSession() override {}
    void openView(const QString&) override {}
    void closeView(const QString&) override {}
    void recordCrash(const QString&, const QString&, bool) override {}

    QList<std::pair<QString, QVariantMap>> recorded;
    bool enabled = true;

signals:
    void eventsChanged();
};
