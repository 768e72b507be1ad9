// The remote file cache against a real https server on loopback, trusted through a certificate
// authority made for this test. A new cache object stands for a later run of the application.
#include "services/RemoteFileCache.h"

#include "test-support/LoopbackHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Checks RemoteFileCache from three sides: the signals it emits, the requests the server recorded
// and the files left in its folder. One server, started in initTestCase(), serves the whole run,
// while init() empties the folder and the request list before each test or data row. Tests that
// need an earlier copy get it through download(), then change the server's answer and ask again
// with a new cache object. The metatype declared here lets an Answer travel in a test data column.
Q_DECLARE_METATYPE(LoopbackHttpsServer::Answer)

namespace {

// An empty address gives an empty path, so a fetch() that had no copy never compares equal to a
// real file.
QString pathOf(const QString& localUrl)
{
    return QUrl(localUrl).toLocalFile();
}

// A missing file reads as empty, so a match with non-empty text also proves that the file exists.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class RemoteFileCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstFetchDownloadsAndSecondIsServedFromDisk();
    void laterRunRevalidatesOnce_data();
    void laterRunRevalidatesOnce();
    void copyIsNamedAfterThePathSuffix_data();
    void copyIsNamedAfterThePathSuffix();
    void onlyHttpsIsDownloaded_data();
    void onlyHttpsIsDownloaded();
    void failedDownloadsAreNotStored_data();
    void failedDownloadsAreNotStored();
    void unusableSideFileMeansAnUnconditionalDownload_data();
    void unusableSideFileMeansAnUnconditionalDownload();

private:
    // Fetches `path` with a fresh cache and waits for the copy; its local file path.
    QString download(const QByteArray& path);

    // Declared before m_server and so destroyed after it: the folder given to start() outlasts the
    // server.
    QTemporaryDir m_certificates;
    LoopbackHttpsServer m_server;
    // Asked of the cache itself in initTestCase(); init() deletes it with all it holds.
    QString m_folder;
};

void RemoteFileCacheTest::initTestCase()
{
    QVERIFY(m_certificates.isValid());
    // start() returns an empty string on success and the reason otherwise. A failure here makes
    // QTest skip the tests, which could not work without the server.
    const QString failure = m_server.start(m_certificates.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_folder = RemoteFileCache().folder();
}

void RemoteFileCacheTest::init()
{
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
    // This forgets the requests but not the answers, so a test sets the answers it relies on.
    m_server.clearRequests();
}

// Returns an empty string on failure. The cache object dies on return, so the next one knows only
// what is on disk.
QString RemoteFileCacheTest::download(const QByteArray& path)
{
    RemoteFileCache cache;
    QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
    // An address returned at once means a copy was already there and nothing was downloaded, which
    // callers must not mistake for a fresh download.
    if (!cache.fetch(m_server.url(QString::fromLatin1(path))).isEmpty())
        return QString();
    // Only the success signal is awaited, so a failed download shows as an empty result after the
    // full 20 seconds.
    if (!fetched.wait(20000))
        return QString();
    return pathOf(fetched.at(0).at(1).toString());
}

void RemoteFileCacheTest::firstFetchDownloadsAndSecondIsServedFromDisk()
{
    m_server.answer("/media/loop.webp", {200, "first bytes", {{"ETag", "\"v1\""}}});
    const QUrl url = m_server.url(QStringLiteral("/media/loop.webp"));
    RemoteFileCache cache;
    QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
    QSignalSpy failed(&cache, &RemoteFileCache::failed);

    // Nothing is on disk yet, so the answer is empty and the copy is announced later through
    // fetched.
    QCOMPARE(cache.fetch(url), QString());
    QCOMPARE(cache.fetch(url), QString()); // still in flight: no second request
    QVERIFY(fetched.wait(20000));
    QCOMPARE(fetched.at(0).at(0).toString(), url.toString());
    const QString localUrl = fetched.at(0).at(1).toString();
    QCOMPARE(contentsOf(pathOf(localUrl)), QByteArray("first bytes"));

    QCOMPARE(cache.fetch(url), localUrl);
    // Gives an unwanted second request or signal time to appear before the counts are read.
    QTest::qWait(200);
    QCOMPARE(m_server.requests().size(), 1);
    QVERIFY(!m_server.requests().at(0).headers.contains("if-none-match"));
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(failed.size(), 0);

    // The side file names the copy and keeps the validators.
    const QStringList sideFiles = QDir(m_folder).entryList({QStringLiteral("*.json")}, QDir::Files);
    QCOMPARE(sideFiles.size(), 1);
    const QJsonObject side = QJsonDocument::fromJson(contentsOf(QDir(m_folder).filePath(sideFiles.at(0)))).object();
    QCOMPARE(side.value("url").toString(), url.toString());
    QCOMPARE(side.value("file").toString(), QFileInfo(pathOf(localUrl)).fileName());
    // The quotes are part of the ETag and are kept, since it has to go back to the server exactly
    // as it came.
    QCOMPARE(side.value("etag").toString(), QStringLiteral("\"v1\""));
}

void RemoteFileCacheTest::laterRunRevalidatesOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("announced");

    QTest::newRow("not modified keeps the copy") << 304 << QByteArray() << false;
    // The server sends a new ETag with the old bytes here, so the content and not the validator
    // decides whether a change is announced.
    QTest::newRow("same bytes keep the copy") << 200 << QByteArray("first bytes") << false;
    QTest::newRow("changed bytes replace the copy") << 200 << QByteArray("second bytes") << true;
}

