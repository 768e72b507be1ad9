// The real executable under a window manager, with and without a compositing manager, with the
// preview folder and its card, a pinned image and an editor on the screen over another program's
// window as each capture is asked for: every capture mode (screen, delayed screen, region with
// its rolling buffer's frames, window) saves that program's picture exactly, pixel for pixel,
// with none of our windows in it;
// with "Include in captures" on, they are in it. The pinned image's scale menu, opened with the
// real pointer, shows whole on the screen, and a scale chosen from it is what the pin becomes.
// Pictures of the desktop and of the menu go under screenshots/.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "capture/CaptureModel.h"
#include "core/Logger.h"
#include "document/Document.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "test-support/PatternWindow.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using XDesktop::xdotool;

const QColor kDocument(0xc0, 0x80, 0x40);

// Saved as `name`.png, or `name`-no-compositor.png without a compositing manager.
void saveScreenshot(const QImage& picture, const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    picture.save(dir + QLatin1Char('/') + name
                 + (linuxCompositingManagerRunning() ? QString() : QStringLiteral("-no-compositor"))
                 + QStringLiteral(".png"));
}

// A pointer move as a mouse makes it (a warp to the same place makes no motion).
void moveTo(const QPoint& p)
{
    QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(p.x() + 1).arg(p.y()),
                                              QStringLiteral("mousemove %1 %2").arg(p.x()).arg(p.y())});
}

