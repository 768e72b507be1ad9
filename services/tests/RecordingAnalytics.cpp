#include "services/tests/RecordingAnalytics.h"

#include <algorithm>

QVariantList RecordingAnalytics::events() const
{
    QVariantList events;
    events.reserve(recorded.size());
    for (const auto& [name, properties] : recorded)
        events.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("properties"), properties}});
    return events;
}

int RecordingAnalytics::count(const QString& name) const
{
    return int(
        std::count_if(recorded.cbegin(), recorded.cend(), [&](const auto& event) { return event.first == name; }));
}

void RecordingAnalytics::clear()
{
    recorded.clear();
    emit eventsChanged();
}

void RecordingAnalytics::recordEvent(const QString& name, const QVariantMap& properties)
{
    recorded.append({name, properties});
    emit eventsChanged();
}
