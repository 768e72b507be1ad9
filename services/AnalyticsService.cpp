#include "services/AnalyticsService.h"

#include "services/CountlyAnalyticsService.h"

#include <QSettings>

std::unique_ptr<AnalyticsService> createAnalyticsService()
{
    const QSettings settings;
    const QString serverUrl =
        settings.value(QStringLiteral("analytics/endpoint"), QStringLiteral(QUILLORA_ANALYTICS_ENDPOINT)).toString();
    const QString appKey =
        settings.value(QStringLiteral("analytics/appKey"), QStringLiteral(QUILLORA_ANALYTICS_APP_KEY)).toString();
    return std::make_unique<CountlyAnalyticsService>(appKey, serverUrl, CountlyAnalyticsService::defaultQueueFile());
}
