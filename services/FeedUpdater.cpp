#include "services/FeedUpdater.h"

#include "core/BuildInfo.h"
#include "core/Logger.h"
#include "services/ReleaseNotes.h"
#include "services/ReleaseVersion.h"
#include "services/UpdatePrompt.h"
#include "services/UpdateSignature.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kSkippedVersionKey = QStringLiteral("updates/skippedVersion");
const QString kLastCheckKey = QStringLiteral("updates/lastCheckTime");

QString defaultDownloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
}

} // namespace

FeedUpdater::FeedUpdater(const QString& feedUrl, const QByteArray& publicKeyBase64, QObject* parent)
    : FeedUpdater(feedUrl, publicKeyBase64, BuildInfo::version(), defaultDownloadFolder(), Timing(), parent)
{
}

FeedUpdater::FeedUpdater(const QString& feedUrl, const QByteArray& publicKeyBase64, const QString& currentVersion,
                         const QString& downloadFolder, const Timing& timing, QObject* parent)
    : AppUpdater(parent)
    , m_feedUrl(feedUrl, QUrl::StrictMode)
    , m_publicKey(publicKeyBase64.trimmed())
    , m_currentVersion(currentVersion)
    , m_downloadFolder(downloadFolder)
    , m_timing(timing)
    , m_network(new QNetworkAccessManager(this))
    , m_prompt(new UpdatePrompt(currentVersion, this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, [this] { startCheck(false); });
    connect(m_prompt, &UpdatePrompt::choiceMade, this,
            [this](UpdatePrompt::Choice choice, const QString& version) { onChoice(choice, version); });
    LOG_INFO("Updater", QStringLiteral("Feed URL: %1").arg(m_feedUrl.toString()));
    // The current state reaches whoever connects right after construction.
    QTimer::singleShot(0, this, [this] { emit canCheckForUpdatesChanged(canCheckForUpdates()); });
}

// A transfer still running ends without reporting to an updater that is going away.
FeedUpdater::~FeedUpdater()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool FeedUpdater::canCheckForUpdates() const
{
    return m_stage == Stage::Idle;
}

void FeedUpdater::checkForUpdates()
{
    if (m_stage == Stage::Offering) {
        emit m_prompt->changed(); // the offer's window comes forward again
        return;
    }
    startCheck(true);
}

void FeedUpdater::setAutomaticChecksEnabled(bool enabled)
{
    m_automaticChecks = enabled;
    if (enabled)
        scheduleNextCheck();
    else
        m_schedule.stop();
}

// Due a day after the last scheduled check; a check that is overdue runs shortly after start.
void FeedUpdater::scheduleNextCheck()
{
    if (!m_automaticChecks)
        return;
    const QDateTime last = QDateTime::fromString(QSettings().value(kLastCheckKey).toString(), Qt::ISODate);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 wait = m_timing.firstCheckDelayMs;
    if (last.isValid() && last <= now)
        wait = qMax<qint64>(wait, m_timing.checkIntervalMs - last.msecsTo(now));
    m_schedule.start(int(qMin<qint64>(wait, std::numeric_limits<int>::max())));
}

