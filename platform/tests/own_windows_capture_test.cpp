// Once the application leaves its own windows out of captures, no window of the process above the
// normal layer shows in any grab, stream frame or window list: a Qt Quick panel and a widget
// window made before and after, an override-redirect window, and a window whose surface was made
// again. Another program's window below them shows exactly, pixel for pixel, as if they were not
// there; with the capture interface included they are back. A decorated normal window (an
// editor, inside the window manager's frame) is the user's work: it stays in every capture and
// in the window list. The tray icon, which the tray host shows inside its own window, stays in captures.
// Runs under a window manager with and without a compositing manager, and on a bare server with
// a tray host.
#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformCaptureEngine.h"
#include "platform/PlatformWindows.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/CaptureExclusions.h"
#include "test-support/PatternWindow.h"
#include "test-support/QuilloraTest.h"

#include <QApplication>
#include <QDir>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// The other program: a window of the pattern over the screen, its id on standard output
// once it is shown; it ends when its input closes.
int runOtherProgram(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Pattern::Window window;
    window.setFlag(Qt::FramelessWindowHint);
    window.setTitle(QStringLiteral("other program"));
    // Below the strip at the top where the test's tray host docks its icons.
    window.setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(0, 32, 0, 0));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 30000))
        return 1;
    std::printf("shown %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    return app.exec();
}

class SolidWindow : public QRasterWindow
{
public:
    SolidWindow(const QColor& colour, const QRect& geometry, Qt::WindowFlags flags)
        : m_colour(colour)
    {
        setFlags(flags);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

class SolidWidget : public QWidget
{
public:
    SolidWidget(const QColor& colour, const QRect& geometry)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(geometry);
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        setAutoFillBackground(true);
    }
};

// Where a window's content is on the screen.
QRect placed(const QWindow* window)
{
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

const QColor kFolder(255, 0, 255);
const QColor kPin(0, 255, 0);
const QColor kEditor(255, 128, 0);
const QColor kTip(255, 255, 0);
const QColor kRemade(0, 255, 255);

} // namespace

class OwnWindowsCaptureTest : public QObject
{
    Q_OBJECT

    CrossPlatformManager* m_platform = nullptr;
    QProcess m_other;
    quint64 m_otherWindow = 0;
    QRect m_otherRect;
    std::unique_ptr<QQuickWindow> m_folder;
    std::unique_ptr<SolidWidget> m_pin;
    std::unique_ptr<SolidWindow> m_editor;
    std::unique_ptr<SolidWindow> m_tip;
    std::unique_ptr<SolidWindow> m_remade;

    // Our windows, each with its colour and where it shows.
    QList<std::pair<QColor, QRect>> ownWindows() const
    {
        return {{kFolder, placed(m_folder.get())},
                {kPin, placed(m_pin->windowHandle())},
                {kEditor, placed(m_editor.get())},
                {kTip, placed(m_tip.get())},
                {kRemade, placed(m_remade.get())}};
    }

    // The pixels of an image (of `area` of the screen) within the other program's window that
    // are not its picture, but where the editor stays: its frame as the window manager draws it,
    // and inside it the editor's own colour.
    qint64 foreignPixels(const QImage& image, const QRect& area) const
    {
        if (image.size() != area.size())
            return Pattern::foreignPixels(image, area, m_otherRect);
        QImage rest = image.convertToFormat(QImage::Format_RGB32);
        const QRect client = placed(m_editor.get());
        const QRect frame = m_editor->frameGeometry().united(client).intersected(area).intersected(m_otherRect);
        qint64 wrong = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(rest.scanLine(y - area.y()));
            for (int x = frame.left(); x <= frame.right(); ++x) {
                QRgb& pixel = line[x - area.x()];
                wrong += client.contains(x, y) && (pixel | 0xff000000u) != kEditor.rgb();
                pixel = Pattern::at(x - m_otherRect.x(), y - m_otherRect.y());
            }
        }
        return wrong + Pattern::foreignPixels(rest, area, m_otherRect);
    }

