/*
 * Keeps recorded events in a public list that tests read directly or through count(), while the
 * session, view, crash and user property calls leave no trace.
 */
#pragma once

#include "services/AnalyticsService.h"

#include <algorithm>

// An analytics service that keeps the events it is given, for tests to read back.
class RecordedEvents : public AnalyticsService
{
public:
    void enable() override {}
    void disable() override {}
    // Stays true even after disable(), so callers that ask first, such as WebsiteLinks::open(), go
    // on to record.
    bool isEnabled() const override { return true; }
    void recordEvent(const QString& name, const QVariantMap& properties) override { events.append({name, properties}); }
    void setUserProperty(const QString&, const QString&) override {}
    void startSession() override {}
    void endSession() override {}
    void openView(const QString&) override {}
    void closeView(const QString&) override {}
    void recordCrash(const QString&, const QString&, bool) override {}
    int count(const QString& name) const
    {
        return int(std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.first == name; }));
    }

    QList<std::pair<QString, QVariantMap>> events;
};