void FeedUpdater::startCheck(bool userInitiated)
{
    if (m_stage != Stage::Idle)
        return;
    m_userInitiated = userInitiated;
    if (!userInitiated)
        QSettings().setValue(kLastCheckKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    if (!m_feedUrl.isValid() || m_feedUrl.scheme() != QLatin1String("https")) {
        fail(QStringLiteral("The update feed %1 is not an https address; no check is made").arg(m_feedUrl.toString()),
             tr("The update server's address is not a secure one, so no check was made."));
        return;
    }
    // A build without a signing key has updates switched off: nothing could ever be verified.
    if (!UpdateSignature::isUsableKey(m_publicKey)) {
        LOG_INFO("Updater", QStringLiteral("No usable update signing key is set (updates/publicKey): no update could "
                                           "be verified, so no check is made"));
        if (userInitiated)
            m_prompt->tell(UpdatePrompt::Unavailable,
                           tr("New versions come the way you installed Quillora, for example with your system's "
                              "software updates."));
        scheduleNextCheck();
        return;
    }
    LOG_INFO("Updater", QStringLiteral("Checking %1 for updates (%2)")
                            .arg(m_feedUrl.toString(),
                                 userInitiated ? QStringLiteral("asked by the user") : QStringLiteral("scheduled")));
    setStage(Stage::ReadingFeed);
    fetch(m_feedUrl, UpdateFeed::kMaximumFeedBytes, m_timing.feedDeadlineMs,
          [this](const QByteArray& bytes, const QString& error) { onFeedRead(bytes, error); });
}

void FeedUpdater::onFeedRead(const QByteArray& bytes, const QString& error)
{
    if (!error.isEmpty()) {
        fail(QStringLiteral("Could not read the update feed: %1").arg(error),
             tr("The update server could not be reached. Try again later."));
        return;
    }
    const UpdateFeed::Result feed = UpdateFeed::parse(bytes);
    if (!feed.error.isEmpty()) {
        fail(QStringLiteral("The update feed was refused: %1").arg(feed.error),
             tr("The update server sent an answer that could not be read. Try again later."));
        return;
    }
    for (const QString& refusal : feed.refusals)
        LOG_WARN("Updater", QStringLiteral("Update feed: left out %1").arg(refusal));

    const std::optional<ReleaseVersion> running = ReleaseVersion::parse(m_currentVersion);
    const std::optional<ReleaseVersion> skipped =
        ReleaseVersion::parse(QSettings().value(kSkippedVersionKey).toString());
    const UpdateFeed::Item* newest = nullptr;
    std::optional<ReleaseVersion> newestVersion;
    for (const UpdateFeed::Item& item : feed.items) {
        const std::optional<ReleaseVersion> version = ReleaseVersion::parse(item.version);
        if (!version || (running && !(*running < *version)))
            continue;
        if (!newestVersion || *newestVersion < *version) {
            newest = &item;
            newestVersion = version;
        }
    }
    if (newest && !m_userInitiated && skipped && !(*skipped < *newestVersion)) {
        LOG_INFO("Updater", QStringLiteral("Update %1 was skipped by the user; not offered").arg(newest->version));
        newest = nullptr;
    }
    if (!newest) {
        LOG_INFO("Updater", QStringLiteral("No update newer than %1").arg(m_currentVersion));
        setStage(Stage::Idle);
        if (m_userInitiated)
            m_prompt->tell(UpdatePrompt::UpToDate,
                           tr("You're up to date. Quillora %1 is the newest version available.").arg(m_currentVersion));
        scheduleNextCheck();
        return;
    }
    download(*newest);
}

QString FeedUpdater::packagePathFor(const UpdateFeed::Item& item) const
{
    // The name comes from the feed: only a plain file name of safe characters is kept.
    static const QRegularExpression safeName(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._+~-]{0,127}")));
    QString name = item.enclosureUrl.fileName();
    if (!safeName.match(name).hasMatch() || name.contains(QLatin1String("..")))
        name = QStringLiteral("quillora-%1.package").arg(item.version);
    return QDir(m_downloadFolder).filePath(name);
}

void FeedUpdater::download(const UpdateFeed::Item& item)
{
    setStage(Stage::Downloading);
    const QString path = packagePathFor(item);
    QFile earlier(path);
    if (earlier.size() <= UpdateFeed::kMaximumEnclosureBytes && earlier.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = earlier.readAll();
        if (UpdateSignature::verify(m_publicKey, bytes, item.signature)) {
            LOG_INFO("Updater", QStringLiteral("Update %1 is already downloaded at %2").arg(item.version, path));
            offer(item, path);
            return;
        }
    }
    LOG_INFO("Updater",
             QStringLiteral("Downloading update %1 from %2").arg(item.version, item.enclosureUrl.toString()));
    const qint64 bound = item.enclosureLength >= 0 ? item.enclosureLength : UpdateFeed::kMaximumEnclosureBytes;
    fetch(item.enclosureUrl, bound, m_timing.downloadDeadlineMs,
          [this, item](const QByteArray& bytes, const QString& error) { onDownloaded(item, bytes, error); });
}

void FeedUpdater::onDownloaded(const UpdateFeed::Item& item, const QByteArray& bytes, const QString& error)
{
    if (!error.isEmpty()) {
        fail(QStringLiteral("Could not download update %1: %2").arg(item.version, error),
             tr("Quillora %1 could not be downloaded. Try again later.").arg(item.version));
        return;
    }
    if (item.enclosureLength >= 0 && bytes.size() != item.enclosureLength) {
        fail(QStringLiteral("The download of update %1 has %2 bytes where the feed says %3; it is not offered")
                 .arg(item.version)
                 .arg(bytes.size())
                 .arg(item.enclosureLength),
             tr("The download of Quillora %1 was damaged, so it is not offered.").arg(item.version));
        return;
    }
    if (!UpdateSignature::verify(m_publicKey, bytes, item.signature)) {
        fail(QStringLiteral("The download of update %1 does not carry a valid signature; it is not offered")
                 .arg(item.version),
             tr("The download of Quillora %1 could not be verified, so it is not offered.").arg(item.version));
        return;
    }
    const QString path = packagePathFor(item);
    QDir().mkpath(m_downloadFolder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(QStringLiteral("Could not store update %1 at %2: %3").arg(item.version, path, file.errorString()),
             tr("The download of Quillora %1 could not be stored in %2.").arg(item.version, m_downloadFolder));
        return;
    }
    offer(item, path);
}

void FeedUpdater::offer(const UpdateFeed::Item& item, const QString& path)
{
    LOG_INFO("Updater", QStringLiteral("Check found update %1, verified, at %2").arg(item.version, path));
    m_offered = item;
    setStage(Stage::Offering);
    LOG_INFO("Updater", QStringLiteral("Background check found update %1").arg(item.version));
    reportUpdateFound(item.version);
    m_prompt->offer(item.version, ReleaseNotes::sanitize(item.notes), path);
}

void FeedUpdater::onChoice(int choice, const QString& version)
{
    const QString path = packagePathFor(m_offered);
    setStage(Stage::Idle);
    switch (choice) {
    case UpdatePrompt::Skip:
        LOG_INFO("Updater", QStringLiteral("User skipped update %1").arg(version));
        QSettings().setValue(kSkippedVersionKey, version);
        emit updateSkipped(version);
        break;
    case UpdatePrompt::Install:
        LOG_INFO("Updater", QStringLiteral("User chose to install update %1").arg(version));
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
            LOG_WARN("Updater", QStringLiteral("No installer opened %1").arg(path));
            m_prompt->tell(
                UpdatePrompt::Failed,
                tr("No package installer could open the update. Install %1 with your package manager.").arg(path));
            break;
        }
        // The package installer has the package: it replaces the application once this one quits.
        LOG_INFO("Updater", QStringLiteral("Installing update %1 — quitting app for replacement").arg(version));
        emit updateInstalling(version);
        emit updateReadyToInstallOnQuit();
        break;
    default:
        LOG_INFO("Updater", QStringLiteral("User dismissed update %1").arg(version));
        emit updatePostponed(version);
        break;
    }
    scheduleNextCheck();
}