    // Whether `image` (of `area`) shows every one of our windows that lies in it (but `overlay`).
    bool showsOwnWindows(const QImage& image, const QRect& area, const QColor& overlay = QColor()) const
    {
        for (const auto& [colour, rect] : ownWindows()) {
            if (!area.contains(rect.center()) || colour == overlay)
                continue;
            if (image.isNull() || image.pixelColor(rect.center() - area.topLeft()).rgb() != colour.rgb())
                return false;
        }
        return true;
    }

    QImage grab(const QString& path, const QRect& area, bool included)
    {
        SettingsManager::instance()->setIncludeCaptureUi(included);
        if (path == QLatin1String("screen"))
            return m_platform->capture()->captureScreen(0);
        if (path == QLatin1String("area"))
            return m_platform->capture()->captureArea(area, false, nullptr);
        if (path == QLatin1String("below the overlay"))
            return m_platform->capture()->captureArea(area, true, m_tip.get());
        if (path == QLatin1String("prepared frame")) {
            m_platform->capture()->prepareCaptureForScreen(0);
            return m_platform->capture()->captureFrameImage();
        }
        // A frame of the live stream that a grab started after the call delivered.
        PlatformCaptureEngine* engine = m_platform->capture()->getCaptureEngine();
        engine->stopCapture();
        std::atomic<int> frames{0};
        QImage frame;
        QMutex mutex;
        engine->setPreviewCallback([&](const QImage& preview) {
            QMutexLocker lock(&mutex);
            frame = preview.copy();
            ++frames;
        }, 0, 1.0f);
        engine->switchToScreen(0);
        const bool delivered = QTest::qWaitFor([&] { return frames.load() >= 2; }, 20000);
        engine->clearPreviewCallback();
        engine->stopCapture();
        QMutexLocker lock(&mutex);
        return delivered ? frame : QImage();
    }

private slots:
    void initTestCase()
    {
        m_platform = new CrossPlatformManager(this);
        m_other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other-program")});
        QVERIFY(m_other.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(m_other.canReadLine(), 30000);
        const QByteArray line = m_other.readLine().trimmed();
        QVERIFY2(line.startsWith("shown "), line.constData());
        m_otherWindow = line.mid(6).toULongLong();

        // A panel made before the process's windows are followed, the others after.
        m_folder = std::make_unique<QQuickWindow>();
        m_folder->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_folder->setColor(kFolder);
        m_folder->setGeometry(60, 700, 300, 240);
        m_folder->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_folder.get(), 30000));
        m_platform->windows()->setCaptureUiIncluded(false);
        m_platform->windows()->excludeOwnWindowsFromCapture();

