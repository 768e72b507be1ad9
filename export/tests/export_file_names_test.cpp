/*
 * Checks the naming, format and thumbnail rules of the export as plain functions, from tables of
 * inputs and expected results. Nothing is rendered or written and no signal is awaited, so an
 * application without a GUI is enough.
 */
#include "export/ExportManager.h"
#include "export/SafeFileName.h"

#include <QTest>

class ExportFileNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void namesFromTitlesStayInsideTheirFolder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Capture 2026-12-21.png" << "Capture 2026-12-21.png";
        // Separators become underscores, giving ".._.._etc_passwd", and the leading dots are then
        // dropped.
        QTest::newRow("separators") << "../../etc/passwd" << "_.._etc_passwd";
        QTest::newRow("backslash and colon") << "a\\b:c" << "a_b_c";
        QTest::newRow("control characters") << QString("a\nb\tc\x01") << "a_b_c_";
        QTest::newRow("hidden") << "...hidden" << "hidden";
        // When nothing usable is left, the name falls back to "Capture".
        QTest::newRow("empty") << "" << "Capture";
        QTest::newRow("dots only") << ".." << "Capture";
        QTest::newRow("spaces only") << "   " << "Capture";
    }
    void namesFromTitlesStayInsideTheirFolder()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(safeFileName(title), expected);
    }

    void longNamesAreCutKeepingTheirSuffix()
    {
        // "é" takes two bytes in UTF-8, so this title has 804 bytes. The limit counts bytes, not
        // characters: with ".png" kept, at most 98 of the 400 letters fit into 200.
        const QString name = safeFileName(QString(400, u'é') + QStringLiteral(".png"));
        QVERIFY(name.toUtf8().size() <= 200);
        QVERIFY(name.endsWith(QStringLiteral(".png")));
        QVERIFY(name.size() > 50);
    }

    void offeredFormatsFollowTheInstalledWriters_data()
    {
        QTest::addColumn<QList<QByteArray>>("writers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("usual") << QList<QByteArray>{"jpg", "jpeg", "png", "tif", "tiff", "webp", "gif"}
                               << QStringList{"PNG", "JPEG", "TIFF", "WEBP"};
        // The result has an order of its own: JPEG comes before BMP although the writers list bmp
        // first.
        QTest::newRow("no png") << QList<QByteArray>{"bmp", "jpeg"} << QStringList{"JPEG", "BMP"};
        QTest::newRow("neither") << QList<QByteArray>{"webp", "bmp", "heic"} << QStringList{"WEBP", "BMP", "HEIC"};
        QTest::newRow("none known") << QList<QByteArray>{"gif", "ico"} << QStringList{};
    }
    void offeredFormatsFollowTheInstalledWriters()
    {
        QFETCH(QList<QByteArray>, writers);
        QFETCH(QStringList, expected);
        QCOMPARE(ExportManager::offeredFormats(writers), expected);
    }

    void dragImageKeepsItsAspectAt128_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("thumb");
        // Small pictures are enlarged: 128 / 50 = 2.56, and 40 * 2.56 = 102.4 gives 102.
        QTest::newRow("wide") << QSize(50, 40) << QSize(128, 102);
        QTest::newRow("square") << QSize(300, 300) << QSize(128, 128);
        QTest::newRow("tall") << QSize(100, 400) << QSize(32, 128);
    }
    void dragImageKeepsItsAspectAt128()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, thumb);
        QCOMPARE(ExportManager::dragThumbnailSize(image), thumb);
    }
};

QTEST_GUILESS_MAIN(ExportFileNamesTest)
#include "export_file_names_test.moc"