void RemoteFileCacheTest::laterRunRevalidatesOnce()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, announced);

    m_server.answer("/loop.webp",
                    {200, "first bytes", {{"ETag", "\"v1\""}, {"Last-Modified", "Mon, 21 Sep 2026 10:00:00 GMT"}}});
    const QString firstCopy = download("/loop.webp");
    QVERIFY(!firstCopy.isEmpty());
    // Drops the request of the first download, so the single request counted below is the
    // revalidation.
    m_server.clearRequests();
    m_server.answer("/loop.webp", {status, body, {{"ETag", "\"v2\""}}});

    RemoteFileCache laterRun;
    QSignalSpy fetched(&laterRun, &RemoteFileCache::fetched);
    QSignalSpy failed(&laterRun, &RemoteFileCache::failed);
    const QUrl url = m_server.url(QStringLiteral("/loop.webp"));
    // The old copy is handed out at once, before the server has answered; the second call must not
    // start another check.
    QCOMPARE(pathOf(laterRun.fetch(url)), firstCopy);
    QCOMPARE(pathOf(laterRun.fetch(url)), firstCopy);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 20000);
    const LoopbackHttpsServer::Request request = m_server.requests().at(0);
    // The validators sent are those stored with the first copy: "v1", although the server now
    // answers with "v2".
    QCOMPARE(request.headers.value("if-none-match"), QByteArray("\"v1\""));
    QCOMPARE(request.headers.value("if-modified-since"), QByteArray("Mon, 21 Sep 2026 10:00:00 GMT"));

    if (announced) {
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 1, 20000);
        const QString newCopy = pathOf(fetched.at(0).at(1).toString());
        QCOMPARE(contentsOf(newCopy), body);
        // The new bytes are stored under another name and the old file is removed, so an address
        // handed out before this point no longer leads to a file.
        QVERIFY(!QFile::exists(firstCopy));
        // From now on the same object answers with the new copy, without asking the server again.
        QCOMPARE(laterRun.fetch(url), QUrl::fromLocalFile(newCopy).toString());
    } else {
        // An absent signal cannot be waited for, so some time passes before its absence is
        // checked.
        QTest::qWait(300);
        QCOMPARE(fetched.size(), 0);
        QCOMPARE(contentsOf(firstCopy), QByteArray("first bytes"));
    }
    QCOMPARE(failed.size(), 0);
    QCOMPARE(m_server.requests().size(), 1);
    QCOMPARE(filesIn(m_folder).size(), 2); // one side file, one copy
}

void RemoteFileCacheTest::copyIsNamedAfterThePathSuffix_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("extension");

    QTest::newRow("upper case") << QByteArray("/media/loop.WEBP") << "webp";
    // %C3%BC is the UTF-8 form of ü: the suffix is decoded before it is used, and letters outside
    // ASCII are accepted.
    QTest::newRow("encoded letters") << QByteArray("/media/loop.gr%C3%BCn") << QString::fromUtf8("grün");
    QTest::newRow("no suffix") << QByteArray("/media/loop") << "bin";
    // Too long a suffix is not shortened but replaced by "bin", as is one with characters other
    // than letters in the next row.
    QTest::newRow("nine characters") << QByteArray("/media/loop.abcdefghi") << "bin";
    QTest::newRow("punctuation") << QByteArray("/media/loop.we-bp") << "bin";
    // Decoded, this reads loop.x/../up; used as it stands it would bring path separators into the
    // file name.
    QTest::newRow("encoded separator") << QByteArray("/media/loop.x%2F..%2Fup") << "bin";
}

