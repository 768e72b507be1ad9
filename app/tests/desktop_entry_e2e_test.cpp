// The desktop knows Quillora through its desktop entry, registered for the user as `make run`
// registers it: the entries validate, and the desktop's own openers (xdg-open, gio open) hand a
// document and a quillora:// link to the running executable through its single-instance gate,
// or start it when none runs. The test's XDG folders are private.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "document/annotations/AnnotationFactory.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString kEntryName = QStringLiteral("com.bramblecove.Quillora.desktop");

// The command line of an opener of the desktop: xdg-open or gio open.
QStringList openerCommand(const QString& opener, const QString& target)
{
    if (opener == QStringLiteral("gio"))
        return {QStringLiteral("gio"), QStringLiteral("open"), target};
    return {QStringLiteral("xdg-open"), target};
}

// The Quillora processes whose environment carries `marker` (what an opener started for us).
QList<qint64> quilloraProcessesMarked(const QString& marker)
{
    QList<qint64> found;
    const QString binary = QFileInfo(RunningQuillora::binary()).canonicalFilePath();
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != binary)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marker.toUtf8()))
            found.append(pid);
    }
    return found;
}

// The [Desktop Entry] group's keys of a desktop entry.
QMap<QString, QString> entryKeys(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> keys;
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inEntry && equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

} // namespace

class DesktopEntryEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void entriesValidate_data();
    void entriesValidate();
    void metainfoValidatesAndIconsAreDrawn();
    void registrationOnAFreshHome();
    void runningInstanceReceivesWhatTheDesktopOpens();
    void aLinkNamingTwoModesStartsNothing();
    void firstLaunchByTheDesktop_data();
    void firstLaunchByTheDesktop();

private:
    // What the opener is to open: the document's path or the link.
    QString target(const QString& kind) const;
    int open(const QString& opener, const QString& target);

    QTemporaryDir m_root;
    QString m_saves;
    QString m_document;
};

void DesktopEntryEndToEndTest::initTestCase()
{
    AnnotationFactory::initialize();
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    QVERIFY2(data.startsWith(qEnvironmentVariable("QUILLORA_TEST_SCRATCH")) && !data.isEmpty(),
             "the test needs the launcher's private data folder");
    // What `make run` registers: the document type and thumbnailer, then the application.
    QCOMPARE(QProcess::execute(QStringLiteral(QUILLORA_SOURCE_DIR "/thumbnail-extension/install-user.sh"),
                               {QStringLiteral(QUILLORA_BINARY_DIR "/bin/quillora-thumbnailer")}),
             0);
    QCOMPARE(QProcess::execute(QStringLiteral(QUILLORA_SOURCE_DIR "/app/desktop/install-user.sh"),
                               {QStringLiteral(QUILLORA_BINARY_DIR)}),
             0);
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/applications/") + kEntryName));

    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    const QString png = m_root.filePath(QStringLiteral("Trip.png"));
    QVERIFY(image.save(png));
    // A folder name with a space and a hash, which a file: URL must encode.
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("Holiday #2")));
    m_document = m_root.filePath(QStringLiteral("Holiday #2/Trip.quillpack"));
    QVERIFY(saveAsDocument(png, m_document));
}

void DesktopEntryEndToEndTest::init()
{
    m_saves = m_root.filePath(QStringLiteral("captures-%1").arg(QTest::currentTestFunction()));
    writeFreshSettings({{QStringLiteral("capture/saveDirectory"), m_saves}});
}

QString DesktopEntryEndToEndTest::target(const QString& kind) const
{
    return kind == QStringLiteral("document") ? m_document : QStringLiteral("quillora://capture?mode=screen");
}

int DesktopEntryEndToEndTest::open(const QString& opener, const QString& target)
{
    const QStringList command = openerCommand(opener, target);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void DesktopEntryEndToEndTest::entriesValidate_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("the user's") << qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/")
                                       + kEntryName;
    QTest::newRow("the installed program's") << QStringLiteral(QUILLORA_BINARY_DIR "/app/installed/") + kEntryName;
}

void DesktopEntryEndToEndTest::entriesValidate()
{
    QFETCH(QString, path);
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    QVERIFY(validate.waitForFinished(10000));
    const QString output = QString::fromUtf8(validate.readAll());
    QVERIFY2(validate.exitCode() == 0 && !output.contains(QStringLiteral("error"))
                 && !output.contains(QStringLiteral("warning")),
             qPrintable(output));
    const QMap<QString, QString> keys = entryKeys(path);
    QCOMPARE(keys.value(QStringLiteral("MimeType")),
             QStringLiteral("application/x-quillpack;x-scheme-handler/quillora;image/png;image/jpeg;image/webp;"
                            "image/tiff;image/gif;image/bmp;"));
    QVERIFY(keys.value(QStringLiteral("Exec")).endsWith(QStringLiteral(" %U")));
}

