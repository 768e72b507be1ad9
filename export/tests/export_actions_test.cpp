#include "ExportFixture.h"

#include "export/ExportManager.h"
#include "export/ImageAnalyzer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Export to a file with real files: the format names the encoding, a written file replaces an
// old one only when complete, and refusals name their reason. The resolution multiplier and the
// pixel reader are checked as tables.
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExportActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void exportWritesTheNamedFormatToThePath_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("PNG") << "PNG" << "shot.png" << QByteArray("\x89PNG") << 0;
        QTest::newRow("JPEG into .png") << "JPEG" << "shot.png" << QByteArray("\xff\xd8\xff") << 24;
        QTest::newRow("jpeg lower case") << "jpeg" << "shot.jpg" << QByteArray("\xff\xd8\xff") << 24;
        QTest::newRow("WEBP") << "WEBP" << "shot.webp" << QByteArray("RIFF") << 24;
        QTest::newRow("name with spaces") << "PNG" << "Meeting 10-30 a-b.png" << QByteArray("\x89PNG") << 0;
    }
    void exportWritesTheNamedFormatToThePath()
    {
        QFETCH(QString, format);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, magic);
        QFETCH(int, tolerance);
        ExportFixture fixture;
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.exportToFile(fixture.item, 1.0, format, QUrl::fromLocalFile(path));
        QTRY_COMPARE(completed.count() + failed.count(), 1);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed.first().at(0).toString(), path);
        QVERIFY(readAll(path).startsWith(magic));
        const QImage written(path);
        QCOMPARE(written.size(), QSize(120, 80));
        QVERIFY(ExportFixture::looksRedLeftBlueRight(written, tolerance));
        QVERIFY(!manager.isExporting());
    }

    void exportOverAnExistingFileReplacesIt()
    {
        ExportFixture fixture;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        manager.exportToFile(fixture.item, 2.0, QStringLiteral("PNG"), path);
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(QImage(path).size(), QSize(240, 160));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"shot.png"});
    }

    void aFailedWriteKeepsTheOldFile()
    {
        if (::geteuid() == 0)
            QSKIP("a folder without write permission stops no one running as root");
        ExportFixture fixture;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/shot.png");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.exportToFile(fixture.item, 1.0, QStringLiteral("PNG"), path);
        QTRY_COMPARE(failed.count(), 1);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(failed.first().at(0).toString().startsWith(QStringLiteral("Failed to open file: ")));
        QCOMPARE(completed.count(), 0);
        QCOMPARE(readAll(path), QByteArray("old content"));
        QVERIFY(!manager.isExporting());
    }

    void exportRefusalsRenderNothing_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<QString>("error");
        QTest::newRow("remote URL") << QUrl("https://example.com/shot.png") << true << "No file path specified";
        QTest::newRow("empty URL") << QUrl() << true << "No file path specified";
        QTest::newRow("no content") << QUrl::fromLocalFile("/tmp/quillora-never.png") << false << "No content to export";
    }
    void exportRefusalsRenderNothing()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, withItem);
        QFETCH(QString, error);
        ExportFixture fixture;
        ExportManager manager;
        QSignalSpy started(&manager, &ExportManager::exportStarted);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.exportToFile(withItem ? fixture.item : nullptr, 1.0, QStringLiteral("PNG"), url);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), error);
        QCOMPARE(started.count(), 0);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/quillora-never.png")));
    }

    void resolutionNeverExceedsTheScreensOwnDensity_data()
    {
        QTest::addColumn<double>("exportDpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("multiplier");
        QTest::newRow("HiDPI on ratio 2") << 2.0 << 2.0 << 1.0;
        QTest::newRow("LoDPI on ratio 2") << 1.0 << 2.0 << 0.5;
        QTest::newRow("HiDPI on ratio 1") << 2.0 << 1.0 << 1.0;
        QTest::newRow("LoDPI on ratio 1") << 1.0 << 1.0 << 1.0;
        QTest::newRow("HiDPI on ratio 1.5") << 2.0 << 1.5 << 1.0;
        QTest::newRow("no ratio") << 2.0 << 0.0 << 1.0;
    }
    void resolutionNeverExceedsTheScreensOwnDensity()
    {
        QFETCH(double, exportDpi);
        QFETCH(double, ratio);
        QFETCH(double, multiplier);
        QCOMPARE(ExportManager::dpiMultiplier(exportDpi, ratio), multiplier);
    }

    void pixelReaderAnswersInsideAndOutside()
    {
        ImageAnalyzer analyzer;
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixel(1, 1, qRgba(255, 0, 0, 128));
        QCOMPARE(analyzer.getPixelColor(image, 1, 1), QColor(255, 0, 0, 255));
        QCOMPARE(analyzer.getAlpha(image, 1, 1), 128);
        QCOMPARE(analyzer.getRed(image, 1, 1), 255);
        QCOMPARE(analyzer.getImageWidth(image), 3);
        QCOMPARE(analyzer.getImageHeight(image), 2);
        QVERIFY(analyzer.isValidPosition(image, 2, 1));
        const QList<QPoint> outside{{-1, 0}, {0, -1}, {3, 0}, {0, 2}};
        for (const QPoint& p : outside) {
            QVERIFY(!analyzer.isValidPosition(image, p.x(), p.y()));
            QCOMPARE(analyzer.getPixelColor(image, p.x(), p.y()).alpha(), 0);
            QCOMPARE(analyzer.getRed(image, p.x(), p.y()) + analyzer.getGreen(image, p.x(), p.y())
                         + analyzer.getBlue(image, p.x(), p.y()) + analyzer.getAlpha(image, p.x(), p.y()), 0);
        }
        QImage one(1, 1, QImage::Format_RGB32);
        QVERIFY(analyzer.isValidPosition(one, 0, 0));
        const QImage null;
        QVERIFY(!analyzer.isValidPosition(null, 0, 0));
        QCOMPARE(analyzer.getPixelColor(null, 0, 0), QColor(Qt::transparent));
        QCOMPARE(analyzer.getImageWidth(null) + analyzer.getImageHeight(null), 0);
    }
};

QTEST_MAIN(ExportActionsTest)
#include "export_actions_test.moc"