void FeedUpdater::fail(const QString& logLine, const QString& userMessage)
{
    LOG_WARN("Updater", logLine);
    setStage(Stage::Idle);
    if (m_userInitiated)
        m_prompt->tell(UpdatePrompt::Failed, userMessage);
    scheduleNextCheck();
}

void FeedUpdater::setStage(Stage stage)
{
    const bool could = canCheckForUpdates();
    m_stage = stage;
    if (could != canCheckForUpdates())
        emit canCheckForUpdatesChanged(canCheckForUpdates());
}

void FeedUpdater::fetch(const QUrl& url, qint64 maximumBytes, int deadlineMs,
                        std::function<void(const QByteArray&, const QString&)> done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timing.idleTimeoutMs);
    request.setMaximumRedirectsAllowed(5);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillora/%1").arg(m_currentVersion));
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    auto tooLarge = std::make_shared<bool>(false);
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply] { reply->abort(); });
    deadline->start(deadlineMs);
    auto checkSize = [reply, maximumBytes, tooLarge](qint64 size) {
        if (size > maximumBytes && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid())
            checkSize(declared.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [checkSize](qint64 received, qint64) { checkSize(received); });
    connect(reply, &QNetworkReply::finished, this, [reply, deadline, tooLarge, maximumBytes, done = std::move(done)] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QString error;
        if (*tooLarge)
            error = QStringLiteral("the answer is larger than %1 bytes").arg(maximumBytes);
        else if (reply->error() == QNetworkReply::OperationCanceledError && !deadline->isActive())
            error = QStringLiteral("no answer in time");
        else if (status.isValid() && status.toInt() != 200)
            error = QStringLiteral("the server answered with status %1").arg(status.toInt());
        else if (reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        else if (reply->url().scheme() != QLatin1String("https"))
            error = QStringLiteral("the answer came from an address that is not https");
        const QByteArray bytes = error.isEmpty() ? reply->readAll() : QByteArray();
        deadline->stop();
        done(bytes, error);
    });
}