void RemoteFileCacheTest::copyIsNamedAfterThePathSuffix()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, extension);
    m_server.answer(path, {200, "bytes", {}});
    const QString copy = download(path);
    QVERIFY(!copy.isEmpty());
    // The copy lies directly in the cache folder, whatever the address contained.
    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(m_folder).absoluteFilePath());
    QVERIFY2(QFileInfo(copy).fileName().endsWith(QLatin1Char('.') + extension), qPrintable(copy));
}

void RemoteFileCacheTest::onlyHttpsIsDownloaded_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("refused");

    // The port is known here because initTestCase() runs before the data functions.
    const QString plain = QStringLiteral("http://localhost:%1/loop.webp").arg(m_server.port());
    QTest::newRow("plain http") << plain << QString() << true;
    QTest::newRow("plain http, upper case") << plain.toUpper() << QString() << true;
    // Addresses that are already local come back unchanged, with no download and no copy.
    QTest::newRow("resource") << "qrc:/assets/loop.webp" << "qrc:/assets/loop.webp" << false;
    QTest::newRow("local file") << "file:///tmp/loop.webp" << "file:///tmp/loop.webp" << false;
    QTest::newRow("empty") << QString() << QString() << false;
}

void RemoteFileCacheTest::onlyHttpsIsDownloaded()
{
    QFETCH(QString, url);
    QFETCH(QString, answer);
    QFETCH(bool, refused);
    m_server.answer("/loop.webp", {200, "bytes", {}});

    RemoteFileCache cache;
    QSignalSpy failed(&cache, &RemoteFileCache::failed);
    // An expected message that never comes fails the test, so this also demands the warning.
    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not fetched, only https addresses are downloaded"));
    QCOMPARE(cache.fetch(QUrl(url)), answer);
    if (refused) {
        // wait() counts only signals emitted while it runs, so the failure must be reported after
        // fetch() has returned.
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).toString(), QUrl(url).toString());
    }
    QTest::qWait(200);
    QCOMPARE(m_server.requests().size(), 0);
    QCOMPARE(filesIn(m_folder), QStringList());
}

void RemoteFileCacheTest::failedDownloadsAreNotStored_data()
{
    QTest::addColumn<LoopbackHttpsServer::Answer>("answer");
    QTest::addColumn<QString>("warning");

    // The warning column holds regular expressions, hence the escaped brackets.
    QTest::newRow("server error") << LoopbackHttpsServer::Answer{500, "broken", {}, -1} << "\\(HTTP 500\\)";
    QTest::newRow("not found") << LoopbackHttpsServer::Answer{404, "", {}, -1} << "\\(HTTP 404\\)";
    // 304 confirms a copy the client holds; with none there is nothing to show, so it counts as a
    // failure.
    QTest::newRow("not modified without a copy") << LoopbackHttpsServer::Answer{304, "", {}, -1} << "\\(HTTP 304\\)";
    // The warning names 301 itself: the redirect is not followed down to plain http.
    QTest::newRow("redirect to plain http")
        << LoopbackHttpsServer::Answer{301, "", {{"Location", "http://localhost:1/loop.webp"}}, -1} << "\\(HTTP 301\\)";
    QTest::newRow("empty body") << LoopbackHttpsServer::Answer{200, "", {}, -1} << ": 0 bytes, not cached";
    // One byte more than the limit, the smallest body that has to be refused.
    QByteArray huge(RemoteFileCache::kMaxBytes + 1, 'x');
    QTest::newRow("body over the limit") << LoopbackHttpsServer::Answer{200, huge, {}, -1}
                                         << QString(": %1 bytes, not cached").arg(huge.size());
}

