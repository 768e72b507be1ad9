// The software updater against a real HTTPS server on loopback with a certificate authority of
// the test's own: versions, signatures, hostile feeds and notes, and whole checks that find,
// offer, skip, postpone and refuse updates.
#include "app/tests/OpenedUrls.h"
#include "services/FeedUpdater.h"
#include "services/ReleaseNotes.h"
#include "services/ReleaseVersion.h"
#include "services/UpdateFeed.h"
#include "services/UpdatePrompt.h"
#include "services/UpdateSignature.h"
#include "test-support/LoopbackHttpsServer.h"
#include "test-support/UpdateFeedFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using UpdateFixture::feedOf;
using UpdateFixture::packageBytes;
using UpdateFixture::Release;

// Publishes packages and feeds on one shared server and checks what a FeedUpdater pointed at them
// does, seen through its prompt, its signals, the settings and the download folder. The server and
// two signing keys are made once, before the first test, and the server's certificate authority is
// made trusted for the whole process. Settings and downloads are emptied before each test, but
// paths once served stay on the server, so a test publishes its own feed before it starts a check.
// The tests of versions, signatures, feed parsing and notes call those parts directly, without the
// network.
class UpdaterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Declared after m_folder, so it is destroyed before the folder that holds its TLS files is
    // removed.
    std::unique_ptr<LoopbackHttpsServer> m_server;
    std::unique_ptr<UpdateFixture::SigningKey> m_key;
    // Signs packages correctly but with a key the updater is not given, so its signatures must be
    // refused.
    std::unique_ptr<UpdateFixture::SigningKey> m_otherKey;

    // The tests only name this folder and remove it; the updater has to create it when it
    // downloads.
    QString downloads() const { return m_folder.filePath(QStringLiteral("downloads")); }

    // Every updater made here runs as version 1.3.3, so a feed must list something higher to lead
    // to an offer. Two made in one test share the settings and act as two runs of the application.
    std::unique_ptr<FeedUpdater> makeUpdater(const QString& feedPath = QStringLiteral("/latest/linux/appcast.xml"))
    {
        // The limits are far below the 20 second waits in the tests, so a server that never
        // answers ends as a failed check and not as a test that ran out of time.
        FeedUpdater::Timing timing;
        timing.firstCheckDelayMs = 10;
        timing.idleTimeoutMs = 1500;
        timing.feedDeadlineMs = 5000;
        timing.downloadDeadlineMs = 5000;
        return std::make_unique<FeedUpdater>(m_server->url(feedPath).toString(), m_key->publicKey(),
                                             QStringLiteral("1.3.3"), downloads(), timing);
    }

    // Serves the bytes and returns the feed entry that describes them. Signature and length come
    // from the same bytes, so the entry is valid until a test alters it or serves other bytes at
    // another path.
    Release signedRelease(const QString& version, const QByteArray& bytes)
    {
        const QString path = QStringLiteral("/packages/quillora_%1_amd64.deb").arg(version);
        UpdateFixture::serve(*m_server, path, bytes);
        return {version, path, m_key->sign(bytes), bytes.size(), QStringLiteral("<p>Release %1</p>").arg(version)};
    }

    // Waits until the check that `updater` runs has ended.
    static bool waitForCheckEnd(FeedUpdater& updater)
    {
        // Lets waiting events run first; a check that is only queued would otherwise look as if it
        // had already ended.
        QTest::qWait(0);
        return QTest::qWaitFor([&] { return updater.canCheckForUpdates(); }, 20000);
    }

