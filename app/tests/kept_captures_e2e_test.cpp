// The real executable keeps its captures: where the save folder refuses a screen capture, a
// read-only save folder sends it to the default save folder, and a disk that takes nothing at
// all keeps it open until the quit, which saves it once the disk takes files again (the user is
// told each time); the temporary folders that killed processes left are swept at start, those
// of running ones stay. A capture that no folder takes even at the quit keeps its frames past it,
// and the next start saves it.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "document/annotations/AnnotationFactory.h"
#include "test-support/XDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

QStringList documentsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.quillpack")}, QDir::Files);
}

int frameCountOf(const QString& path)
{
    return readSavedDocument(path, [](Document* document) { return document->captureModel()->frameCount(); });
}

// Runs in the child: a root process overrides file modes, which a read-only folder relies on.
void withoutOverridingFileModes()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
}

// The largest file the process may write from now on, as a full disk would.
bool limitFileSize(qint64 pid, rlim_t bytes)
{
    const rlimit limit{bytes, RLIM_INFINITY};
    return ::prlimit(pid_t(pid), RLIMIT_FSIZE, &limit, nullptr) == 0;
}

// Declares the lines a save that a folder refuses prints: a read-only folder takes no temporary
// archive, a full disk takes no entry; the user is told the capture stays open.
void expectRefusedSaves(RunningQuillora& app)
{
    for (const char* line :
         {"\\[DocumentSerializer\\] Failed to create temporary archive beside .*: Permission denied$",
          "\\[DocumentSerializer\\] Failed to create temporary archive \\(saveDocument\\)$",
          "\\[ZipArchive\\] Failed to add entry: manifest.cbor \\(err=-?[0-9]+\\)$",
          "\\[ZipArchive\\] Failed to finalize archive \\(err=-?[0-9]+\\)$",
          "\\[DocumentSerializer\\] Failed to write manifest.cbor \\(saveDocument\\)$",
          "\\[Document\\] Failed to save document asynchronously$",
          "\\[ERROR\\] \\[Main\\] Saving .* failed: Failed to save document\\. .* It stays open",
          "\\[WARN \\] \\[Main\\] Saving .* failed: Failed to save document\\. .* It is being saved in .* instead\\.$"})
        app.expectOutput(QString::fromUtf8(line));
}

} // namespace

class KeptCapturesEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_saves;
    QString m_defaultSaves;
    QString m_dataCaptures;

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        // The application's own names, for its folders.
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        m_defaultSaves =
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/quillora");
        m_dataCaptures =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/captures");
        // A write past the file size limit fails instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void init()
    {
        m_saves = m_root.filePath(QStringLiteral("captures-%1").arg(QTest::currentTestFunction()));
        QVERIFY(QDir().mkpath(m_saves));
        writeFreshSettings({{QStringLiteral("capture/saveDirectory"), m_saves}});
    }

    void aReadOnlySaveFolderSendsTheCaptureToTheDefaultFolder()
    {
        QVERIFY(QFile::setPermissions(m_saves, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                   | QFile::ReadOther | QFile::ExeOther));
        const QStringList before = documentsIn(m_defaultSaves);
        {
            RunningQuillora app({}, QStringLiteral("DEBUG"), QProcessEnvironment::systemEnvironment(),
                                withoutOverridingFileModes);
            expectRefusedSaves(app);
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
            QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
            QVERIFY2(!XDesktop::waitForVisibleWindow(QStringLiteral("^__quillora_capture_flash__$"), 30000).isEmpty(),
                     qPrintable(app.log.right(3000)));
            QTRY_VERIFY_WITH_TIMEOUT(documentsIn(m_defaultSaves).size() == before.size() + 1, 30000);
            QVERIFY2(app.logged(QStringLiteral("It is being saved in %1 instead").arg(m_defaultSaves)),
                     qPrintable(app.log.right(3000)));
        }
        QVERIFY(documentsIn(m_saves).isEmpty());
        QStringList added = documentsIn(m_defaultSaves);
        for (const QString& name : before)
            added.removeOne(name);
        QCOMPARE(added.size(), 1);
        QCOMPARE(frameCountOf(QDir(m_defaultSaves).filePath(added.first())), 1);
    }

    // Captures made within one second each keep a document of their own.
    void capturesOfOneSecondAreEachKept()
    {
        constexpr int kPresses = 5;
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")};
        for (int i = 0; i < kPresses; ++i)
            keys.append(QStringLiteral("super+shift+1"));
        QCOMPARE(XDesktop::xdotool(keys), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Document saved successfully to")) == kPresses,
                                  qPrintable(app.log.right(3000)), 60000);
        QCOMPARE(documentsIn(m_saves).size(), kPresses);
        for (const QString& name : documentsIn(m_saves))
            QCOMPARE(frameCountOf(QDir(m_saves).filePath(name)), 1);
    }

    void aDiskThatTakesNothingKeepsTheCaptureUntilTheQuit()
    {
        const QStringList defaultBefore = documentsIn(m_defaultSaves);
        const QStringList dataBefore = documentsIn(m_dataCaptures);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Time to fill the disk between the capture and the write of its first save.
        environment.insert(QStringLiteral("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS"), QStringLiteral("4000"));
        RunningQuillora app({}, QStringLiteral("DEBUG"), environment);
        expectRefusedSaves(app);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("performing initial save")), 30000);
        QVERIFY(limitFileSize(app.process.processId(), 0));
        // The first window drawn while the disk takes nothing cannot lock the shader cache.
        app.expectOutput(QStringLiteral("Could not create pipeline cache lock file '.*/qqpc_opengl\\.lck'$"));

        // Every folder refuses it: the capture stays open, and the user is told.
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("It stays open")), qPrintable(app.log.right(3000)), 60000);
        QVERIFY(!XDesktop::waitForVisibleWindow(QStringLiteral("^__quillora_capture_flash__$"), 15000).isEmpty());
        QVERIFY(documentsIn(m_saves).isEmpty());
        QCOMPARE(documentsIn(m_defaultSaves), defaultBefore);
        QCOMPARE(documentsIn(m_dataCaptures), dataBefore);

        // Space again; the quit saves the capture where it belongs.
        QVERIFY(limitFileSize(app.process.processId(), RLIM_INFINITY));
        app.process.terminate();
        QVERIFY(app.process.waitForFinished(90000));
        const QStringList saved = documentsIn(m_saves);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(frameCountOf(QDir(m_saves).filePath(saved.first())), 1);
    }

    void aCaptureNoFolderTakesAtTheQuitIsSavedAtTheNextStart()
    {
        const QStringList folders{m_saves, m_defaultSaves, m_dataCaptures};
        const auto setWritable = [&folders](bool writable) {
            const QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                | QFile::ReadOther | QFile::ExeOther;
            bool ok = true;
            for (const QString& folder : folders)
                ok = QDir().mkpath(folder)
                     && QFile::setPermissions(folder, writable ? readable | QFile::WriteOwner : readable) && ok;
            return ok;
        };
        const auto keptFolders = [] {
            return QDir(QDir::tempPath())
                .entryList({QStringLiteral("quillora-kept-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        };
        QVERIFY(keptFolders().isEmpty());
        const QStringList defaultBefore = documentsIn(m_defaultSaves);
        auto restore = qScopeGuard([&] { setWritable(true); });
        QVERIFY(setWritable(false));
        {
            RunningQuillora app({}, QStringLiteral("DEBUG"), QProcessEnvironment::systemEnvironment(),
                                withoutOverridingFileModes);
            expectRefusedSaves(app);
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
            QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
            QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("It stays open")), qPrintable(app.log.right(3000)),
                                      60000);
            // The quit finds every folder refusing it still.
            app.expectOutput(QStringLiteral(
                "\\[ERROR\\] \\[Main\\] Quitting with the capture .* unsaved: its frames are kept in .* and the next start saves it$"));
            app.process.terminate();
            QVERIFY(app.process.waitForFinished(90000));
            QVERIFY2(app.logged(QStringLiteral("the next start saves it")), qPrintable(app.log.right(3000)));
        }
        QVERIFY(documentsIn(m_saves).isEmpty());
        QCOMPARE(keptFolders().size(), 1);

        QVERIFY(setWritable(true));
        {
            RunningQuillora app({}, QStringLiteral("DEBUG"));
            app.expectOutput(QStringLiteral("\\[DocumentSerializer\\] A capture that could not be saved when Quillora "
                                            "last quit is saved now: "));
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")),
                                     RunningQuillora::kStartTimeoutMs);
            QVERIFY2(app.logged(QStringLiteral("is saved now")), qPrintable(app.log.right(3000)));
        }
        const QStringList saved = documentsIn(m_saves);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(frameCountOf(QDir(m_saves).filePath(saved.first())), 1);
        QCOMPARE(documentsIn(m_defaultSaves), defaultBefore);
        QVERIFY(keptFolders().isEmpty());
    }

    // What killed processes left in the temporary folder (their frames, menu icons and export
    // files, each folder named with the process's id) is swept at start; the folders of running
    // processes stay, and so do folders of other kinds.
    void temporaryFoldersOfEndedProcessesAreSweptAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("frames") << "frames";
        QTest::newRow("menu icons") << "menu-icons";
        QTest::newRow("export cache") << "export-cache";
    }

    void temporaryFoldersOfEndedProcessesAreSweptAtStart()
    {
        QFETCH(QString, kind);
        // A process that has ended, and one that runs (this test).
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted(10000));
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished(10000));
        const QDir temporary(QDir::tempPath());
        const QString dead = temporary.filePath(QStringLiteral("quillora-%1-%2-Ab12Cd").arg(kind).arg(endedPid));
        const QString alive = temporary.filePath(
            QStringLiteral("quillora-%1-%2-Ef34Gh").arg(kind).arg(QCoreApplication::applicationPid()));
        const QString other = temporary.filePath(QStringLiteral("quillora-notes-%1").arg(endedPid));
        for (const QString& folder : {dead, alive, other}) {
            QVERIFY(QDir().mkpath(folder));
            QFile frame(folder + QStringLiteral("/frame_0.png"));
            QVERIFY(frame.open(QIODevice::WriteOnly) && frame.write("frame") == 5);
        }
        {
            RunningQuillora app({}, QStringLiteral("DEBUG"));
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")),
                                     RunningQuillora::kStartTimeoutMs);
        }
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(alive + QStringLiteral("/frame_0.png")));
        QVERIFY(QFileInfo::exists(other + QStringLiteral("/frame_0.png")));
        QVERIFY(QDir(alive).removeRecursively() && QDir(other).removeRecursively());
    }

    // The folder a capture's frames go to is named with the process's id, so that the next
    // start can tell it from a running one's.
    void aCapturesFramesFolderCarriesItsProcess()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        const auto framesFolders = [&app] {
            return QDir(QDir::tempPath())
                .entryList({QStringLiteral("quillora-frames-%1-*").arg(app.process.processId())}, QDir::Dirs);
        };
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(!framesFolders().isEmpty(), qPrintable(app.log.right(3000)), 60000);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved successfully to")),
                                  qPrintable(app.log.right(3000)), 60000);
    }
};

QTEST_MAIN(KeptCapturesEndToEnd)
#include "kept_captures_e2e_test.moc"
