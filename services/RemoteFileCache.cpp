/*
 * Keeps downloaded files on disk and answers from there while requests run on the event loop.
 * fetch() reads the URL's side file, passes the entry to start() when a request is due, and
 * returns at once with the copy it found. start() sends the request, and onFinished() keeps the
 * old copy or stores a new one; failures there go through fail(). Two URL sets steer this:
 * m_inFlight prevents a parallel request for the same URL, m_revalidated ends the checks of a
 * usable copy for this run.
 */
#include "services/RemoteFileCache.h"

#include "core/Logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Set on a reply just before it is aborted. An abort also ends in finished(), so onFinished()
// reads these marks first to tell the two limits from an ordinary network error.
const char* const kTooLargeProperty = "remoteFileCacheTooLarge";
const char* const kTimedOutProperty = "remoteFileCacheTimedOut";

QString sha1Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The copy's extension: the path's suffix when it is 1 to 8 letters or digits, else "bin".
QString extensionFor(const QUrl& url)
{
    // The path leaves out the query, so "/a/loop.GIF?v=2" gives "gif".
    const QString suffix = QFileInfo(url.path(QUrl::FullyDecoded)).suffix().toLower();
    if (suffix.isEmpty() || suffix.size() > 8)
        return QStringLiteral("bin");
    for (const QChar c : suffix) {
        if (!c.isLetterOrNumber())
            return QStringLiteral("bin");
    }
    return suffix;
}

// A side file names its copy inside the cache folder; a damaged one that names anything else
// (another folder, a parent) is not followed, so that replacing its copy deletes nothing
// outside the folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString localUrlOf(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

RemoteFileCache::RemoteFileCache(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/remote"))
{
    if (!QDir().mkpath(m_folder))
        LOG_WARN("RemoteFileCache", QStringLiteral("Could not create the cache folder %1").arg(m_folder));
}

QString RemoteFileCache::fetch(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        // Plain http could be read or changed on the way; only https downloads are stored.
        LOG_WARN("RemoteFileCache",
                 QStringLiteral("%1: not fetched, only https addresses are downloaded").arg(url.toString()));
        // Emitted from the event loop, so the caller has its empty answer before failed() arrives.
        QTimer::singleShot(0, this, [this, text = url.toString()] { emit failed(text); });
        return QString();
    }
    if (scheme != QLatin1String("https"))
        return url.toString();

    const Entry entry = readEntry(url);
    // Without a usable copy, a call may try again once the last request has ended. With one, a
    // single request per run is made, even if it fails. A copy deleted from disk in the meantime
    // counts as none and is downloaded again.
    if (!m_inFlight.contains(url) && (!entry.usable() || !m_revalidated.contains(url)))
        start(url, entry);
    return entry.usable() ? localUrlOf(entry.filePath) : QString();
}

QString RemoteFileCache::keyFor(const QUrl& url) const
{
    return sha1Hex(url.toEncoded(QUrl::FullyEncoded));
}

QString RemoteFileCache::metaPathFor(const QUrl& url) const
{
    return m_folder + QLatin1Char('/') + keyFor(url) + QStringLiteral(".json");
}

RemoteFileCache::Entry RemoteFileCache::readEntry(const QUrl& url) const
{
    QFile file(metaPathFor(url));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const QString name = object.value(QLatin1String("file")).toString();
    if (!isPlainFileName(name))
        return {};
    const QFileInfo copy(m_folder + QLatin1Char('/') + name);
    // An empty or vanished copy must not count as usable: start() would send its validators, and a
    // 304 answer brings no body to replace it.
    if (!copy.isFile() || copy.size() == 0)
        return {};
    return {copy.filePath(), object.value(QLatin1String("etag")).toString(),
            object.value(QLatin1String("lastModified")).toString()};
}

bool RemoteFileCache::writeEntry(const QUrl& url, const Entry& entry) const
{
    const QJsonObject object{{QStringLiteral("url"), url.toString()},
                             {QStringLiteral("file"), QFileInfo(entry.filePath).fileName()},
                             {QStringLiteral("etag"), entry.etag},
                             {QStringLiteral("lastModified"), entry.lastModified}};
    // QSaveFile replaces the side file only on commit(), so a write that breaks off leaves the
    // previous one in place.
    QSaveFile file(metaPathFor(url));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 written = file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return written > 0 && file.commit();
}