private slots:
    // Qt Test runs this once, before all tests, and runs none of them if a check in here fails.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The server and each key get a folder of their own, so files written for one cannot
        // replace those of another.
        QDir().mkpath(m_folder.filePath(QStringLiteral("tls")));
        QDir().mkpath(m_folder.filePath(QStringLiteral("key")));
        QDir().mkpath(m_folder.filePath(QStringLiteral("other")));
        m_server = std::make_unique<LoopbackHttpsServer>();
        const QString failure = m_server->start(m_folder.filePath(QStringLiteral("tls")));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_key = std::make_unique<UpdateFixture::SigningKey>(m_folder.filePath(QStringLiteral("key")));
        m_otherKey = std::make_unique<UpdateFixture::SigningKey>(m_folder.filePath(QStringLiteral("other")));
        // The public key is base64 text and must decode to 32 bytes; a key that was not generated
        // stops the run here instead of showing up as failed signatures later.
        QCOMPARE(QByteArray::fromBase64(m_key->publicKey()).size(), 32);
        // OpenSSL takes its trusted authorities from this variable. It is set before any updater
        // exists, as the authorities may be read only once per process; without it the connections
        // to the loopback server would fail certificate checks.
        qputenv("SSL_CERT_FILE", m_server->caFile().toLocal8Bit());
        // A default-constructed QSettings finds its storage by these two names, so init() clears
        // settings that belong to the tests alone.
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("updater"));
    }

    // Runs before every test and every data row, so a version skipped or a check time stored by
    // one does not change what the next one's updater does.
    void init()
    {
        QSettings().clear();
        QDir(downloads()).removeRecursively();
    }

    void versionsFollowSemanticVersioningOrder_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");
        QTest::newRow("patch") << "1.3.3" << "1.3.4";
        // As text "1.10.0" would sort first, because '1' comes before '9'; as numbers 10 is above
        // 9.
        QTest::newRow("numbers, not text") << "1.9.0" << "1.10.0";
        QTest::newRow("major") << "1.99.99" << "2.0.0";
        QTest::newRow("pre-release before release") << "1.4.0-beta.9" << "1.4.0";
        // The parts after the hyphen are compared as numbers too: 2 is below 10, while as text
        // "10" would come first.
        QTest::newRow("numeric pre-release part") << "1.4.0-beta.2" << "1.4.0-beta.10";
        // A part made of digits ranks below one with letters, whatever its value.
        QTest::newRow("numeric before alphanumeric") << "1.4.0-1" << "1.4.0-alpha";
        // When all shared parts are equal, the version with more parts is the higher one.
        QTest::newRow("more parts follow") << "1.4.0-beta" << "1.4.0-beta.1";
        // A pre-release ranks low only against its own release: 1.4.0-beta.1 is below 1.4.0 but
        // above 1.3.3, since the minor number decides first.
        QTest::newRow("beta above the running release") << "1.3.3" << "1.4.0-beta.1";
    }
    void versionsFollowSemanticVersioningOrder()
    {
        QFETCH(QString, lower);
        QFETCH(QString, higher);
        const auto a = ReleaseVersion::parse(lower);
        const auto b = ReleaseVersion::parse(higher);
        QVERIFY(a && b);
        QVERIFY(*a < *b);
        // Tested in both directions, so a comparison that answers true either way fails.
        QVERIFY(!(*b < *a));
        // Build metadata does not take part in the order: "1.3.3+build.7" compares as equal to
        // "1.3.3".
        QCOMPARE(ReleaseVersion::parse(lower + QStringLiteral("+build.7"))->compare(*a), 0);
    }

    void malformedVersionsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        // The cases cover too few and too many numbers, a prefix, leading zeros, empty parts after
        // '-' and '+', and white space inside and around. The full-width digit one counts as a
        // digit to Unicode-aware checks, and 99999999999 does not fit in 32 bits.
        for (const char* text : {"", "1.4", "1.4.0.1", "v1.4.0", "01.4.0", "1.4.0-", "1.4.0-beta.01", "1.4.0-be ta",
                                 "1.4.0+", " 1.4.0", "1.4.0\n", "１.4.0", "99999999999.0.0"})
            QTest::newRow(text) << QString::fromUtf8(text);
        // Well-formed apart from its 86 characters, so only a limit on length can refuse it.
        QTest::newRow("too long") << QStringLiteral("1.0.0-") + QString(80, QLatin1Char('a'));
    }
    void malformedVersionsAreRefused()
    {
        QFETCH(QString, text);
        QVERIFY(!ReleaseVersion::parse(text));
    }

    void signaturesVerifyOnlyTheSignedBytesUnderTheKey()
    {
        const QByteArray data = packageBytes(QStringLiteral("1.4.0"));
        const QByteArray signature = m_key->sign(data);
        // The valid case comes first; without it, a verify() that refused everything would pass
        // the rest of this test.
        QVERIFY(UpdateSignature::verify(m_key->publicKey(), data, signature));
        QByteArray tampered = data;
        tampered[100] = 'x';
        QVERIFY(!UpdateSignature::verify(m_key->publicKey(), tampered, signature));
        QVERIFY(!UpdateSignature::verify(m_otherKey->publicKey(), data, signature));
        // Still readable base64, but 40 characters carry only 30 bytes, so the signature is
        // incomplete.
        QVERIFY(!UpdateSignature::verify(m_key->publicKey(), data, signature.left(40)));
        QVERIFY(!UpdateSignature::verify(m_key->publicKey(), data, "not*base64!"));
        // A missing key has to mean refusal and not that the check is left out. The next line does
        // the same for a key cut to 20 characters, which is 15 bytes instead of 32.
        QVERIFY(!UpdateSignature::verify(QByteArray(), data, signature));
        QVERIFY(!UpdateSignature::verify(m_key->publicKey().left(20), data, signature));
        QVERIFY(!UpdateSignature::isUsableKey(QByteArray()));
        QVERIFY(UpdateSignature::isUsableKey(m_key->publicKey()));
    }

    void hostileFeedsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // Part of the expected message, so that a row passes only if the feed was refused for the
        // reason it is about.
        QTest::addColumn<QString>("error");
        // Opens the document up to the channel; a row adds its content and the closing tags. A
        // document type has to stand before the root element, so those rows put it in front of
        // this.
        const QByteArray head = "<rss version=\"2.0\" xmlns:quillora=\"https://bramblecove.com/xml/updates\"><channel>";
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") + head
                   + "<item><title>&x;</title></item></channel></rss>"
            << "document type";
        // Here &b; grows to only 40 characters, so the refusal must come from the document type
        // itself and not from the size of the expanded text.
        QTest::newRow("entity expansion")
            << QByteArray(
                   "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>")
                   + head + "<item><title>&b;</title></item></channel></rss>"
            << "document type";
        QTest::newRow("not well-formed") << head + "<item><title>x</item></channel></rss>" << "not well-formed";
        // This is well-formed XML, such as a server might send in place of the feed, and is
        // refused for its root element.
        QTest::newRow("not a feed") << QByteArray("<html><body>maintenance</body></html>") << "not an RSS";
        // The padding alone reaches the limit, so the tags around it push the document over. It
        // would otherwise be a valid, empty channel.
        QTest::newRow("too large") << head + QByteArray(UpdateFeed::kMaximumFeedBytes, ' ') + "</channel></rss>"
                                   << "larger than";
    }
    void hostileFeedsAreRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        const UpdateFeed::Result result = UpdateFeed::parse(xml);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        // A refused feed yields nothing, not even items read before the fault.
        QVERIFY(result.items.isEmpty());
    }

    void incompleteItemsAreLeftOutWithTheirReason()
    {
        // Five items with one fault each, then a complete one. In order the faults are a two-part
        // version, an http address, no signature, no enclosure and a negative length. The
        // differing versions tie each reason below to its item.
        const QByteArray xml =
            "<rss version=\"2.0\" xmlns:quillora=\"https://bramblecove.com/xml/updates\"><channel>"
            "<item><quillora:version>1.4</quillora:version><enclosure url=\"https://h/a.deb\" quillora:signature=\"AA==\"/></item>"
            "<item><quillora:version>1.5.0</quillora:version><enclosure url=\"http://h/a.deb\" quillora:signature=\"AA==\"/></item>"
            "<item><quillora:version>1.6.0</quillora:version><enclosure url=\"https://h/a.deb\"/></item>"
            "<item><quillora:version>1.7.0</quillora:version></item>"
            "<item><quillora:version>1.8.0</quillora:version><enclosure url=\"https://h/a.deb\" length=\"-4\" quillora:signature=\"AA==\"/></item>"
            "<item><title>Fine</title><quillora:version>1.9.0</quillora:version><description>&lt;p&gt;new&lt;/p&gt;</description>"
            "<enclosure url=\"https://h/q.deb\" length=\"12\" quillora:signature=\"AA==\"/></item>"
            "</channel></rss>";
        const UpdateFeed::Result result = UpdateFeed::parse(xml);
        // A faulty item is no error of the feed as a whole, so it cannot hide the good release
        // beside it.
        QVERIFY(result.error.isEmpty());
        QCOMPARE(result.items.size(), 1);
        QCOMPARE(result.items.first().version, QStringLiteral("1.9.0"));
        // The notes are escaped inside the XML, and reading the element's text turns them back
        // into HTML.
        QCOMPARE(result.items.first().notes, QStringLiteral("<p>new</p>"));
        QCOMPARE(result.items.first().enclosureLength, 12);
        const QString refusals = result.refusals.join(QLatin1Char('|'));
        QCOMPARE(result.refusals.size(), 5);
        for (const char* reason : {"malformed version \"1.4\"", "1.5.0 has a download that is not an https",
                                   "1.6.0 has an unsigned", "1.7.0 has no download", "1.8.0 has a download of a size"})
            QVERIFY2(refusals.contains(QLatin1String(reason)), qPrintable(refusals));
    }

    void releaseNotesKeepTheirTextAndLoseScriptsImagesAndUnsafeLinks()
    {
        // Removing markup must not remove the words in it: "here" stays although its javascript
        // link goes. A script is the exception, as its content goes with it.
        const QString notes = ReleaseNotes::sanitize(QStringLiteral(
            "<h2>New</h2><script>alert('x')</script><ul><li><b>Faster</b> exports</li></ul>"
            "<p><img src=\"https://tracker.example/pixel.png\">Pictures <a href=\"javascript:alert(1)\">here</a> and "
            "<a href=\"https://bramblecove.com/notes\">there</a></p><p style=\"background-image:url(https://x/y.png)\">end</p>"));
        for (const char* kept :
             {"New", "Faster", "exports", "Pictures", "here", "https://bramblecove.com/notes", "end"})
            QVERIFY2(notes.contains(QLatin1String(kept)), kept);
        // Compared without regard to case, so a rewritten tag or scheme in capitals would still be
        // found.
        for (const char* gone : {"alert", "<img", "tracker.example", "javascript", "url("})
            QVERIFY2(!notes.contains(QLatin1String(gone), Qt::CaseInsensitive), gone);
        QVERIFY(ReleaseNotes::sanitize(QStringLiteral("  ")).isEmpty());
    }

    void theCurrentAbilityToCheckIsSignalledOnceAfterConstruction()
    {
        auto updater = makeUpdater();
        // The spy can only be attached once the constructor has returned, so a signal sent during
        // construction would be missed and the count would stay at 0.
        QSignalSpy can(updater.get(), &AppUpdater::canCheckForUpdatesChanged);
        QTRY_COMPARE(can.size(), 1);
        QCOMPARE(can.first().first().toBool(), true);
        // Waits past the 10 ms first-check delay; a check that started unasked would change the
        // ability and show up as a second signal.
        QTest::qWait(50);
        QCOMPARE(can.size(), 1);
    }

    void aCheckOffersTheNewestVerifiedUpdateAndASkipHoldsForScheduledChecks()
    {
        const QByteArray package = packageBytes(QStringLiteral("1.4.0"));
        // The newest release stands between an older one and a lesser update, so taking the first
        // or the last entry would fail. 1.3.2 is below the running 1.3.3, while 1.3.9 is newer but
        // not the newest.
        UpdateFixture::serve(*m_server, QStringLiteral("/latest/linux/appcast.xml"),
                             feedOf({signedRelease(QStringLiteral("1.3.2"), packageBytes(QStringLiteral("1.3.2"))),
                                     signedRelease(QStringLiteral("1.4.0"), package),
                                     signedRelease(QStringLiteral("1.3.9"), packageBytes(QStringLiteral("1.3.9")))},
                                    *m_server));
        auto updater = makeUpdater();
        QSignalSpy found(updater.get(), &AppUpdater::updateFound);
        QSignalSpy available(updater.get(), &AppUpdater::hasUpdateAvailableChanged);
        QSignalSpy skipped(updater.get(), &AppUpdater::updateSkipped);
        UpdatePrompt* prompt = updater->prompt();

        // Starts the scheduled check. init() has removed any stored check time, so the check is
        // due after the first delay.
        updater->setAutomaticChecksEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(prompt->kind(), UpdatePrompt::Offer, 20000);
        QCOMPARE(prompt->version(), QStringLiteral("1.4.0"));
        QVERIFY(prompt->notes().contains(QLatin1String("Release 1.4.0")));
        QCOMPARE(found.size(), 1);
        QCOMPARE(available.size(), 1);
        QVERIFY(updater->hasUpdateAvailable());
        // An open offer still counts as a check in progress, so no second one can be started over
        // it.
        QVERIFY(!updater->canCheckForUpdates());
        QFile download(prompt->downloadPath());
        QCOMPARE(QFileInfo(download).absolutePath(), QDir(downloads()).absolutePath());
        QVERIFY(download.open(QIODevice::ReadOnly));
        // The whole package is already on disk when the offer appears, so the user is never asked
        // about a download that could still fail.
        QCOMPARE(download.readAll(), package);

        prompt->skip();
        QCOMPARE(skipped.size(), 1);
        QCOMPARE(skipped.first().first().toString(), QStringLiteral("1.4.0"));
        QCOMPARE(prompt->kind(), UpdatePrompt::Hidden);
        // The skip lives in the settings, which is how the second updater below comes to know of
        // it.
        QCOMPARE(QSettings().value(QStringLiteral("updates/skippedVersion")).toString(), QStringLiteral("1.4.0"));

        // A scheduled check in a later run passes over it; one the user asks for offers it again.
        QSettings().remove(QStringLiteral("updates/lastCheckTime"));
        // A check that never ran would leave the prompt hidden too. The growing list of requests
        // proves that the scheduled check did reach the server.
        const QStringList before = UpdateFixture::requestedPaths(*m_server);
        auto later = makeUpdater();
        later->setAutomaticChecksEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(UpdateFixture::requestedPaths(*m_server).size() > before.size(), 20000);
        // A request is seen while the check is still under way, so its end is awaited before the
        // prompt is judged.
        QVERIFY(waitForCheckEnd(*later));
        QCOMPARE(later->prompt()->kind(), UpdatePrompt::Hidden);
        QVERIFY(!later->hasUpdateAvailable());
        later->checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(later->prompt()->kind(), UpdatePrompt::Offer, 20000);
        QCOMPARE(later->prompt()->version(), QStringLiteral("1.4.0"));
    }

    void anOfferPutOffIsOfferedAgainAndFoundTwice()
    {
        UpdateFixture::serve(
            *m_server, QStringLiteral("/latest/linux/appcast.xml"),
            feedOf({signedRelease(QStringLiteral("1.5.0"), packageBytes(QStringLiteral("1.5.0")))}, *m_server));
        auto updater = makeUpdater();
        QSignalSpy found(updater.get(), &AppUpdater::updateFound);
        QSignalSpy available(updater.get(), &AppUpdater::hasUpdateAvailableChanged);
        QSignalSpy postponed(updater.get(), &AppUpdater::updatePostponed);
        // Closing the prompt puts the offer off without storing anything, so the second round
        // finds the same version again.
        for (int round = 0; round < 2; ++round) {
            updater->checkForUpdates();
            QTRY_COMPARE_WITH_TIMEOUT(updater->prompt()->kind(), UpdatePrompt::Offer, 20000);
            updater->prompt()->close();
            // No wait stands before this: close() has to end the check at once, or the next round
            // could not start.
            QVERIFY(updater->canCheckForUpdates());
        }
        QCOMPARE(found.size(), 2);
        // Each round reports the update as found, but the availability turns true in the first and
        // stays so after closing, so its change is signalled once.
        QCOMPARE(available.size(), 1);
        QCOMPARE(postponed.size(), 2);
        QVERIFY(!QSettings().contains(QStringLiteral("updates/skippedVersion")));
    }

    // The desktop's opener gets the verified package (here the test's recording browser, as no
    // installer is registered), and the application is asked to quit for it.
    void installingHandsThePackageToTheDesktopAndAsksToQuit()
    {
        // Drops addresses recorded by earlier tests, so that a match below can only come from this
        // installation.
        forgetOpenedUrls();
        UpdateFixture::serve(
            *m_server, QStringLiteral("/install.xml"),
            feedOf({signedRelease(QStringLiteral("1.8.0"), packageBytes(QStringLiteral("1.8.0")))}, *m_server));
        auto updater = makeUpdater(QStringLiteral("/install.xml"));
        QSignalSpy installing(updater.get(), &AppUpdater::updateInstalling);
        QSignalSpy quit(updater.get(), &AppUpdater::updateReadyToInstallOnQuit);
        QSignalSpy skipped(updater.get(), &AppUpdater::updateSkipped);
        QSignalSpy postponed(updater.get(), &AppUpdater::updatePostponed);
        updater->checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(updater->prompt()->kind(), UpdatePrompt::Offer, 20000);
        const QString package = updater->prompt()->downloadPath();
        updater->prompt()->install();
        // The signals are counted without waiting, so install() must send them before it returns.
        // The opening of the package may follow later and is waited for at the end.
        QCOMPARE(installing.size(), 1);
        QCOMPARE(installing.first().first().toString(), QStringLiteral("1.8.0"));
        QCOMPARE(quit.size(), 1);
        // Installing also ends the offer, but must not be reported as a skip or a postponement.
        QCOMPARE(skipped.size() + postponed.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(openedUrls().join(QLatin1Char('\n')).contains(package), 15000);
    }

    void aUserCheckWithNothingNewSaysSo()
    {
        // The only release equals the running version, and equal is not newer. Because the user
        // asked, the result is shown; the scheduled check that passed over a skipped version left
        // the prompt hidden.
        UpdateFixture::serve(
            *m_server, QStringLiteral("/nothing.xml"),
            feedOf({signedRelease(QStringLiteral("1.3.3"), packageBytes(QStringLiteral("1.3.3")))}, *m_server));
        auto updater = makeUpdater(QStringLiteral("/nothing.xml"));
        QSignalSpy found(updater.get(), &AppUpdater::updateFound);
        updater->checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(updater->prompt()->kind(), UpdatePrompt::UpToDate, 20000);
        QVERIFY(updater->prompt()->message().contains(QLatin1String("1.3.3")));
        QCOMPARE(found.size(), 0);
    }

    void downloadsThatDoNotVerifyAreNeverOffered_data()
    {
        QTest::addColumn<QString>("fault");
        // Part of the warning the updater must log. All rows end in the same failed prompt, so
        // this text is what tells the causes apart.
        QTest::addColumn<QString>("logged");
        QTest::newRow("tampered package") << "tampered" << "does not carry a valid signature";
        QTest::newRow("signed with another key") << "other key" << "does not carry a valid signature";
        QTest::newRow("shorter than declared") << "short" << "where the feed says";
        QTest::newRow("longer than declared") << "long" << "larger than";
        QTest::newRow("missing on the server") << "missing" << "status 404";
        QTest::newRow("server never answers") << "stalled" << "Could not download update 1.6.0";
        QTest::newRow("feed never answers") << "stalled feed" << "Could not read the update feed";
        QTest::newRow("feed is not a feed") << "not a feed" << "not an RSS document";
    }
    void downloadsThatDoNotVerifyAreNeverOffered()
    {
        QFETCH(QString, fault);
        QFETCH(QString, logged);
        // Each row has its own paths, since served and stalled paths last for the whole run;
        // "stalled feed" becomes /fault/stalled-feed.xml.
        const QString feedPath =
            QStringLiteral("/fault/%1.xml").arg(QString(fault).replace(QLatin1Char(' '), QLatin1Char('-')));
        const QByteArray package = packageBytes(QStringLiteral("1.6.0"));
        Release release = signedRelease(QStringLiteral("1.6.0"), package);
        // signedRelease() has already served the intact package at its usual path. Pointing the
        // feed elsewhere keeps that copy out of reach, and in the "missing" row it leaves a path
        // with nothing behind it.
        release.enclosurePath =
            QStringLiteral("/fault/%1.deb").arg(QString(fault).replace(QLatin1Char(' '), QLatin1Char('-')));
        // The feed keeps the length of the intact package. One changed byte leaves the size right,
        // so only the signature can reveal it; "short" is 10 bytes under the declared length and
        // "long" is 5 over.
        QByteArray served = package;
        if (fault == QLatin1String("tampered"))
            served[5000] = 'X';
        else if (fault == QLatin1String("other key"))
            release.signature = m_otherKey->sign(package);
        else if (fault == QLatin1String("short"))
            served.chop(10);
        else if (fault == QLatin1String("long"))
            served.append("extra");
        if (fault == QLatin1String("stalled"))
            UpdateFixture::stall(*m_server, release.enclosurePath);
        else if (fault != QLatin1String("missing"))
            UpdateFixture::serve(*m_server, release.enclosurePath, served);
        // In the two rows about the feed the package itself is good, so the failure can only come
        // from reading the feed.
        if (fault == QLatin1String("stalled feed"))
            UpdateFixture::stall(*m_server, feedPath);
        else if (fault == QLatin1String("not a feed"))
            UpdateFixture::serve(*m_server, feedPath, "<html>down for maintenance</html>");
        else
            UpdateFixture::serve(*m_server, feedPath, feedOf({release}, *m_server));

        // Must be set before the check starts. Qt Test also fails the test if the message never
        // arrives, so this line is a check in itself. The text is escaped so that the dots in
        // "1.6.0" match only dots.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));
        auto updater = makeUpdater(feedPath);
        QSignalSpy found(updater.get(), &AppUpdater::updateFound);
        updater->checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(updater->prompt()->kind(), UpdatePrompt::Failed, 20000);
        // A failed check ends fully and leaves the user free to try again.
        QVERIFY(updater->canCheckForUpdates());
        QCOMPARE(found.size(), 0);
        QVERIFY(!updater->hasUpdateAvailable());
        // Neither a partial nor a refused package may stay behind. The list is also empty if the
        // folder was never created, as when the feed already failed.
        QVERIFY(QDir(downloads()).entryList(QDir::Files).isEmpty());
    }

    // The feed names the package; a name that would lead out of the download folder is not used.
    void aPackageNameFromTheFeedStaysInTheDownloadFolder()
    {
        const QByteArray package = packageBytes(QStringLiteral("1.7.0"));
        Release release = signedRelease(QStringLiteral("1.7.0"), package);
        // %2F is an encoded slash, so the decoded name reads "../../.bashrc" and would lead two
        // folders up.
        release.enclosurePath = QStringLiteral("/packages/..%2F..%2F.bashrc");
        UpdateFixture::serve(*m_server, release.enclosurePath, package);
        UpdateFixture::serve(*m_server, QStringLiteral("/named.xml"), feedOf({release}, *m_server));
        auto updater = makeUpdater(QStringLiteral("/named.xml"));
        updater->checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(updater->prompt()->kind(), UpdatePrompt::Offer, 20000);
        // The package is valid and still offered, but under a name made from its version and not
        // from the address.
        QCOMPARE(updater->prompt()->downloadPath(),
                 QDir(downloads()).filePath(QStringLiteral("quillora-1.7.0.package")));
        // Files whose names start with a dot are listed only with QDir::Hidden; without it a stray
        // .bashrc in this folder would go unnoticed.
        QCOMPARE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("quillora-1.7.0.package")});
    }

    void aFeedThatIsNotHttpsIsNotRead()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not an https address")));
        // The version, folder and timings are left at their defaults, since the check ends before
        // any of them matters.
        FeedUpdater updater(QStringLiteral("http://127.0.0.1:1/latest/linux/appcast.xml"), m_key->publicKey());
        updater.checkForUpdates();
        // Read directly after the call, with no event loop in between: the address is refused at
        // once, before any connection is tried.
        QCOMPARE(updater.prompt()->kind(), UpdatePrompt::Failed);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The class is
// defined in a source file, so the moc output has to be included after it.
QTEST_MAIN(UpdaterTest)
#include "updater_test.moc"