void RemoteFileCacheTest::failedDownloadsAreNotStored()
{
    QFETCH(LoopbackHttpsServer::Answer, answer);
    QFETCH(QString, warning);
    const QByteArray path = "/loop.webp";

    // Without a copy the caller is told.
    m_server.answer(path, answer);
    {
        RemoteFileCache cache;
        QSignalSpy failed(&cache, &RemoteFileCache::failed);
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        // Registered before fetch(), since a message logged earlier would not be matched.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QCOMPARE(cache.fetch(m_server.url(QString::fromLatin1(path))), QString());
        QVERIFY(failed.wait(20000));
        QCOMPARE(fetched.size(), 0);
        QCOMPARE(filesIn(m_folder), QStringList());
    }

    // With a copy it is only logged, and the copy stays.
    m_server.answer(path, {200, "good bytes", {}});
    // download() succeeds only if fetch() finds no copy, which the failed attempt above must not
    // have left.
    const QString copy = download(path);
    QVERIFY(!copy.isEmpty());
    m_server.answer(path, answer);
    m_server.clearRequests();
    RemoteFileCache laterRun;
    QSignalSpy failed(&laterRun, &RemoteFileCache::failed);
    // With a copy on disk 304 is the normal confirmation and logs nothing; expecting a warning
    // would fail that row.
    if (answer.status != 304)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QCOMPARE(pathOf(laterRun.fetch(m_server.url(QString::fromLatin1(path)))), copy);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 20000);
    // The request is recorded before the cache has dealt with the answer, so a wrong signal or
    // deletion gets time to show.
    QTest::qWait(300);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(contentsOf(copy), QByteArray("good bytes"));
    QCOMPARE(filesIn(m_folder).size(), 2);
}

void RemoteFileCacheTest::unusableSideFileMeansAnUnconditionalDownload_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("copy deleted") << "delete";
    QTest::newRow("copy emptied") << "empty";
    QTest::newRow("malformed side file") << "malformed";
    QTest::newRow("side file names a file outside the folder") << "outside";
}

// Whatever the damage, the cache must offer no copy, send no validator and store the new bytes.
void RemoteFileCacheTest::unusableSideFileMeansAnUnconditionalDownload()
{
    QFETCH(QString, damage);
    const QByteArray path = "/loop.webp";
    m_server.answer(path, {200, "first bytes", {{"ETag", "\"v1\""}}});
    const QString copy = download(path);
    QVERIFY(!copy.isEmpty());
    const QString sideFile = QDir(m_folder).filePath(QDir(m_folder).entryList({QStringLiteral("*.json")}).value(0));

    // A file beside the cache folder that a damaged side file names.
    const QString outsider = QFileInfo(m_folder).absolutePath() + QStringLiteral("/keep-me.txt");
    QFile keep(outsider);
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("not the cache's");
    keep.close();

    QFile side(sideFile);
    if (damage == "delete") {
        QVERIFY(QFile::remove(copy));
    } else if (damage == "empty") {
        QFile emptied(copy);
        // Opening with Truncate is enough to empty the copy; the file closes at the end of this
        // block.
        QVERIFY(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (damage == "malformed") {
        QVERIFY(side.open(QIODevice::WriteOnly | QIODevice::Truncate));
        side.write("{\"file\": ");
    } else {
        QVERIFY(side.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The entry names an existing, non-empty file and has an ETag, so only its place outside
        // the folder makes it unusable.
        side.write(QJsonDocument(QJsonObject{{"file", "../keep-me.txt"}, {"etag", "\"v1\""}}).toJson());
    }
    // Writes out the buffered text before the cache reads the side file; it does nothing in the
    // rows that never opened it.
    side.close();

    m_server.answer(path, {200, "second bytes", {{"ETag", "\"v2\""}}});
    m_server.clearRequests();
    RemoteFileCache laterRun;
    QSignalSpy fetched(&laterRun, &RemoteFileCache::fetched);
    QCOMPARE(laterRun.fetch(m_server.url(QString::fromLatin1(path))), QString());
    QVERIFY(fetched.wait(20000));
    QCOMPARE(m_server.requests().size(), 1);
    // Sending "v1" could bring a 304, which would leave the cache with no bytes to serve.
    QVERIFY(!m_server.requests().at(0).headers.contains("if-none-match"));
    QCOMPARE(contentsOf(pathOf(fetched.at(0).at(1).toString())), QByteArray("second bytes"));
    // The file outside was neither overwritten nor removed when the new copy was stored.
    QCOMPARE(contentsOf(outsider), QByteArray("not the cache's"));
}

QTEST_GUILESS_MAIN(RemoteFileCacheTest)
#include "remote_file_cache_test.moc"
