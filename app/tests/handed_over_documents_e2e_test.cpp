// Documents handed to the running executable (a second launch with the file, as a double-click
// in the file manager and xdg-open start one) open beside a capture that is not saved yet: one
// still being written, and one that no folder took because every disk is full, after which
// every later document opens too. The capture is saved in the end.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "document/annotations/AnnotationFactory.h"
#include "test-support/FullDisk.h"
#include "test-support/XDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QStringList documentsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.quillpack")}, QDir::Files);
}

int frameCountOf(const QString& path)
{
    return readSavedDocument(path, [](Document* document) { return document->captureModel()->frameCount(); });
}

// Hands `path` to the running instance as a later launch does; its exit code.
int handOver(const QString& path)
{
    QProcess second;
    second.start(RunningQuillora::binary(), {path});
    if (!second.waitForFinished(30000))
        return -1;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

} // namespace

class HandedOverDocumentsEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_saves;
    QStringList m_saveFolders;
    QStringList m_documents;

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        m_saves = m_root.filePath(QStringLiteral("captures"));
        // Every folder a capture may be saved in: the save folder, then the default ones.
        m_saveFolders = {
            m_saves, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/quillora"),
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/captures")};
        const QList<std::pair<QString, QColor>> pictures{{QStringLiteral("Trip"), QColor(30, 120, 200)},
                                                         {QStringLiteral("Harbour"), QColor(220, 160, 40)}};
        for (const auto& [title, colour] : pictures) {
            m_documents.append(m_root.filePath(title + QStringLiteral(".quillpack")));
            QVERIFY(saveFilledDocument(colour, m_root.filePath(title + QStringLiteral(".png")), m_documents.last()));
        }
    }

    void init() { writeFreshSettings({{QStringLiteral("capture/saveDirectory"), m_saves}}); }

    void aHandedOverDocumentOpensBesideAnUnsavedCapture_data()
    {
        QTest::addColumn<bool>("disksFull");
        QTest::newRow("while the capture is being saved") << false;
        QTest::newRow("after no disk took the capture") << true;
    }

    void aHandedOverDocumentOpensBesideAnUnsavedCapture()
    {
        QFETCH(bool, disksFull);
        std::vector<std::unique_ptr<FullDisk>> disks;
        if (disksFull) {
            for (const QString& folder : m_saveFolders) {
                disks.push_back(std::make_unique<FullDisk>(folder));
                if (!disks.back()->isFull())
                    QSKIP("A full disk is a tmpfs mounted for the test, which needs the privileges of the mount "
                          "namespace");
            }
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The capture's first save waits this long before it writes: the document comes meanwhile.
        if (!disksFull)
            environment.insert(QStringLiteral("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS"), QStringLiteral("4000"));
        {
            RunningQuillora app({}, QStringLiteral("DEBUG"), environment);
            if (disksFull) {
                for (const char* line : {"\\[ERROR\\] \\[DocumentSerializer\\] ", "\\[ERROR\\] \\[ZipArchive\\] ",
                                         "\\[ERROR\\] \\[Document\\] Failed to save document asynchronously$",
                                         "\\[ERROR\\] \\[Main\\] Saving .* failed: .* It stays open",
                                         // Each full folder in turn hands the save on to the next.
                                         "\\[WARN \\] \\[Main\\] Saving .* failed: .* It is being saved in .* instead"})
                    app.expectOutput(QString::fromUtf8(line));
            }
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
            QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
            QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("performing initial save")),
                                      qPrintable(app.log.right(3000)), 30000);
            if (disksFull)
                QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("It stays open")), qPrintable(app.log.right(3000)),
                                          60000);

            // Every document handed over opens in the editor, one after the other.
            const int handedOver = disksFull ? 2 : 1;
            for (int i = 0; i < handedOver; ++i) {
                const QString title = QFileInfo(m_documents.at(i)).completeBaseName();
                QCOMPARE(handOver(m_documents.at(i)), 0);
                QVERIFY2(!XDesktop::waitForVisibleWindow(QStringLiteral("^%1$").arg(title), 30000).isEmpty(),
                         qPrintable(app.log.right(3000)));
                QVERIFY(app.logged(QStringLiteral("Loaded document successfully: %1").arg(title)));
            }
            if (!disksFull) {
                QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved successfully to: %1").arg(m_saves)),
                                         30000);
                return;
            }
            // Room again: the quit saves the capture where it belongs.
            for (const auto& disk : disks)
                disk->makeRoom();
            app.process.terminate();
            QVERIFY2(app.process.waitForFinished(90000), qPrintable(app.log.right(3000)));
            const QStringList saved = documentsIn(m_saves);
            QCOMPARE(saved.size(), 1);
            QCOMPARE(frameCountOf(QDir(m_saves).filePath(saved.first())), 1);
        }
    }
};

QTEST_MAIN(HandedOverDocumentsEndToEnd)
#include "handed_over_documents_e2e_test.moc"
