/*
 * Resolves an asset through a chain of sources, and the first one that yields bytes decides the
 * result. A hosted address is tried first, then a plain file name resolved against the base URL,
 * then, for fonts, the fallback font file. The first two go through fetch, which reports any
 * failure as an empty array, so the chain simply moves on. The fallback path is one mutex-guarded
 * setting shared by all loaders, since files may be parsed on one thread while the path is set on
 * another.
 */
#include "rive/qt/RiveQtAssetLoader.h"

#include "rive/qt/RiveFetch.h"

#include <QFile>
#include <QMutex>

Q_LOGGING_CATEGORY(lcRiveAssetLoader, "rive.assetloader")

namespace {

struct FallbackFont
{
    QMutex lock;
    // Tells a path that was set, even an empty one, from one never set; only the latter lets the
    // default fonts be searched.
    bool overridden = false;
    QString path;
};

FallbackFont& fallbackFont()
{
    // A function-local static is built at the first call, and C++ makes that initialization
    // thread-safe, so the mutex exists before anyone locks it.
    static FallbackFont setting;
    return setting;
}

// Fonts a Debian desktop has, tried in order when no fallback was set.
const char* const kDefaultFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};

bool decodeFetched(rive::FileAsset& asset, const QByteArray& bytes, rive::Factory* factory)
{
    return asset.decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), factory);
}

} // namespace

bool RiveQtAssetLoader::loadContents(rive::FileAsset& asset, const uint8_t*, size_t size, rive::Factory* factory)
{
    // Only assets without bytes in the file are looked up here.
    if (size > 0)
        return false;
    const QString name = QString::fromStdString(asset.name);
    if (!asset.cdnUuid.empty()) {
        const QUrl url(QString::fromStdString(asset.cdnBaseUrl) + QLatin1Char('/')
                           + QString::fromStdString(asset.cdnUuid),
                       QUrl::TolerantMode);
        qCInfo(lcRiveAssetLoader) << "fetch hosted:" << name << "->" << url.toString();
        const QByteArray bytes = fetch(url);
        // Once bytes arrive, the decoder's answer is final: bytes that fail to decode return false
        // without trying the next source.
        if (!bytes.isEmpty())
            return decodeFetched(asset, bytes, factory);
    }
    // A referenced asset lies beside the file: a name that would lead elsewhere (a folder, a
    // parent, another scheme) comes from the file itself and is not followed.
    const bool plainName = !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
                           && !name.contains(QLatin1Char(':')) && name != QLatin1String("..");
    if (m_baseUrl.isValid() && !plainName)
        qCWarning(lcRiveAssetLoader) << "referenced asset name leads outside the file's folder; not read:" << name;
    if (m_baseUrl.isValid() && plainName) {
        const QString relative = name + QLatin1Char('.') + QString::fromStdString(asset.fileExtension());
        const QUrl url = m_baseUrl.resolved(QUrl(relative));
        qCInfo(lcRiveAssetLoader) << "fetch referenced:" << relative << "->" << url.toString();
        const QByteArray bytes = fetch(url);
        if (!bytes.isEmpty())
            return decodeFetched(asset, bytes, factory);
    }
    // A font the file's own means cannot give comes from the fallback font file.
    if (asset.isFont()) {
        const QString setting = fallbackFontPath();
        if (!setting.isEmpty()) {
            // QFile knows resources by a leading colon, so qrc:/fonts/a.ttf loses its first four
            // characters and becomes :/fonts/a.ttf.
            const QString path =
                setting.startsWith(QLatin1String("qrc:/")) ? QLatin1Char(':') + setting.mid(4) : setting;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                if (!bytes.isEmpty()) {
                    qCInfo(lcRiveAssetLoader) << "font fallback:" << name << "->" << path;
                    return decodeFetched(asset, bytes, factory);
                }
            } else {
                qCInfo(lcRiveAssetLoader) << "font fallback open failed:" << path << file.errorString();
            }
        }
    }
    qCInfo(lcRiveAssetLoader) << "no resolution for asset:" << name;
    return false;
}

QByteArray RiveQtAssetLoader::fetch(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QByteArray body;
        QString reason;
        if (!rive_fetch::httpGet(url, &body, &reason)) {
            qCInfo(lcRiveAssetLoader) << "fetch failed:" << url.toString() << reason;
            return QByteArray();
        }
        return body;
    }
    QString path;
    // The path is fully decoded because QFile expects literal characters: qrc:/my%20font.ttf is
    // opened as :/my font.ttf. Schemes other than the ones handled here give an empty result
    // without a log line.
    if (scheme == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    else if (url.isLocalFile())
        path = url.toLocalFile();
    else
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcRiveAssetLoader) << "local fetch failed:" << path << file.errorString();
        return QByteArray();
    }
    return file.readAll();
}

void RiveQtAssetLoader::setFallbackFontPath(const QString& path)
{
    FallbackFont& setting = fallbackFont();
    QMutexLocker locker(&setting.lock);
    setting.overridden = true;
    setting.path = path;
}

QString RiveQtAssetLoader::fallbackFontPath()
{
    FallbackFont& setting = fallbackFont();
    QMutexLocker locker(&setting.lock);
    if (setting.overridden)
        return setting.path;
    // The search is repeated on each call while no path is set, so a font installed later is still
    // found.
    for (const char* candidate : kDefaultFallbackFonts)
        if (QFile::exists(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    return QString();
}
