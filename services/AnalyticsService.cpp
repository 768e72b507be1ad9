#include "services/AnalyticsService.h"

#include "services/LogAnalyticsService.h"

std::unique_ptr<AnalyticsService> createAnalyticsService()
{
    return std::make_unique<LogAnalyticsService>();
}