        m_pin = std::make_unique<SolidWidget>(kPin, QRect(800, 300, 360, 180));
        m_pin->show();
        m_editor = std::make_unique<SolidWindow>(kEditor, QRect(1200, 150, 500, 400), Qt::Window);
        m_editor->setTitle(QStringLiteral("editor"));
        m_editor->show();
        m_tip = std::make_unique<SolidWindow>(kTip, QRect(100, 100, 220, 40), Qt::ToolTip);
        m_tip->show();
        m_remade = std::make_unique<SolidWindow>(kRemade, QRect(500, 600, 200, 200),
                                                 Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_remade->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pin.get(), 30000));
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get(), 30000));
        QVERIFY(QTest::qWaitForWindowExposed(m_tip.get(), 30000));
        QVERIFY(QTest::qWaitForWindowExposed(m_remade.get(), 30000));
        // A window whose native surface is destroyed and made again comes back with a new id.
        const quint64 before = m_remade->winId();
        m_remade->destroy();
        QVERIFY(!sys::CaptureExclusions::isExcluded(before));
        m_remade->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_remade.get(), 30000));
        QVERIFY(sys::CaptureExclusions::isExcluded(m_remade->winId()));
        // The tool tip stands for an overlay: above all of them.
        m_tip->raise();

        for (QWindow* window :
             {static_cast<QWindow*>(m_folder.get()), m_pin->windowHandle(), static_cast<QWindow*>(m_tip.get())})
            QVERIFY(sys::CaptureExclusions::isExcluded(window->winId()));
        QVERIFY(!sys::CaptureExclusions::isExcluded(m_editor->winId()));
        // Where the other program's window is (a window manager may have moved it).
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            for (const WindowInfo& window : m_platform->capture()->listWindows()) {
                if (quint64(window.windowId) == m_otherWindow)
                    m_otherRect = window.bounds;
            }
            return !m_otherRect.isEmpty();
        }()),
                                 20000);
        // Drawn: a part of the screen no window of ours covers shows its pattern.
        const QRect clear(400, 60, 300, 30);
        QTRY_VERIFY_WITH_TIMEOUT(foreignPixels(m_platform->capture()->captureArea(clear, false, nullptr), clear) == 0,
                                 20000);
    }

    void cleanupTestCase()
    {
        m_platform->windows()->setCaptureUiIncluded(false);
        m_other.closeWriteChannel();
        m_other.waitForFinished(10000);
    }

    void everyWindowOfOursIsLeftOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QRect>("area");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("screen") << "screen" << screen;
        QTest::newRow("area over the pin and the editor") << "area" << QRect(700, 100, 1100, 500);
        QTest::newRow("below the overlay") << "below the overlay" << screen;
        QTest::newRow("prepared frame") << "prepared frame" << screen;
        QTest::newRow("stream frame") << "stream frame" << screen;
    }
    void everyWindowOfOursIsLeftOut()
    {
        QFETCH(QString, path);
        QFETCH(QRect, area);
        // Shown while the capture interface is included: every window is on the screen, drawn.
        m_platform->windows()->setCaptureUiIncluded(true);
        QImage image;
        // (The overlay itself is never in what lies below it.)
        const QColor overlay = path == QLatin1String("below the overlay") ? kTip : QColor();
        QTRY_VERIFY_WITH_TIMEOUT(showsOwnWindows(image = grab(path, area, true), area, overlay), 20000);
        QCOMPARE(image.size(), area.size());

        // Left out: what they cover is the other program's picture exactly.
        m_platform->windows()->setCaptureUiIncluded(false);
        image = grab(path, area, false);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), area.size());
        const qint64 foreign = foreignPixels(image, area);
        if (foreign > 0) {
            QDir().mkpath(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
            image.save(
                QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/own_windows_%1.png").arg(path.replace(u' ', u'_')));
        }
        QCOMPARE(foreign, 0);
    }

    // Window captures and the window list: none of ours above the normal layer is listed or
    // found under the pointer, the editor is, and a window of the other program grabbed where
    // ours cover it shows only itself.
    void theWindowListHasNoneOfOurs()
    {
        const QList<quint64> ours{quint64(m_folder->winId()), quint64(m_pin->windowHandle()->winId()),
                                  quint64(m_tip->winId()), quint64(m_remade->winId())};
        bool editorListed = false;
        for (const WindowInfo& window : m_platform->capture()->listWindows()) {
            QVERIFY2(!ours.contains(quint64(window.windowId)), qPrintable(window.title));
            editorListed = editorListed || quint64(window.windowId) == quint64(m_editor->winId());
        }
        QVERIFY(editorListed);
        PlatformCaptureEngine* engine = m_platform->capture()->getCaptureEngine();
        for (const auto& [colour, rect] : ownWindows()) {
            const quint64 expected = colour == kEditor ? quint64(m_editor->winId()) : m_otherWindow;
            QCOMPARE(quint64(engine->getWindowAtPoint(rect.center()).windowId), expected);
        }

        const QImage window = m_platform->capture()->captureWindow(qint64(m_otherWindow));
        QCOMPARE(window.size(), m_otherRect.size());
        QCOMPARE(Pattern::foreignPixels(window, m_otherRect, m_otherRect), 0); // the editor over it too

        // The editor is listed and found while the interface is included too.
        m_platform->windows()->setCaptureUiIncluded(true);
        QCOMPARE(quint64(engine->getWindowAtPoint(placed(m_editor.get()).center()).windowId),
                 quint64(m_editor->winId()));
        m_platform->windows()->setCaptureUiIncluded(false);
    }

    // Over a compositing manager a window of ours that is clear lets what is below it show:
    // where no other window is, the capture shows the screen's own background there.
    void aClearWindowOfOursLeavesTheBackgroundShowing()
    {
        if (!linuxCompositingManagerRunning())
            QSKIP("Without a compositing manager a clear window is not seen through");
        const QRect strip(400, 0, 600, 24);
        const QImage before = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, strip.x(), strip.y(), strip.width(), strip.height())
                                  .toImage();
        QQuickWindow veil;
        veil.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput);
        veil.setColor(Qt::transparent);
        veil.setGeometry(QGuiApplication::primaryScreen()->geometry());
        veil.show();
        QVERIFY(QTest::qWaitForWindowExposed(&veil, 30000));
        QVERIFY(sys::CaptureExclusions::isExcluded(veil.winId()));
        const QImage area =
            m_platform->capture()->captureArea(strip, false, nullptr).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(area, before.convertToFormat(QImage::Format_RGB32));
    }

    // A background set on the root window alone, as xsetroot or an image viewer's "show on the
    // root window" sets it, is published nowhere: where a window of ours covers it, stills, what
    // lies below an overlay and stream frames show that background, as the screen shows it where
    // no window is, never black.
    void theRootsOwnBackgroundShowsWhereOurWindowsAre_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("area") << "area";
        QTest::newRow("below the overlay") << "below the overlay";
        QTest::newRow("stream frame") << "stream frame";
    }
    void theRootsOwnBackgroundShowsWhereOurWindowsAre()
    {
        QFETCH(QString, path);
        if (linuxCompositingManagerRunning())
            QSKIP("A compositing manager draws a picture of its own where the root shows");
        // A plaid of two colours: no one colour stands for it.
        QCOMPARE(
            QProcess::execute(QStringLiteral("xsetroot"),
                              {QStringLiteral("-mod"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("-fg"),
                               QStringLiteral("#d02060"), QStringLiteral("-bg"), QStringLiteral("#20a0d0")}),
            0);
        // The strip at the top, clear of the tray host's corner, where only the root shows.
        const QRect strip(400, 0, 600, 30);
        const auto screenShows = [&strip] {
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, strip.x(), strip.y(), strip.width(), strip.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage background = screenShows();
        SolidWindow cover(kFolder, strip.adjusted(40, 4, -40, -4), Qt::ToolTip);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover, 30000));
        QVERIFY(sys::CaptureExclusions::isExcluded(cover.winId()));
        QTRY_VERIFY_WITH_TIMEOUT(screenShows() != background, 20000);

        const bool wholeScreen = path == QLatin1String("stream frame");
        const QRect area = wholeScreen ? QGuiApplication::primaryScreen()->geometry() : strip;
        const QImage image = grab(path, area, false);
        QVERIFY(!image.isNull());
        const QImage shown = image.copy(strip.translated(-area.topLeft())).convertToFormat(QImage::Format_RGB32);
        if (shown != background) {
            QDir().mkpath(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
            shown.save(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/root_background_%1.png")
                           .arg(QString(path).replace(u' ', u'_')));
        }
        QCOMPARE(shown, background);
    }

    // The tray icon is not one of the windows left out: the tray host shows it in its own.
    void theTrayIconStaysInCaptures()
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("No tray host on this display");
        QPixmap pixmap(24, 24);
        pixmap.fill(QColor(10, 20, 250));
        QSystemTrayIcon tray{QIcon(pixmap)};
        tray.show();
        QWindow* icon = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0 && widget->windowHandle()
                    && widget->windowHandle()->isExposed())
                    icon = widget->windowHandle();
            }
            return icon != nullptr;
        }()),
                                 20000);
        QVERIFY(!sys::CaptureExclusions::isExcluded(quint64(icon->winId())));
        const QRect where = placed(icon);
        QImage screen;
        const bool shown = QTest::qWaitFor([&] {
            screen = m_platform->capture()->captureScreen(0);
            return screen.pixelColor(where.center()) == QColor(10, 20, 250);
        }, 20000);
        if (!shown) {
            QDir().mkpath(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
            screen.save(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/own_windows_tray.png"));
        }
        QVERIFY2(shown, qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                       .arg(screen.pixelColor(where.center()).name())
                                       .arg(where.x())
                                       .arg(where.y())
                                       .arg(where.width())
                                       .arg(where.height())));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--other-program") == 0)
        return runOtherProgram(argc, argv);
    QApplication app(argc, argv);
    OwnWindowsCaptureTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "own_windows_capture_test.moc"