void RemoteFileCache::start(const QUrl& url, const Entry& entry)
{
    m_inFlight.insert(url);
    m_revalidated.insert(url);

    QNetworkRequest request(url);
    request.setTransferTimeout(kStallTimeoutMs);
    // An https address may move to another https address, never to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    if (entry.usable()) {
        if (!entry.etag.isEmpty())
            request.setRawHeader("If-None-Match", entry.etag.toLatin1());
        if (!entry.lastModified.isEmpty())
            request.setRawHeader("If-Modified-Since", entry.lastModified.toLatin1());
    }

    QNetworkReply* reply = m_network->get(request);
    // The body is held in memory until it is stored: a larger one is cut off as it arrives.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown, hence the larger of the two: a declared 40
        // MiB exceeds the 32 MiB bound at the first progress signal.
        const qint64 size = qMax(received, total);
        if (size > kMaxBytes && !reply->property(kTooLargeProperty).isValid()) {
            // The property is set before abort(), which can emit finished() at once and so run
            // onFinished() inside this call.
            reply->setProperty(kTooLargeProperty, size);
            reply->abort();
        }
    });
    // A server that keeps trickling bytes is not waited for beyond the total bound.
    QTimer::singleShot(kTotalTimeoutMs, reply, [reply] {
        if (reply->isRunning()) {
            reply->setProperty(kTimedOutProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, entry] { onFinished(reply, url, entry); });
}

void RemoteFileCache::onFinished(QNetworkReply* reply, const QUrl& url, const Entry& oldEntry)
{
    reply->deleteLater();
    // Cleared before any signal is emitted, so a listener that calls fetch() again from failed()
    // can start a new request.
    m_inFlight.remove(url);
    const QString urlText = url.toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (const QVariant tooLarge = reply->property(kTooLargeProperty); tooLarge.isValid()) {
        fail(url, oldEntry, QStringLiteral("%1: %2 bytes, not cached").arg(urlText).arg(tooLarge.toLongLong()));
        return;
    }
    if (reply->property(kTimedOutProperty).isValid()) {
        fail(url, oldEntry,
             QStringLiteral("%1: not finished within %2 s, not cached").arg(urlText).arg(kTotalTimeoutMs / 1000));
        return;
    }
    // Unchanged on the server: copy and side file stay as they are, and no signal follows because
    // fetch() has already returned the copy's address.
    if (status == 304 && oldEntry.usable())
        return;
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        fail(url, oldEntry, QStringLiteral("%1: %2 (HTTP %3)").arg(urlText, reply->errorString()).arg(status));
        return;
    }

    const QByteArray body = reply->readAll();
    // An empty body would become a copy that readEntry() rejects. The size is checked again on the
    // bytes actually read.
    if (body.isEmpty() || body.size() > kMaxBytes) {
        fail(url, oldEntry, QStringLiteral("%1: %2 bytes, not cached").arg(urlText).arg(body.size()));
        return;
    }

    // The body's hash is part of the name, so changed content gets a new path and address instead
    // of overwriting the old copy.
    const Entry newEntry{m_folder + QLatin1Char('/') + keyFor(url) + QLatin1Char('-') + sha1Hex(body) + QLatin1Char('.')
                             + extensionFor(url),
                         QString::fromLatin1(reply->rawHeader("ETag")),
                         QString::fromLatin1(reply->rawHeader("Last-Modified"))};

    // Same bytes under the same name: only changed validators are written, without fetched(). If
    // that write fails, the old side file still names the right copy.
    if (oldEntry.usable() && oldEntry.filePath == newEntry.filePath) {
        if (oldEntry.etag != newEntry.etag || oldEntry.lastModified != newEntry.lastModified)
            writeEntry(url, newEntry);
        return;
    }

    // The order matters: first the copy, then the side file, and the old copy is removed last. If
    // the process stops in between, an existing side file still names a copy that is on disk.
    QSaveFile copy(newEntry.filePath);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(body) != body.size() || !copy.commit()) {
        fail(url, oldEntry,
             QStringLiteral("%1: could not write %2: %3").arg(urlText, newEntry.filePath, copy.errorString()));
        return;
    }
    if (!writeEntry(url, newEntry)) {
        // No side file names the new copy, so readEntry() would not find it. The old entry is
        // untouched and stays in use.
        QFile::remove(newEntry.filePath);
        fail(url, oldEntry, QStringLiteral("%1: could not write the cache entry").arg(urlText));
        return;
    }
    if (oldEntry.usable())
        QFile::remove(oldEntry.filePath);
    emit fetched(urlText, localUrlOf(newEntry.filePath));
}

// Every failure is logged once; only a caller without a copy is told, so that one showing a
// copy never drops it.
void RemoteFileCache::fail(const QUrl& url, const Entry& oldEntry, const QString& message)
{
    LOG_WARN("RemoteFileCache", message);
    if (!oldEntry.usable())
        emit failed(url.toString());
}
