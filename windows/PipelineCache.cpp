#include "windows/PipelineCache.h"

#include "core/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QStandardPaths>

namespace PipelineCache {

QString filePath(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pipelines/") + name
         + QStringLiteral(".bin");
}

void keepBetweenRuns(QQuickWindow* window, const QString& name)
{
    if (!window)
        return;
    const QString file = filePath(name);
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        LOG_WARN("WindowManager", QStringLiteral("No pipeline cache folder at %1").arg(QFileInfo(file).absolutePath()));
        return;
    }
    QQuickGraphicsConfiguration configuration = window->graphicsConfiguration();
    configuration.setPipelineCacheSaveFile(file);
    if (QFileInfo::exists(file))
        configuration.setPipelineCacheLoadFile(file);
    window->setGraphicsConfiguration(configuration);
}

} // namespace PipelineCache
