#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Local copies of files the interface loads from the web (the onboarding's animated loops), so
// that they play from disk and are there at once in later runs. fetch() answers with the copy's
// file URL when there is one and otherwise downloads the file in the background; a copy found
// on disk is revalidated once per run (If-None-Match, If-Modified-Since), and a new or changed
// copy is announced with fetched(). Only https addresses are downloaded: a plain http address
// is refused with a warning and failed().
//
// Copies live in "<cache location>/remote": for each URL a side file "<key>.json" (key: the
// SHA-1 of the fully encoded URL) naming the copy "<key>-<SHA-1 of the bytes>.<extension>".
// Nothing is evicted but the copy a newer download replaces; a failure never removes a usable
// copy. A download is bounded: at most kMaxBytes, kStallTimeoutMs without progress and
// kTotalTimeoutMs in all.
//
// GUI thread only; files are read and written synchronously (side files are small, copies at
// most kMaxBytes).
class RemoteFileCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
    static constexpr int kStallTimeoutMs = 60000;
    static constexpr int kTotalTimeoutMs = 300000;
    static constexpr int kMaxRedirects = 5;

    // A side file as read: filePath empty means no usable copy.
    struct Entry
    {
        QString filePath;
        QString etag;
        QString lastModified;

        bool usable() const { return !filePath.isEmpty(); }
    };

    explicit RemoteFileCache(QObject* parent = nullptr);

    // The copy's file URL, or an empty text when there is none yet (then wait for fetched()
    // with the same URL text). An address of another scheme than http(s) is not cached and
    // comes back as it is; an invalid one gives an empty text.
    Q_INVOKABLE QString fetch(const QUrl& url);

    QString folder() const { return m_folder; }

signals:
    // A new or changed copy is stored; `url` is the requested URL as text.
    void fetched(const QString& url, const QString& localUrl);
    // A URL without a usable copy could not be downloaded or stored.
    void failed(const QString& url);

private:
    QString keyFor(const QUrl& url) const;
    QString metaPathFor(const QUrl& url) const;
    Entry readEntry(const QUrl& url) const;
    bool writeEntry(const QUrl& url, const Entry& entry) const;
    void start(const QUrl& url, const Entry& entry);
    void onFinished(QNetworkReply* reply, const QUrl& url, const Entry& oldEntry);
    void fail(const QUrl& url, const Entry& oldEntry, const QString& message);

    QNetworkAccessManager* m_network;
    QString m_folder;
    QSet<QUrl> m_inFlight;
    QSet<QUrl> m_revalidated;
};
