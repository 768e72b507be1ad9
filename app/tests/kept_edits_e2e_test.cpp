// The real executable keeps an edit that no save takes: a document open in the editor on a full
// disk, a rectangle drawn, Ctrl+S refused (the user is told), then SIGTERM as a logout sends it.
// The edit is kept past the quit (in the data folder, or in the temporary folder where the data
// folder is full too) and the next start saves it where it belongs and says so: over the
// document when nothing else changed it meanwhile, beside it when something did, and not before
// the disk takes it again.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "document/CompositionModel.h"
#include "document/annotations/AnnotationFactory.h"
#include "test-support/FullDisk.h"
#include "test-support/XDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <tuple>

namespace {

using XDesktop::xdotool;

// The annotations of the document at `path`, or -1 when it does not open.
qsizetype annotationCount(const QString& path)
{
    CrossPlatformManager platform;
    DocumentManager documents(&platform);
    Document* document = documents.loadDocument(path);
    const qsizetype count = document ? document->compositionModel()->rowCount() : -1;
    documents.closeAllDocuments();
    return count;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList keptEditsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("quillora-unsaved-edit-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// The lines a save to a full disk prints, and the quit that keeps the edit.
void expectRefusedSaves(RunningQuillora& app)
{
    for (const char* line :
         {"\\[ERROR\\] \\[DocumentSerializer\\] ", "\\[ERROR\\] \\[ZipArchive\\] ",
          "\\[ERROR\\] \\[Document\\] Failed to save document asynchronously$",
          "\\[ERROR\\] \\[Main\\] Saving .*/Trip\\.quillpack failed: .* is full or cannot be written",
          "\\[ERROR\\] \\[Main\\] Quitting with the edits of .* unsaved: they are kept in .* and "
          "the next start saves them$"})
        app.expectOutput(QString::fromUtf8(line));
}

} // namespace

class KeptEditsEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_documents;
    QString m_dataKept;

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        m_dataKept =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/kept-edits");
        m_documents = m_root.filePath(QStringLiteral("documents"));
        FullDisk probe(m_root.filePath(QStringLiteral("probe")));
        if (!probe.isFull())
            QSKIP("A full disk is a tmpfs mounted for the test, which needs the privileges of the mount namespace");
    }

    void init()
    {
        writeFreshSettings({{QStringLiteral("capture/saveDirectory"), m_root.filePath(QStringLiteral("captures"))}});
    }

    void anEditNoSaveTakesIsSavedAtTheNextStart_data()
    {
        QTest::addColumn<bool>("dataFolderFull");
        QTest::addColumn<bool>("fullAtTheNextStart");
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("kept in the data folder") << false << false << false;
        QTest::newRow("kept in the temporary folder, the data folder full too") << true << false << false;
        QTest::newRow("the disk still full at the next start") << false << true << false;
        QTest::newRow("the document changed meanwhile") << false << false << true;
    }

