// The Quillora executable on its own display: a screen capture started by its global hotkey
// ends as a saved document in the save folder, a later launch hands a document to it, the
// permission probe answers without starting the application, a display that refuses key grabs
// but lets the screen be read still lets captures be taken, and the code-scan hotkey scans the
// screen without creating a document.
#include "app/tests/RunningQuillora.h"
#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/format/ZipArchive.h"
#include "platform/CrossPlatformManager.h"
#include "platform/sys/X11Connection.h"
#include "test-support/ImageDifference.h"
#include "test-support/XDesktop.h"

#include <QBackingStore>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace {

const QString kBinary = RunningQuillora::binary();

class ColourWindow : public QRasterWindow
{
public:
    explicit ColourWindow(const QColor& colour)
        : m_colour(colour)
    {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

bool near(const QColor& a, const QColor& b)
{
    return coloursNear(a, b, 12);
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void permissionProbeAnswersWithoutStarting_data();
    void permissionProbeAnswersWithoutStarting();
    void screenHotkeySavesADocumentThatLoadsBack();
    void captureWaitsForTheLegalTerms();
    void keyGrabsRefusedScreenReadable();
    void scanCodesHotkeyScansEveryScreen();

private:
    QStringList savedDocuments() const
    {
        return QDir(m_saves.filePath(QStringLiteral("captures")))
            .entryList({QStringLiteral("*.quillpack")}, QDir::Files);
    }

    QTemporaryDir m_saves;
};

void EndToEndTest::init()
{
    writeFreshSettings({
        // The folder does not exist yet: the first save creates it.
        {QStringLiteral("capture/saveDirectory"), m_saves.filePath(QStringLiteral("captures"))},
    });
}

void EndToEndTest::permissionProbeAnswersWithoutStarting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::newRow("screen recording") << QStringList{"--check-permission", "screen-recording"} << 0;
    QTest::newRow("accessibility") << QStringList{"--check-permission", "accessibility"} << 0;
    QTest::newRow("other name") << QStringList{"--check-permission", "camera"} << 2;
}

void EndToEndTest::permissionProbeAnswersWithoutStarting()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    // A running instance must not swallow the probe.
    RunningQuillora primary;
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);

    QProcess probe;
    probe.start(kBinary, arguments);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), code);
    // Nothing of the application ran: no log line, no hand-over.
    QCOMPARE(probe.readAllStandardError(), QByteArray());
    QVERIFY(!primary.logged(QStringLiteral("Second instance")));
}

void EndToEndTest::screenHotkeySavesADocumentThatLoadsBack()
{
    ColourWindow cover(QColor(200, 30, 60));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover, 30000));

    RunningQuillora primary;
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    QVERIFY2(primary.logged(QStringLiteral("Hotkey [screenCapture] registered: Meta+Shift+1")),
             qPrintable(primary.log));

    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Auto-closing saved document")), 30000);
    // The closed capture lets go of its frames, undo history and images as it closes.
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Document heavy data cleanup complete")), 10000);
    const qsizetype cleanupStart = primary.log.indexOf(QStringLiteral(" - cleaning up heavy data"));
    QVERIFY2(cleanupStart >= 0
                 && cleanupStart < primary.log.indexOf(QStringLiteral("Document heavy data cleanup complete")),
             qPrintable(primary.log.right(3000)));

    const QDir folder(m_saves.filePath(QStringLiteral("captures")));
    const QStringList documents = folder.entryList({QStringLiteral("*.quillpack")}, QDir::Files);
    QCOMPARE(documents.size(), 1);
    const QString path = folder.filePath(documents.first());

    {
        ZipArchive archive;
        QVERIFY(archive.openForReading(path));
        const QImage thumbnail = QImage::fromData(archive.readEntry(QStringLiteral("thumbnail.jpg")), "JPEG");
        QVERIFY(!thumbnail.isNull());
        QVERIFY2(near(thumbnail.pixelColor(thumbnail.rect().center()), QColor(200, 30, 60)),
                 qPrintable(thumbnail.pixelColor(thumbnail.rect().center()).name() + primary.log));
    }
    CrossPlatformManager platform;
    DocumentManager manager(&platform);
    Document* document = manager.loadDocument(path);
    QVERIFY(document);
    QVERIFY(document->captureModel());
    const QString title = document->title();
    QVERIFY(!title.isEmpty());
    const QImage frame = document->captureModel()->loadFrameImage(0);
    QCOMPARE(frame.size(), QGuiApplication::primaryScreen()->geometry().size());
    QVERIFY(near(frame.pixelColor(frame.rect().center()), QColor(200, 30, 60)));
    QVERIFY(near(frame.pixelColor(5, 5), QColor(200, 30, 60)));
    manager.closeAllDocuments();

    // A later launch with the document hands it over and ends at once.
    QProcess second;
    second.start(kBinary, {path});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    // The running instance shows it in its editor.
    QVERIFY2(!XDesktop::waitForVisibleWindow(XDesktop::loosePattern(title), 15000).isEmpty(),
             qPrintable(primary.log.right(3000)));

    // The end of the session quits through the quit flow.
    ::kill(pid_t(primary.process.processId()), SIGTERM);
    QVERIFY(primary.process.waitForFinished(30000));
    QCOMPARE(primary.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(primary.process.exitCode(), 0);
    QVERIFY2(primary.logged(QStringLiteral("Closing all documents")), qPrintable(primary.log));
}

