// The real executable and its updater against an HTTPS server on loopback whose certificate
// authority the test makes and hands over through SSL_CERT_FILE: a signed update in the feed is
// found by the scheduled check, offered in the updater's window and skipped there, and a later
// run does not offer it again; a package whose bytes do not match its signature is never
// offered. The changelog window shows the rendered release notes. Pictures of both windows
// under screenshots/.
#include "app/tests/RunningQuillora.h"
#include "core/BuildInfo.h"
#include "test-support/LoopbackHttpsServer.h"
#include "test-support/UpdateFeedFixture.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFeedPath = QStringLiteral("/latest/linux/appcast.xml");

QString screenshotFolder()
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// How many of the area's pixels (every fourth in each direction) differ clearly from its
// most common colour: text drawn on a plain background.
int drawnPixels(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4)
            ++counts[picture.pixel(x, y) & 0xF0F0F0];
    int most = 0;
    int total = 0;
    for (int count : std::as_const(counts)) {
        most = qMax(most, count);
        total += count;
    }
    return total - most;
}

// The window's client area on the screen as the X server has it (xwininfo's absolute
// position: under a reparenting window manager xdotool's geometry is off by the frame).
QRect clientArea(const QString& window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    info.waitForFinished(10000);
    QRect area;
    for (const QString& line : QString::fromLatin1(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (line.contains(QLatin1String("Absolute upper-left X:")))
            area.moveLeft(value);
        else if (line.contains(QLatin1String("Absolute upper-left Y:")))
            area.moveTop(value);
        else if (line.trimmed().startsWith(QLatin1String("Width:")))
            area.setWidth(value);
        else if (line.trimmed().startsWith(QLatin1String("Height:")))
            area.setHeight(value);
    }
    return area;
}

} // namespace

class UpdaterEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<LoopbackHttpsServer> m_server;
    std::unique_ptr<UpdateFixture::SigningKey> m_key;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SSL_CERT_FILE"), m_server->caFile());
        return environment;
    }

    QString downloads() const
    {
        return QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CACHE_HOME"))
               + QStringLiteral("/bramblecove/quillora/updates");
    }

    void serveFeed(const QString& version, const QByteArray& served, const QByteArray& signedBytes,
                   const QString& feedPath = kFeedPath)
    {
        const QString path = QStringLiteral("/packages/quillora_%1_amd64.deb").arg(version);
        UpdateFixture::serve(*m_server, path, served);
        const QString notes = QStringLiteral("<h3>New</h3><ul><li>Captures open in the editor twice as fast.</li>"
                                             "<li>Pinned images remember their place.</li></ul>"
                                             "<script>document.write('no')</script><img src=\"%1\">"
                                             "<p><a href=\"https://bramblecove.com/quillora\">Read more</a></p>")
                                  .arg(m_server->url(QStringLiteral("/pixel.png")).toString());
        UpdateFixture::serve(
            *m_server, feedPath,
            UpdateFixture::feedOf({{version, path, m_key->sign(signedBytes), served.size(), notes}}, *m_server));
    }

    // A run that may check at once: the last scheduled check is forgotten.
    void prepareSettings(bool automaticChecks, const QString& channel = QStringLiteral("stable"))
    {
        QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
        settings.setValue(QStringLiteral("legal/accepted"), true);
        settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
        settings.setValue(QStringLiteral("updates/host"), m_server->url(QString()).toString());
        settings.setValue(QStringLiteral("updates/publicKey"), QString::fromLatin1(m_key->publicKey()));
        settings.setValue(QStringLiteral("updates/autoCheck"), automaticChecks);
        settings.setValue(QStringLiteral("updates/channel"), channel);
        // The channel was chosen after this build's first start, which puts it back to stable.
        settings.setValue(QStringLiteral("updates/lastPinnedBuild"), BuildInfo::buildNumber());
        settings.remove(QStringLiteral("updates/lastCheckTime"));
    }

    static QVariant storedSetting(const QString& key)
    {
        QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
        settings.sync();
        return settings.value(key);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QDir().mkpath(m_folder.filePath(QStringLiteral("tls")));
        QDir().mkpath(m_folder.filePath(QStringLiteral("key")));
        m_server = std::make_unique<LoopbackHttpsServer>();
        const QString failure = m_server->start(m_folder.filePath(QStringLiteral("tls")));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_key = std::make_unique<UpdateFixture::SigningKey>(m_folder.filePath(QStringLiteral("key")));
        QVERIFY(!m_key->publicKey().isEmpty());
        QSettings(QStringLiteral("bramblecove"), QStringLiteral("quillora")).clear();
    }

    void aSignedUpdateIsOfferedSkippedAndNotOfferedAgain()
    {
        const QByteArray package = UpdateFixture::packageBytes(QStringLiteral("1.4.0"));
        serveFeed(QStringLiteral("1.4.0"), package, package);
        prepareSettings(true);
        {
            RunningQuillora app({}, QStringLiteral("DEBUG"), environment());
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
            const QString window = XDesktop::waitForVisibleWindow(QStringLiteral("^Software Update$"), 60000);
            QVERIFY2(!window.isEmpty(), qPrintable(app.log.right(3000)));
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Check found update 1.4.0, verified")), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("update_available")), 10000);
            // The remote picture in the notes is never fetched.
            QVERIFY(!UpdateFixture::requestedPaths(*m_server).contains(QStringLiteral("/pixel.png")));
            QFile download(downloads() + QStringLiteral("/quillora_1.4.0_amd64.deb"));
            QVERIFY(download.open(QIODevice::ReadOnly));
            QCOMPARE(download.readAll(), package);

            const QRect frame = clientArea(window);
            QVERIFY(frame.width() > 200 && frame.height() > 200);
            // The notes, the summary and the buttons are drawn (on a busy machine a while after
            // the window maps).
            QImage picture;
            QTRY_VERIFY_WITH_TIMEOUT(
                drawnPixels(picture = XDesktop::screenPicture(), frame.adjusted(10, 10, -10, -10)) > 300, 60000);
            picture.copy(frame).save(screenshotFolder() + QStringLiteral("/update_offer.png"));

            // "Skip This Version" is the first button of the bottom row.
            XDesktop::click(QPoint(frame.left() + 20 + 40, frame.bottom() - 20 - 12));
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("User skipped update 1.4.0")), 15000);
            QTRY_VERIFY_WITH_TIMEOUT(XDesktop::visibleWindow(QStringLiteral("^Software Update$")).isEmpty(), 15000);
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("update_skipped")), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(storedSetting(QStringLiteral("updates/skippedVersion")).toString(),
                                      QStringLiteral("1.4.0"), 10000);
        }
        // The next run's scheduled check reads the feed and passes over the skipped version.
        prepareSettings(true);
        const qsizetype feedReads = UpdateFixture::requestedPaths(*m_server).count(kFeedPath);
        {
            RunningQuillora app({}, QStringLiteral("DEBUG"), environment());
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Update 1.4.0 was skipped by the user; not offered")),
                                     60000);
            QVERIFY(UpdateFixture::requestedPaths(*m_server).count(kFeedPath) > feedReads);
            QTest::qWait(1000);
            QVERIFY(XDesktop::visibleWindow(QStringLiteral("^Software Update$")).isEmpty());
        }
    }

    // On the beta channel (chosen in an earlier run of this build), from the beta feed.
    void aTamperedPackageIsNeverOffered()
    {
        const QString betaFeed = QStringLiteral("/latest-beta/linux/appcast.xml");
        const QByteArray package = UpdateFixture::packageBytes(QStringLiteral("1.5.0"));
        QByteArray tampered = package;
        tampered[20000] = 'X';
        serveFeed(QStringLiteral("1.5.0"), tampered, package, betaFeed);
        prepareSettings(true, QStringLiteral("beta"));
        RunningQuillora app({}, QStringLiteral("DEBUG"), environment());
        app.expectOutput(QStringLiteral(
            "\\[Updater\\] The download of update 1\\.5\\.0 does not carry a valid signature; it is not offered$"));
        QTRY_VERIFY_WITH_TIMEOUT(
            app.logged(
                QStringLiteral("The download of update 1.5.0 does not carry a valid signature; it is not offered")),
            60000);
        QTest::qWait(1000);
        QVERIFY(XDesktop::visibleWindow(QStringLiteral("^Software Update$")).isEmpty());
        QVERIFY(!app.logged(QStringLiteral("update_available")));
        QVERIFY(!QFile::exists(downloads() + QStringLiteral("/quillora_1.5.0_amd64.deb")));
        QVERIFY(UpdateFixture::requestedPaths(*m_server).contains(betaFeed));
    }

    void theChangelogWindowShowsTheReleaseNotes()
    {
        prepareSettings(false);
        QProcessEnvironment environment = this->environment();
        environment.insert(QStringLiteral("QUILLORA_SHOW_CHANGELOG"), QStringLiteral("1"));
        RunningQuillora app({}, QStringLiteral("DEBUG"), environment);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        const QString window = XDesktop::waitForVisibleWindow(QStringLiteral("^Changelog$"), 30000);
        QVERIFY2(!window.isEmpty(), qPrintable(app.log.right(3000)));
        QVERIFY(!app.logged(QStringLiteral("CHANGELOG.md resource is missing")));
        const QRect frame = clientArea(window);
        QVERIFY(frame.width() > 300 && frame.height() > 300);
        // Below the title strip, the text fills the window's upper part.
        const QRect text(frame.left() + 20, frame.top() + 50, frame.width() - 40, frame.height() / 2);
        QImage picture;
        QTRY_VERIFY_WITH_TIMEOUT(drawnPixels(picture = XDesktop::screenPicture(), text) > 300, 60000);
        picture.copy(frame).save(screenshotFolder() + QStringLiteral("/changelog_window.png"));
    }
};

QTEST_MAIN(UpdaterEndToEnd)
#include "updater_e2e_test.moc"