    void anEditNoSaveTakesIsSavedAtTheNextStart()
    {
        QFETCH(bool, dataFolderFull);
        QFETCH(bool, fullAtTheNextStart);
        QFETCH(bool, changedMeanwhile);
        const QString path = m_documents + QStringLiteral("/Trip.quillpack");
        FullDisk disk(m_documents);
        QVERIFY(disk.isFull());
        disk.makeRoom();
        QVERIFY(saveFilledDocument(QColor(30, 120, 200), m_root.filePath(QStringLiteral("Trip.png")), path));
        disk.fill();
        const QByteArray before = contentsOf(path);
        QVERIFY(!before.isEmpty());
        std::unique_ptr<FullDisk> dataDisk;
        if (dataFolderFull) {
            dataDisk = std::make_unique<FullDisk>(m_dataKept);
            QVERIFY(dataDisk->isFull());
        }
        const QString tempFolder = QDir::tempPath();
        QVERIFY(keptEditsIn(m_dataKept).isEmpty() && keptEditsIn(tempFolder).isEmpty());

        {
            RunningQuillora app({path}, QStringLiteral("DEBUG"));
            expectRefusedSaves(app);
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Editor drew its first frame of Trip")), 30000);
            const QString editor = XDesktop::waitForVisibleWindow(QStringLiteral("^Trip$"), 30000);
            QVERIFY(!editor.isEmpty());
            // A rectangle drawn with the tool's key and a drag; the key goes again should the
            // window not have had the keyboard yet.
            const QRect frame = XDesktop::windowGeometry(editor);
            const QPoint from = frame.center() - QPoint(60, 40);
            const QPoint to = frame.center() + QPoint(60, 40);
            for (int attempt = 0; attempt < 5 && !app.logged(QStringLiteral("Ending annotation creation for"));
                 ++attempt) {
                xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
                xdotool({QStringLiteral("key"), QStringLiteral("r")});
                xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
                xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
                for (int step = 1; step <= 8; ++step) {
                    const QPoint at = from + (to - from) * step / 8;
                    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
                }
                xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
                std::ignore = QTest::qWaitFor(
                    [&app] { return app.logged(QStringLiteral("Ending annotation creation for")); }, 5000);
            }
            QVERIFY2(app.logged(QStringLiteral("Ending annotation creation for")), qPrintable(app.log.right(3000)));

            // Ctrl+S: the full disk refuses the save, and the user is told.
            xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+s")});
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Failed to save document asynchronously")), 30000);

            // The logout's SIGTERM: the quit's save fails too, and the edit is kept.
            const qsizetype failedSaves = app.count(QStringLiteral("Failed to save document asynchronously"));
            ::kill(pid_t(app.process.processId()), SIGTERM);
            QVERIFY2(app.process.waitForFinished(90000), qPrintable(app.log.right(3000)));
            QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(app.process.exitCode(), 0);
            QVERIFY(app.count(QStringLiteral("Failed to save document asynchronously")) > failedSaves);
            QVERIFY2(app.logged(QStringLiteral("the next start saves them")), qPrintable(app.log.right(3000)));
        }
        const QString keptParent = dataFolderFull ? tempFolder : m_dataKept;
        QCOMPARE(keptEditsIn(keptParent).size(), 1);
        // The refused saves left the document as it was.
        QCOMPARE(contentsOf(path), before);

        const auto restart = [&](bool stillFull) {
            RunningQuillora app({}, QStringLiteral("DEBUG"));
            app.expectOutput(
                QStringLiteral("\\[WARN \\] \\[DocumentSerializer\\] An edit of .*Trip\\.quillpack that could not be "
                               "saved when Quillora last quit is saved now: "));
            if (stillFull)
                app.expectOutput(
                    QStringLiteral("\\[ERROR\\] \\[DocumentSerializer\\] An edit of .*Trip\\.quillpack kept at "
                                   "the last quit cannot be saved in .* yet; it stays in "));
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), 30000);
            // The user is told what became of the edit.
            QVERIFY2(!XDesktop::waitForVisibleWindow(QStringLiteral("^__quillora_capture_flash__$"), 30000).isEmpty(),
                     qPrintable(app.log.right(3000)));
        };
        if (fullAtTheNextStart) {
            restart(true);
            QCOMPARE(keptEditsIn(keptParent).size(), 1);
            QCOMPARE(annotationCount(path), 0);
        }
        dataDisk.reset();
        disk.makeRoom();
        if (changedMeanwhile) {
            QVERIFY(QFile::remove(path));
            QVERIFY(saveFilledDocument(QColor(220, 160, 40), m_root.filePath(QStringLiteral("Harbour.png")), path));
        }
        restart(false);
        QVERIFY(keptEditsIn(m_dataKept).isEmpty() && keptEditsIn(tempFolder).isEmpty());
        if (changedMeanwhile) {
            QCOMPARE(annotationCount(path), 0);
            QCOMPARE(annotationCount(m_documents + QStringLiteral("/Trip (recovered).quillpack")), 1);
        } else {
            QCOMPARE(annotationCount(path), 1);
            QCOMPARE(QDir(m_documents).entryList({QStringLiteral("*.quillpack")}, QDir::Files),
                     QStringList{QStringLiteral("Trip.quillpack")});
        }
    }
};

QTEST_MAIN(KeptEditsEndToEnd)
#include "kept_edits_e2e_test.moc"