void EndToEndTest::captureWaitsForTheLegalTerms()
{
    QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
    settings.setValue(QStringLiteral("legal/accepted"), false);
    settings.sync();
    RunningQuillora primary;
    // The walkthrough asks the maker's catalogue as it opens; a machine without a network gets
    // no answer, which the catalogue reports.
    primary.expectOutput(QStringLiteral("\\[StoreCatalog\\] store unavailable: HTTP 0$"));
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    // The onboarding opens at start-up for the legal step.
    QVERIFY2(
        !XDesktop::waitForVisibleWindow(QStringLiteral("Before you begin"), RunningQuillora::kStartTimeoutMs).isEmpty(),
        qPrintable(primary.log.right(3000)));
    const QStringList before = savedDocuments();
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Onboarding open, ignoring capture request"))
                                 || primary.logged(QStringLiteral("Legal terms not accepted, showing onboarding")),
                             10000);
    // The capture waits: no overlay opens, no document is written, the onboarding stays.
    QTest::qWait(1000);
    QVERIFY(XDesktop::visibleWindows(QStringLiteral("__quillora_capture__")).isEmpty());
    QCOMPARE(savedDocuments(), before);
    QVERIFY(!XDesktop::waitForVisibleWindow(QStringLiteral("Before you begin"), 5000).isEmpty());
}

// Another client holds the combination the permission probe tries, so the display refuses
// this process a key grab while it may read the screen, which needs no permission here: the
// permissions window explains the keys, and a capture is taken all the same.
void EndToEndTest::keyGrabsRefusedScreenReadable()
{
    const std::unique_ptr<sys::X11Connection> x = sys::X11Connection::open();
    QVERIFY(x);
    xcb_connection_t* c = x->connection();
    const xcb_keycode_t keycode = xcb_get_setup(c)->max_keycode;
    const uint16_t modifiers =
        XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> grabError(
        xcb_request_check(
            c, xcb_grab_key_checked(c, 1, x->root(), modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        &std::free);
    QVERIFY(!grabError);

    const qsizetype before = savedDocuments().size();
    ColourWindow cover(QColor(30, 120, 200));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover, 30000));
    RunningQuillora primary({}, QStringLiteral("DEBUG"));
    // The start-up summary says the key grabs are refused, and why: another program holds them.
    primary.expectOutput(QStringLiteral("\\[Main\\] (Permissions needed:|  - Key grabs \\(for global hotkeys\\))$"));
    primary.expectOutput(
        QStringLiteral("\\[Main\\] Permission instructions: Another program holds the key combinations"));
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    // The screen answers "not required", the keys "denied".
    QVERIFY2(primary.logged(QStringLiteral("Screen recording permission: 3"))
                 && primary.logged(QStringLiteral("Accessibility permission: 1")),
             qPrintable(primary.log.right(3000)));
    QVERIFY2(primary.logged(QStringLiteral("Permission instructions: Another program holds the key combinations"))
                 && !primary.logged(QStringLiteral("untrusted client")),
             qPrintable(primary.log.right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Hotkey [screenCapture] registered")), 30000);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(primary.logged(QStringLiteral("Auto-closing saved document")),
                              qPrintable(primary.log.right(3000)), 30000);
    QVERIFY(!primary.logged(QStringLiteral("Screen recording permission not granted")));
    QCOMPARE(savedDocuments().size(), before + 1);
}

void EndToEndTest::scanCodesHotkeyScansEveryScreen()
{
    ColourWindow cover(QColor(240, 240, 240));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));

    RunningQuillora primary;
    QTRY_VERIFY_WITH_TIMEOUT(primary.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    QVERIFY2(primary.logged(QStringLiteral("Hotkey [scanCodes] registered: Meta+Shift+B")), qPrintable(primary.log));
    const QStringList before = savedDocuments();

    // The scan grabs the screen and decodes it; a plain screen holds no code.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+b")}), 0);
    // Its overlay covers the screen while it runs.
    QVERIFY2(!XDesktop::waitForVisibleWindow(QStringLiteral("__quillora_capture__"), 30000).isEmpty(),
             qPrintable(primary.log.right(3000)));
    QTRY_VERIFY2_WITH_TIMEOUT(primary.logged(QStringLiteral("Session 1 complete: 0 code(s) across 1 screen(s)")),
                              qPrintable(primary.log), 30000);
    QVERIFY2(!primary.logged(QStringLiteral("not available in this build")), qPrintable(primary.log));
    // A scan makes no document.
    QCOMPARE(savedDocuments(), before);
}

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
