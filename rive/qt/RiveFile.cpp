/*
 * Reads .riv data from the network, a Qt resource or a local file and turns it into shared
 * RiveFile objects. The steps are separate: readBytes fetches the data, and fromBytes parses it or
 * returns the file this thread already holds for the same factory and URL. A parsed file then
 * makes artboards and view-model instances by name. Those methods and the name lists hold m_lock
 * while they use the runtime file.
 */
#include "rive/qt/RiveFile.h"

#include "rive/qt/RiveArtboard.h"
#include "rive/qt/RiveFetch.h"
#include "rive/qt/RiveQtAssetLoader.h"
#include "rive/runtime/ArtboardInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

Q_LOGGING_CATEGORY(lcRiveFile, "rive.file")

namespace {

// The factory is part of the key because the import is done with it, so files are not shared
// between factories.
struct CacheKey
{
    rive::Factory* factory;
    QUrl url;
    bool operator==(const CacheKey& other) const { return factory == other.factory && url == other.url; }
};

size_t qHash(const CacheKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.factory, key.url);
}

// Files parsed on this thread, by factory and URL; entries die with their files.
QHash<CacheKey, std::weak_ptr<RiveFile>>& threadCache()
{
    // Each thread has its own cache, so it needs no lock, and a file parsed on one thread is not
    // found from another.
    thread_local QHash<CacheKey, std::weak_ptr<RiveFile>> cache;
    return cache;
}

} // namespace

RiveFile::RiveFile(std::unique_ptr<rive::File> file, rive::rcp<RiveQtAssetLoader> loader)
    : m_file(std::move(file))
    , m_loader(std::move(loader))
{
}

RiveFile::~RiveFile() = default;

// An empty result alone does not prove failure: an empty file gives one too and leaves error
// untouched.
QByteArray RiveFile::readBytes(const QUrl& url, QString* error)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QByteArray body;
        QString reason;
        if (!rive_fetch::httpGet(url, &body, &reason)) {
            if (error)
                *error = QStringLiteral("Network fetch %1 failed: %2").arg(url.toString(), reason);
            return QByteArray();
        }
        return body;
    }
    // QFile opens resources by a path with a leading colon, so qrc:/ui/cat.riv becomes
    // :/ui/cat.riv. A URL without a scheme passes only if its path already has that form.
    QString path;
    if (scheme == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    else if (url.isLocalFile())
        path = url.toLocalFile();
    else if (scheme.isEmpty() && url.path(QUrl::FullyDecoded).startsWith(QLatin1Char(':')))
        path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Unsupported URL scheme: %1").arg(scheme);
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Failed to open %1: %2").arg(path, file.errorString());
        return QByteArray();
    }
    return file.readAll();
}

QUrl RiveFile::assetBaseUrl(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("qrc"))
        return url.adjusted(QUrl::RemoveFilename);
    // The trailing slash matters: /data/ui/cat.riv gives /data/ui/, and without the slash,
    // resolving a relative name would replace ui.
    if (url.isLocalFile())
        return QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath() + QLatin1Char('/'));
    return QUrl();
}

std::shared_ptr<RiveFile> RiveFile::fromBytes(const QUrl& url, const QByteArray& bytes, rive::Factory* factory,
                                              QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::shared_ptr<RiveFile>();
    };
    if (url.isEmpty())
        return fail(QStringLiteral("RiveFile::fromBytes: empty URL"));
    if (!factory)
        return fail(QStringLiteral("RiveFile::fromBytes: null factory"));
    if (bytes.isEmpty())
        return fail(QStringLiteral("RiveFile::fromBytes: empty .riv data"));

    auto& cache = threadCache();
    const CacheKey key{factory, url};
    // A live file is returned without parsing bytes, so new contents at the same URL count only
    // after the old file's last owner has let go. The expired entry is then removed and the data
    // parsed afresh.
    if (auto it = cache.find(key); it != cache.end()) {
        if (std::shared_ptr<RiveFile> alive = it->lock())
            return alive;
        cache.erase(it);
    }

    auto loader = std::make_shared<RiveQtAssetLoader>(assetBaseUrl(url));
    rive::ImportResult result = rive::ImportResult::malformed;
    std::unique_ptr<rive::File> file = rive::File::import(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                          size_t(bytes.size()), factory, &result, loader.get());
    // Tested first so that a version mismatch gets its own message. A failed import is not cached,
    // so a later call parses again.
    if (result == rive::ImportResult::unsupportedVersion)
        return fail(QStringLiteral("Unsupported .riv version"));
    if (result != rive::ImportResult::success || !file)
        return fail(QStringLiteral("Malformed .riv file"));
    // The import was given only a raw pointer to the loader; moving its owner into the RiveFile
    // keeps it alive with the file.
    auto parsed = std::make_shared<RiveFile>(std::move(file), std::move(loader));
    cache.insert(key, parsed);
    return parsed;
}

QStringList RiveFile::artboardNames() const
{
    QMutexLocker locker(&m_lock);
    QStringList names;
    for (size_t i = 0; m_file && i < m_file->artboardCount(); ++i)
        names << QString::fromStdString(m_file->artboardNameAt(i));
    return names;
}

std::unique_ptr<RiveArtboard> RiveFile::createArtboard(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    if (!m_file)
        return nullptr;
    std::unique_ptr<rive::ArtboardInstance> instance =
        name.isEmpty() ? m_file->artboardDefault() : m_file->artboardNamed(name.toStdString());
    if (!instance)
        return nullptr;
    // An empty name asked for the default artboard, so the wrapper is labelled with the name at
    // index 0; otherwise it keeps the requested name.
    const QString wrapperName = name.isEmpty() ? QString::fromStdString(m_file->artboardNameAt(0)) : name;
    return std::make_unique<RiveArtboard>(std::move(instance), wrapperName, nullptr);
}

QStringList RiveFile::viewModelNames() const
{
    QMutexLocker locker(&m_lock);
    QStringList names;
    // Null entries are skipped, so a position in the result need not equal the view model's index.
    for (size_t i = 0; m_file && i < m_file->viewModelCount(); ++i)
        if (const rive::ViewModel* vm = m_file->viewModel(i))
            names << QString::fromStdString(vm->name);
    return names;
}

rive::rcp<rive::ViewModelInstance> RiveFile::createViewModelInstance(rive::ArtboardInstance* artboard,
                                                                     const QString& viewModelName,
                                                                     const QString& instanceName) const
{
    QMutexLocker locker(&m_lock);
    if (!m_file)
        return nullptr;
    // instanceName counts only together with a view model name. Without one the artboard's default
    // is made, and a null artboard gives null.
    if (!viewModelName.isEmpty()) {
        if (!instanceName.isEmpty())
            return m_file->createViewModelInstance(viewModelName.toStdString(), instanceName.toStdString());
        return m_file->createViewModelInstance(viewModelName.toStdString());
    }
    return artboard ? m_file->createDefaultViewModelInstance(artboard) : nullptr;
}