// The windows the process shows.
QStringList windowsOf(qint64 pid)
{
    return XDesktop::xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                    QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class OwnWindowsEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    std::unique_ptr<Pattern::Window> m_other;
    QRect m_otherRect;
    std::unique_ptr<RunningQuillora> m_app;
    QString m_document;
    QString m_editor;
    QString m_pin;

    // The last part of what Quillora printed so far.
    QString appLog()
    {
        m_app->logged({});
        return m_app->log.right(4000);
    }

    QDir saves() const { return QDir(m_root.filePath(QStringLiteral("saves"))); }
    QStringList savedDocuments() const
    {
        return saves().entryList({QStringLiteral("*.quillpack")}, QDir::Files, QDir::Name);
    }

    static void writeSettings(const QString& saveFolder, bool includeCaptureUi)
    {
        writeFreshSettings({
            {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("preview")},
            {QStringLiteral("capture/saveDirectory"), saveFolder},
            {QStringLiteral("capture/storageFormat"), QStringLiteral("png")},
            {QStringLiteral("capture/showCursor"), false},
            {QStringLiteral("capture/delaySeconds"), 1},
            {QStringLiteral("capture/includeCaptureUi"), includeCaptureUi},
        });
    }

    // The saved document open in the editor: at start, or handed to the running instance as a
    // file manager hands it.
    void openTheDocument()
    {
        const QString drawn = QStringLiteral("Editor drew its first frame of Trip");
        const qsizetype before = m_app ? m_app->count(drawn) : 0;
        if (!m_app) {
            m_app = std::make_unique<RunningQuillora>(QStringList{m_document}, QStringLiteral("DEBUG"));
            QTRY_VERIFY_WITH_TIMEOUT(m_app->logged(QStringLiteral("Event loop running")), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(m_app->logged(QStringLiteral("Splash dismissed")),
                                     RunningQuillora::kStartTimeoutMs);
        } else {
            QCOMPARE(QProcess::execute(RunningQuillora::binary(), {m_document}), 0);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(drawn) > before, qPrintable(appLog()), 30000);
        m_editor = XDesktop::waitForVisibleWindow(QStringLiteral("^Trip"), 30000);
        QVERIFY2(!m_editor.isEmpty(), qPrintable(appLog()));
    }

    // Quillora with the document pinned to the screen and in its editor, and the folder holding
    // a capture's card. (A capture closes the editor first: it is opened again before each.)
    void startWithOurWindowsShown(bool includeCaptureUi)
    {
        writeSettings(saves().path(), includeCaptureUi);
        openTheDocument();
        if (QTest::currentTestFailed())
            return;

        // The editor's utility bar stands at its left edge, centred below the 40-pixel title bar;
        // its last button, 84 pixels below that centre and 19 from the edge, pins the document.
        // (Its parts come a frame at a time after the first: the click is made again until the
        // pin is made.)
        const QStringList shown = windowsOf(m_app->process.processId());
        const QRect editor = XDesktop::windowGeometry(m_editor);
        const QPoint pinButton(editor.left() + 19, editor.top() + 40 + (editor.height() - 40) / 2 + 84);
        const QString pinned = QStringLiteral("Showing pinned widget");
        QTRY_VERIFY2_WITH_TIMEOUT(([&] {
            if (m_app->logged(pinned))
                return true;
            XDesktop::click(pinButton);
            return QTest::qWaitFor([&] { return m_app->logged(pinned); }, 10000);
        }()),
                                  qPrintable(appLog()), 40000);
        // The pin: the one new window of the pinned image's size that stays on the screen.
        QTRY_VERIFY2_WITH_TIMEOUT(([&] {
            QStringList pins;
            for (const QString& window : windowsOf(m_app->process.processId())) {
                if (!shown.contains(window) && XDesktop::isViewable(window)
                    && XDesktop::windowGeometry(window).size() == QSize(800, 500))
                    pins.append(window);
            }
            m_pin = pins.size() == 1 ? pins.first() : QString();
            return !m_pin.isEmpty();
        }()),
                                  qPrintable(appLog()), 30000);
        QCOMPARE(m_app->count(pinned), 1);

        // A screen capture lands in the folder.
        const qsizetype before = savedDocuments().size();
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(savedDocuments().size() > before, qPrintable(appLog()), 30000);
        QVERIFY(!XDesktop::waitForVisibleWindow(QStringLiteral("__quillora_preview_folder__"), 30000).isEmpty());
    }

    // The pixels of an image (of `area` of the screen) within the other program's window that
    // are not its picture.
    qint64 foreignPixels(const QImage& image, const QRect& area) const
    {
        return Pattern::foreignPixels(image, area, m_otherRect);
    }

    // Every frame of the one document saved since the folder held `before`, or none while there
    // is not exactly one. (Captures of the same second are named apart, "... (2)": the newest
    // is not the last by name.)
    QList<QImage> framesOfTheNew(const QStringList& before)
    {
        QStringList added = savedDocuments();
        added.removeIf([&before](const QString& name) { return before.contains(name); });
        if (added.size() != 1)
            return {};
        return readSavedDocument(saves().filePath(added.first()), [](Document* document) {
            QList<QImage> frames;
            for (int i = 0; i < document->captureModel()->frameCount(); ++i)
                frames.append(document->captureModel()->loadFrameImage(i));
            return frames;
        });
    }

    // Waits for the mode's overlay (and its frames, for a mode that has them): a capture in it is
    // then ready.
    void waitForTheOverlay(qsizetype sessionsBefore, bool withFrames)
    {
        const QString sessionStart = QStringLiteral("Starting capture session with mode");
        QTRY_VERIFY2_WITH_TIMEOUT(m_app->count(sessionStart) > sessionsBefore
                                      && (!withFrames
                                          || m_app->log.indexOf(QStringLiteral("Frames ready for capture"),
                                                                m_app->log.lastIndexOf(sessionStart))
                                                 >= 0),
                                  qPrintable(appLog()), 30000);
        QVERIFY(!XDesktop::waitForVisibleWindow(QStringLiteral("__quillora_capture__"), 15000).isEmpty());
    }

private slots:
    void initTestCase()
    {
        // The test's own reading of each saved document logs its warnings only, so that a
        // failure stands near the top of what the test prints.
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(saves().path()));
        m_other = std::make_unique<Pattern::Window>();
        m_other->setFlag(Qt::FramelessWindowHint);
        m_other->setTitle(QStringLiteral("other program"));
        m_other->setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_other->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_other.get(), 30000));
        m_otherRect = QRect(m_other->mapToGlobal(QPoint(0, 0)), m_other->size());
        moveTo(QPoint(1700, 150));
        QImage image(800, 500, QImage::Format_RGB32);
        image.fill(kDocument);
        const QString png = m_root.filePath(QStringLiteral("Trip.png"));
        QVERIFY(image.save(png));
        m_document = m_root.filePath(QStringLiteral("Trip.quillpack"));
        QVERIFY(saveAsDocument(png, m_document));
        startWithOurWindowsShown(false);
    }

    void cleanupTestCase() { m_app.reset(); }

    // (A capture asked for while the editor is open closes the editor first; the folder, which
    // stands below the open editor, shows again with the capture's card.)
    void everyModeSavesTheScreenWithoutOurWindows_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("editorOpen");
        QTest::newRow("screen, with the editor open") << "screen" << true;
        QTest::newRow("screen") << "screen" << false;
        QTest::newRow("delayed screen") << "delayed screen" << false;
        QTest::newRow("region, with the rolling buffer's frames") << "region" << false;
        QTest::newRow("window under the pinned image") << "window" << false;
    }
    void everyModeSavesTheScreenWithoutOurWindows()
    {
        QFETCH(QString, mode);
        QFETCH(bool, editorOpen);
        if (editorOpen)
            openTheDocument();
        QVERIFY(!XDesktop::waitForVisibleWindow(QStringLiteral("__quillora_preview_folder__"), 15000).isEmpty());
        QVERIFY(XDesktop::isViewable(m_pin));
        QVERIFY(!editorOpen || XDesktop::isViewable(m_editor));
        const QRect pin = XDesktop::windowGeometry(m_pin);
        // On the screen: ours over the other program's window, the folder in the bottom-left
        // corner once no editor stands over it.
        const QRect corner(0, 780, 420, 300);
        QImage desktop;
        QTRY_VERIFY_WITH_TIMEOUT((desktop = XDesktop::screenPicture(),
                                  foreignPixels(desktop, QRect(QPoint(0, 0), desktop.size())) > 0
                                      && (editorOpen || foreignPixels(desktop.copy(corner), corner) > 0)),
                                 15000);
        saveScreenshot(desktop, editorOpen ? QStringLiteral("own_windows_desktop_editor")
                                           : QStringLiteral("own_windows_desktop"));

        const QString sessionStart = QStringLiteral("Starting capture session with mode");
        const qsizetype sessions = m_app->count(sessionStart);
        const QStringList before = savedDocuments();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QRect area = screen;
        if (mode == QLatin1String("screen")) {
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        } else if (mode == QLatin1String("delayed screen")) {
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+8")}), 0);
        } else if (mode == QLatin1String("region")) {
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")}), 0);
            waitForTheOverlay(sessions, true);
            if (QTest::currentTestFailed())
                return;
            // Over the pin, the editor and where the folder stands.
            QProcess::execute(QStringLiteral("xte"),
                              {QStringLiteral("mousemove 40 60"), QStringLiteral("mousedown 1"),
                               QStringLiteral("mousemove 600 500"), QStringLiteral("mousemove 1880 1040"),
                               QStringLiteral("usleep 100000"), QStringLiteral("mouseup 1")});
        } else {
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+w")}), 0);
            waitForTheOverlay(sessions, false);
            if (QTest::currentTestFailed())
                return;
            // The window under the pin's middle is the other program's: ours are not in the list.
            moveTo(pin.center());
            QTRY_VERIFY_WITH_TIMEOUT(
                m_app->logged(QStringLiteral("getVisibleRegion: windowId=%1").arg(m_other->winId())), 15000);
            XDesktop::click(pin.center());
            area = m_otherRect;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(savedDocuments().size() > before.size(), qPrintable(appLog()), 30000);
        const QList<QImage> frames = framesOfTheNew(before);
        QVERIFY(!frames.isEmpty());
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const qint64 foreign = foreignPixels(frames[i], area);
            if (foreign > 0)
                saveScreenshot(frames[i],
                               QStringLiteral("own_windows_%1_frame_%2").arg(QString(mode).replace(u' ', u'_')).arg(i));
            QVERIFY2(foreign == 0, qPrintable(QStringLiteral("frame %1 of %2: %3 pixels not the other program's")
                                                  .arg(i)
                                                  .arg(frames.size())
                                                  .arg(foreign)));
        }
    }

    // The pin's scale menu, with the real pointer: a window of its own whole on the screen
    // beside the pill; an offered scale is what the pin becomes, one it cannot become is not
    // offered and changes nothing.
    void thePinsScaleMenuShowsWholeAndGivesWhatItOffers_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QSize>("size");
        // Entries 10, 25, 50, 100 and 200 % of the 800x500 pin.
        QTest::newRow("50 %") << 2 << QSize(400, 250);
        QTest::newRow("10 %, below its least height") << 0 << QSize(400, 250);
        QTest::newRow("100 %") << 3 << QSize(800, 500);
    }
    void thePinsScaleMenuShowsWholeAndGivesWhatItOffers()
    {
        QFETCH(int, entry);
        QFETCH(QSize, size);
        const qint64 pid = m_app->process.processId();
        const QRect pin = XDesktop::windowGeometry(m_pin);
        // The controls show while the pointer is over the pin; the pill sits 8 pixels above its
        // bottom, 24 high.
        moveTo(pin.center());
        const QStringList shown = windowsOf(pid);
        const QPoint pill(pin.center().x(), pin.bottom() - 8 - 12);
        moveTo(pill);
        QString menu;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            XDesktop::click(pill);
            return QTest::qWaitFor([&] {
                for (const QString& window : windowsOf(pid)) {
                    if (!shown.contains(window))
                        menu = window;
                }
                return !menu.isEmpty();
            }, 10000);
        }()),
                                 40000);
        const QRect where = XDesktop::windowGeometry(menu);
        saveScreenshot(XDesktop::screenPicture(), QStringLiteral("own_windows_pin_scale_menu"));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QString placement = QStringLiteral("menu %1,%2 %3x%4, pin %5,%6 %7x%8")
                                      .arg(where.x())
                                      .arg(where.y())
                                      .arg(where.width())
                                      .arg(where.height())
                                      .arg(pin.x())
                                      .arg(pin.y())
                                      .arg(pin.width())
                                      .arg(pin.height());
        QVERIFY2(screen.contains(where), qPrintable(placement));
        QVERIFY2(!where.intersects(QRect(pill.x() - 20, pill.y() - 6, 40, 12)), qPrintable(placement));

        // The entries stand one below the other, each a fifth of the menu.
        const QPoint at(where.center().x(), where.top() + where.height() * (2 * entry + 1) / 10);
        moveTo(at);
        XDesktop::click(at);
        if (pin.size() != size)
            QTRY_COMPARE_WITH_TIMEOUT(XDesktop::windowGeometry(m_pin).size(), size, 15000);
        else
            QCOMPARE(XDesktop::windowGeometry(m_pin).size(), size);
        // The menu goes with a choice; a choice not offered leaves it to the Escape key.
        if (XDesktop::isViewable(menu))
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!XDesktop::isViewable(menu), 15000);
        QCOMPARE(XDesktop::windowGeometry(m_pin).size(), size);
    }

    // With "Include in captures" on, a screen capture shows our windows: the pinned document.
    void withTheCaptureInterfaceIncludedOurWindowsAreCaptured()
    {
        m_app.reset();
        m_pin.clear();
        startWithOurWindowsShown(true);
        if (QTest::currentTestFailed())
            return;
        // The pin on the screen with its picture drawn (one just mapped shows what is below it
        // until its first frame).
        const QPoint middle = XDesktop::windowGeometry(m_pin).center();
        QTRY_COMPARE_WITH_TIMEOUT(XDesktop::screenPicture().pixelColor(middle).rgb(), kDocument.rgb(), 15000);
        const QStringList before = savedDocuments();
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(savedDocuments().size() > before.size(), 30000);
        const QList<QImage> frames = framesOfTheNew(before);
        QCOMPARE(frames.size(), 1);
        const QImage& frame = frames.first();
        QVERIFY(foreignPixels(frame, QRect(QPoint(0, 0), frame.size())) > 0);
        QCOMPARE(frame.pixelColor(middle).rgb(), kDocument.rgb());
    }
};

QTEST_MAIN(OwnWindowsEndToEnd)
#include "own_windows_e2e_test.moc"
