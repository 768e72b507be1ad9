/*
 * Keeps graphics work on disk between runs, in two separate files under the application's cache
 * folder. One is a pipeline file per name, which a window is set up to load and save; the other is
 * Qt Quick 3D's shader collection, copied from a supplied file when none exists. Failures are only
 * logged, so the caller carries on without the cache.
 */
#include "windows/PipelineCache.h"

#include "core/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

namespace PipelineCache {

QString filePath(const QString& name)
{
    // The name "onboarding" gives pipelines/onboarding.bin under the cache folder.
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
    // On a first run there is nothing to load, so only the save path is set.
    if (QFileInfo::exists(file))
        configuration.setPipelineCacheLoadFile(file);
    // graphicsConfiguration() returned a copy: the paths take effect only once it is set back.
    window->setGraphicsConfiguration(configuration);
}

QString generatedShadersPath()
{
    // Where Qt Quick 3D's renderer keeps its collection.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/q3dshadercache-")
           + QSysInfo::buildAbi() + QStringLiteral("/q3dshadercache.qsbc");
}

void seedGeneratedShaders(const QString& collection)
{
    const QString target = generatedShadersPath();
    // An existing collection is left alone, since the renderer may have added to it.
    if (QFileInfo::exists(target) || !QFileInfo::exists(collection))
        return;
    QFile source(collection);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !source.open(QIODevice::ReadOnly)) {
        LOG_WARN("WindowManager", QStringLiteral("The generated shaders could not be seeded at %1").arg(target));
        return;
    }
    // Written whole or not at all: a half file would be read as the cache.
    QSaveFile file(target);
    // The target appears only at commit(); returning earlier discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(source.readAll()) < 0 || !file.commit()) {
        LOG_WARN("WindowManager",
                 QStringLiteral("The generated shaders could not be seeded at %1: %2").arg(target, file.errorString()));
        return;
    }
    LOG_DEBUG("WindowManager", QStringLiteral("Seeded the generated shaders at %1").arg(target));
}

} // namespace PipelineCache