// The AppStream metainfo passes appstreamcli's checks (no network: the screenshots' addresses
// are where the build's copies are published) and lists the changelog's releases; the icon of
// every size of the theme is drawn at that size.
void DesktopEntryEndToEndTest::metainfoValidatesAndIconsAreDrawn()
{
    const QString metainfo =
        QStringLiteral(QUILLORA_BINARY_DIR "/share/metainfo/com.bramblecove.Quillora.metainfo.xml");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"), metainfo});
    QVERIFY(validate.waitForFinished(30000));
    const QString output = QString::fromUtf8(validate.readAll());
    QVERIFY2(validate.exitCode() == 0, qPrintable(output));
    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QStringLiteral("<release version=\"1.3.3\" date=\"2026-10-21\">")));
    QVERIFY(text.contains(QStringLiteral("<li>The editor keeps the selected tool after an export.</li>")));

    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QImage icon(
            QStringLiteral(QUILLORA_BINARY_DIR "/share/icons/hicolor/%1x%1/apps/com.bramblecove.Quillora.png")
                .arg(side));
        QCOMPARE(icon.size(), QSize(side, side));
        // The tile is opaque in the middle, the corners are clear.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(side / 2, side / 5)), 255);
    }
    QVERIFY(QFileInfo::exists(
        QStringLiteral(QUILLORA_BINARY_DIR "/share/icons/hicolor/scalable/apps/com.bramblecove.Quillora.svg")));
}

