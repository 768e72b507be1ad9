#pragma once

#include "services/AppUpdater.h"
#include "services/UpdateFeed.h"

#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class UpdatePrompt;

// The updater over the build server's update feed (UpdateFeed.h). A check reads the feed over
// https, takes the newest release above the running version (a scheduled check passes over a
// version the user skipped, a check the user asked for does not), downloads its package and
// verifies the package's Ed25519 signature with the public key it was given; only a verified
// package is offered, in the prompt (UpdatePrompt), which says where the download lies.
// Installing is the package manager's work: "Install" hands the package to the desktop's
// installer for its type and asks the application to quit.
//
// Outside input is bounded: the feed to UpdateFeed::kMaximumFeedBytes, a package to
// UpdateFeed::kMaximumEnclosureBytes and to the length the feed declares, each transfer to an
// idle time and a total time; redirects never leave https. The process's default TLS
// configuration decides which authorities are trusted (see CertificateAuthorities).
//
// Stored: the skipped version ("updates/skippedVersion") and the last scheduled check
// ("updates/lastCheckTime"), in the application's settings. GUI thread.
class FeedUpdater : public AppUpdater
{
    Q_OBJECT

public:
    struct Timing
    {
        int firstCheckDelayMs = 10000; // after start-up, when a scheduled check is due
        qint64 checkIntervalMs = 24LL * 60 * 60 * 1000;
        int idleTimeoutMs = 30000;
        int feedDeadlineMs = 60000;
        int downloadDeadlineMs = 30 * 60 * 1000;
    };

    FeedUpdater(const QString& feedUrl, const QByteArray& publicKeyBase64, QObject* parent = nullptr);
    FeedUpdater(const QString& feedUrl, const QByteArray& publicKeyBase64, const QString& currentVersion,
                const QString& downloadFolder, const Timing& timing, QObject* parent = nullptr);
    ~FeedUpdater() override;

    UpdatePrompt* prompt() const { return m_prompt; }

    bool canCheckForUpdates() const override;
    void checkForUpdates() override;
    void setAutomaticChecksEnabled(bool enabled) override;

private:
    enum class Stage { Idle, ReadingFeed, Downloading, Offering };

    void scheduleNextCheck();
    void startCheck(bool userInitiated);
    void onFeedRead(const QByteArray& bytes, const QString& error);
    void download(const UpdateFeed::Item& item);
    void onDownloaded(const UpdateFeed::Item& item, const QByteArray& bytes, const QString& error);
    void offer(const UpdateFeed::Item& item, const QString& path);
    void onChoice(int choice, const QString& version);
    void fail(const QString& logLine, const QString& userMessage);
    void setStage(Stage stage);
    QString packagePathFor(const UpdateFeed::Item& item) const;
    // One bounded transfer; `done` gets the bytes or the error.
    void fetch(const QUrl& url, qint64 maximumBytes, int deadlineMs,
               std::function<void(const QByteArray&, const QString&)> done);

    const QUrl m_feedUrl;
    const QByteArray m_publicKey;
    const QString m_currentVersion;
    const QString m_downloadFolder;
    const Timing m_timing;
    QNetworkAccessManager* m_network;
    UpdatePrompt* m_prompt;
    QTimer m_schedule;
    QPointer<QNetworkReply> m_reply;
    Stage m_stage = Stage::Idle;
    bool m_userInitiated = false;
    bool m_automaticChecks = false;
    UpdateFeed::Item m_offered;
};
