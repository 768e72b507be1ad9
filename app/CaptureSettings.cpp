#include "app/CaptureSettings.h"

#include <cmath>

#include "core/SettingsManager.h"
#include "document/DocumentManager.h"

namespace CaptureSettings {

CaptureModel::Options modelOptions(const SettingsManager& settings)
{
    CaptureModel::Options options;
    options.storage.format = settings.captureStorageFormat();
    options.storage.quality = settings.captureStorageQuality();
    options.storage.originalResolution = settings.captureOriginalResolution();
    // The stored setting is not clamped on reading.
    const double stored = settings.rollingWindowDuration();
    const double seconds =
        std::isfinite(stored) ? qBound(settings.minRollingWindowDuration(), stored, settings.maxRollingWindowDuration())
                              : 1.0;
    options.rollingWindowMs = qRound(seconds * 1000.0);
    options.capture.includeCaptureUi = settings.includeCaptureUi();
    options.capture.includeWindowShadows = settings.includeWindowShadows();
    return options;
}

void follow(SettingsManager* settings, DocumentManager* documents)
{
    const auto update = [settings, documents] { documents->setCaptureOptions(modelOptions(*settings)); };
    update();
    for (auto changed :
         {&SettingsManager::captureStorageFormatChanged, &SettingsManager::captureStorageQualityChanged,
          &SettingsManager::captureOriginalResolutionChanged, &SettingsManager::rollingWindowDurationChanged,
          &SettingsManager::includeCaptureUiChanged, &SettingsManager::includeWindowShadowsChanged})
        QObject::connect(settings, changed, documents, update);
}

} // namespace CaptureSettings