// `make run` on a home that has no configuration folder yet: the registration says nothing, makes
// Quillora the default for documents and links, and the desktop offers it for pictures.
void DesktopEntryEndToEndTest::registrationOnAFreshHome()
{
    QTemporaryDir fresh;
    QVERIFY(QDir().mkpath(fresh.filePath(QStringLiteral("home"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), fresh.filePath(QStringLiteral("home")));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    const auto run = [&environment](const QString& program, const QStringList& arguments, QString* errors) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QStringLiteral("(failed: %1)").arg(QString::fromUtf8(process.readAllStandardError()));
        if (errors)
            *errors = QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    QString errors;
    const QString said = run(QStringLiteral(QUILLORA_SOURCE_DIR "/app/desktop/install-user.sh"),
                             {QStringLiteral(QUILLORA_BINARY_DIR)}, &errors);
    QVERIFY2(said.startsWith(QStringLiteral("install-user: Quillora registered")), qPrintable(said));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QVERIFY(QFileInfo::exists(fresh.filePath(QStringLiteral("home/.config/mimeapps.list"))));
    for (const QString& type : {QStringLiteral("application/x-quillpack"), QStringLiteral("x-scheme-handler/quillora")})
        QCOMPARE(run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type}, nullptr)
                     .trimmed(),
                 kEntryName);
    // What "Open With" lists for a picture.
    for (const QString& type :
         {QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/webp")}) {
        const QString offered = run(QStringLiteral("gio"), {QStringLiteral("mime"), type}, nullptr);
        QVERIFY2(offered.section(QStringLiteral("Registered applications:"), 1).contains(kEntryName),
                 qPrintable(offered));
    }
}

void DesktopEntryEndToEndTest::runningInstanceReceivesWhatTheDesktopOpens()
{
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);

    int captures = 0;
    for (const QString& opener : {QStringLiteral("xdg-open"), QStringLiteral("gio")}) {
        QCOMPARE(open(opener, target(QStringLiteral("link"))), 0);
        ++captures;
        // The opener starts a second process that hands the link over: on a loaded machine that
        // takes its time, and one that found the first gone would stay as a primary of its own.
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Received URL via IPC: capture")) == captures,
                                  qPrintable(opener), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(app.count(QStringLiteral("Document saved successfully to: ")) == captures, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(QDir(m_saves).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size(),
                                  captures, 10000);
    }
    // A link for a mode there is none of is refused with the mode it named, and starts nothing.
    const QString refused = QStringLiteral("Ignoring a capture link with an unknown mode: \"teleport\"");
    app.expectOutput(QStringLiteral("\\[Main\\] Ignoring a capture link with an unknown mode: \"teleport\"$"));
    QCOMPARE(open(QStringLiteral("xdg-open"), QStringLiteral("quillora://capture?mode=teleport")), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(app.logged(refused), qPrintable(app.log.right(3000)), 60000);
    QVERIFY(!app.logged(QStringLiteral("Ignoring unknown command")));
    QCOMPARE(app.count(QStringLiteral("Document saved successfully to: ")), captures);
    for (const QString& opener : {QStringLiteral("xdg-open"), QStringLiteral("gio")}) {
        const qsizetype before = app.count(QStringLiteral("Opening document from file event: ") + m_document);
        QCOMPARE(open(opener, target(QStringLiteral("document"))), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Received file path via IPC: ") + m_document) == before + 1,
                                  qPrintable(opener), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            app.count(QStringLiteral("Opening document from file event: ") + m_document) == before + 1, 20000);
        QVERIFY2(!XDesktop::waitForVisibleWindow(QStringLiteral("^Trip$"), 30000).isEmpty(), qPrintable(opener));
    }
    // The windows carry the class the entry names, so that the desktop groups them under it.
    const QString wmClass =
        entryKeys(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") + kEntryName)
            .value(QStringLiteral("StartupWMClass"));
    QVERIFY(!wmClass.isEmpty());
    // A search of the window tree can miss a window while other clients come and go: asked again.
    QTRY_VERIFY_WITH_TIMEOUT(!XDesktop::xdotoolOutput({QStringLiteral("search"), QStringLiteral("--class"),
                                                       QStringLiteral("^%1$").arg(wmClass)})
                                  .trimmed()
                                  .isEmpty(),
                             10000);
    QCOMPARE(app.process.state(), QProcess::Running);
}

// A link naming two capture modes starts neither (it would have started the last, whose window
// selection then turned every later link away); the link after it captures as it says.
void DesktopEntryEndToEndTest::aLinkNamingTwoModesStartsNothing()
{
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    // The one line the refusal prints: it names both modes, and neither as unknown.
    app.expectOutput(QStringLiteral("\\[Main\\] Ignoring a link that names 2 capture modes: screen, window$"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
    const auto launch = [](const QString& link) {
        QProcess second;
        second.start(RunningQuillora::binary(), {link});
        return second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
    };
    QVERIFY(launch(QStringLiteral("quillora://capture?mode=screen&mode=window")));
    QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Ignoring a link that names 2 capture modes: screen, window")),
                              qPrintable(app.log.right(4000)), 30000);
    QVERIFY(!app.logged(QStringLiteral("Starting capture session")));
    QVERIFY(launch(QStringLiteral("quillora://capture?mode=screen")));
    QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Document saved successfully to: ")) == 1,
                              qPrintable(app.log.right(4000)), 60000);
    QVERIFY(!app.logged(QStringLiteral("Capture already in progress")));
}

void DesktopEntryEndToEndTest::firstLaunchByTheDesktop_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("kind");
    QTest::newRow("xdg-open, a document") << "xdg-open" << "document";
    QTest::newRow("gio open, a link") << "gio" << "link";
}

void DesktopEntryEndToEndTest::firstLaunchByTheDesktop()
{
    QFETCH(QString, opener);
    QFETCH(QString, kind);
    // The opener's children inherit its output and environment: the log file and the marker
    // by which the started executable is found again.
    const QString log = m_root.filePath(QStringLiteral("first-launch-%1.log").arg(QTest::currentDataTag()));
    const QString marker =
        QStringLiteral("QUILLORA_TEST_DESKTOP_LAUNCH=%1").arg(QString::fromLatin1(QTest::currentDataTag()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));
    environment.insert(marker.section(QLatin1Char('='), 0, 0), marker.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(log);
    process.setStandardErrorFile(log, QIODevice::Append);
    const QStringList command = openerCommand(opener, target(kind));
    process.start(command.first(), command.mid(1));
    QVERIFY(process.waitForStarted(10000));

    const auto logged = [&log](const QString& text) {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text);
    };
    QList<qint64> started;
    QTRY_VERIFY_WITH_TIMEOUT(!(started = quilloraProcessesMarked(marker)).isEmpty(), 60000);
    QCOMPARE(started.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Primary instance started")), 30000);
    if (kind == QStringLiteral("document")) {
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Opening document from file event: ") + m_document), 30000);
        QVERIFY(!XDesktop::waitForVisibleWindow(QStringLiteral("^Trip$"), 30000).isEmpty());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Capture asked for by a link: screen")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Document saved successfully to: ")), 30000);
        QCOMPARE(QDir(m_saves).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size(), 1);
    }

    // Quit as the desktop asks, and the opener (xdg-open waits for it) ends with it.
    ::kill(pid_t(started.first()), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(started.first()))
                                 || quilloraProcessesMarked(marker).isEmpty(),
                             60000);
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(30000));
    QVERIFY2(!logged(QStringLiteral("TypeError")) && !logged(QStringLiteral("ReferenceError")), qPrintable(log));
}

QTEST_MAIN(DesktopEntryEndToEndTest)
#include "desktop_entry_e2e_test.moc"
