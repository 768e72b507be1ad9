// The Quillora executable on its own display with a window manager and a compositor: the
// region hotkey opens the overlay, a drag with the real pointer (XTest) selects part of a window
// the test drew, and the saved document holds exactly that region's pixels; Escape leaves
// nothing behind; window mode picks the drawn window.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"
#include "test-support/ImageDifference.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QColor kLeft(210, 40, 40);
const QColor kRight(40, 70, 210);
const QColor kDesk(30, 160, 80);

// The desktop (green) with a window whose left half is red and right half blue.
class TwoToneWindow : public QRasterWindow
{
public:
    explicit TwoToneWindow(const QRect& geometry, bool desk)
        : m_desk(desk)
        , m_deskColour(kDesk)
    {
        setFlags(Qt::FramelessWindowHint);
        setGeometry(geometry);
        setTitle(desk ? QStringLiteral("Desk") : QStringLiteral("Two tones"));
    }

    void setDeskColour(const QColor& colour)
    {
        m_deskColour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_desk) {
            painter.fillRect(QRect(QPoint(), size()), m_deskColour);
            return;
        }
        painter.fillRect(QRect(0, 0, width() / 2, height()), kLeft);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), kRight);
    }

private:
    bool m_desk;
    QColor m_deskColour;
};

// Whether a pixel of the screen shows `colour`, dimmed or not: bright enough, its channels in
// the colour's proportions. Black, which a transparent window shows where nothing blends it
// over the screen, never does.
bool shows(const QColor& pixel, const QColor& colour)
{
    const double sum = pixel.red() + pixel.green() + pixel.blue();
    const double want = colour.red() + colour.green() + colour.blue();
    return sum > 90 && qAbs(pixel.red() / sum - colour.red() / want) < 0.1
           && qAbs(pixel.green() / sum - colour.green() / want) < 0.1
           && qAbs(pixel.blue() / sum - colour.blue() / want) < 0.1;
}

// A picture's pixel, black where the picture has none (a grab that failed).
QColor colourAt(const QImage& picture, const QPoint& at)
{
    return picture.rect().contains(at) ? picture.pixelColor(at) : QColor(Qt::black);
}

QString describe(const QImage& picture, const QPoint& at)
{
    return QStringLiteral("%1,%2: %3").arg(at.x()).arg(at.y()).arg(colourAt(picture, at).name());
}

bool near(const QColor& a, const QColor& b)
{
    return coloursNear(a, b, 12);
}

using XDesktop::xdotool;

// What another process prints, or empty when it fails.
QByteArray outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// Whether a window of this title is mapped on the display.
bool windowShown(const QString& title)
{
    const QList<QByteArray> ids =
        outputOf(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')})
            .split('\n');
    for (const QByteArray& id : ids) {
        if (!id.trimmed().isEmpty()
            && outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::fromLatin1(id.trimmed())})
                   .contains("IsViewable"))
            return true;
    }
    return false;
}

} // namespace

class RegionCaptureEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;
    QRect m_windowRect{240, 180, 400, 300};
    std::unique_ptr<TwoToneWindow> m_desk;
    std::unique_ptr<TwoToneWindow> m_window;

    QDir saveFolder() const { return QDir(m_saves.filePath(QStringLiteral("captures"))); }

    QStringList savedDocuments() const { return saveFolder().entryList({QStringLiteral("*.quillpack")}, QDir::Files); }

    // The executable, saying when a capture's overlay has taken the pointer.
    static QProcessEnvironment tracedEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLORA_CAPTURE_CURSOR_TRACE"), QStringLiteral("1"));
        return environment;
    }

    // Presses a capture hotkey and waits until the overlay is up and, where the user picks with
    // the pointer, takes it (on a busy machine the overlay may take many seconds to come).
    void openOverlay(RunningQuillora& app, const QString& keys, bool stream, bool picks = true)
    {
        const QString taken = QStringLiteral("capture-session acquired");
        const qsizetype shown = app.count(QStringLiteral("Window visibility changed: true"));
        const qsizetype takenBefore = app.count(taken);
        QCOMPARE(xdotool({QStringLiteral("key"), keys}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Window visibility changed: true")) > shown,
                                  qPrintable(app.log.right(3000)), 60000);
        // The selection takes the pointer once the stream's first frames are in.
        if (stream)
            QTRY_VERIFY_WITH_TIMEOUT(
                app.logged(QStringLiteral("Started async capture"))
                    && app.log.indexOf(QStringLiteral("Frames ready for capture"),
                                       app.log.lastIndexOf(QStringLiteral("Started async capture")))
                           >= 0,
                60000);
        if (picks)
            QTRY_VERIFY2_WITH_TIMEOUT(app.count(taken) > takenBefore, qPrintable(app.log.right(3000)), 60000);
    }

    // The one saved document's selection image.
    QImage savedSelection()
    {
        const QStringList documents = savedDocuments();
        if (documents.size() != 1)
            return {};
        return readSavedDocument(saveFolder().filePath(documents.first()),
                                 [](Document* document) { return document->captureModel()->loadSelectionImage(); });
    }

private slots:
    void initTestCase()
    {
        m_desk = std::make_unique<TwoToneWindow>(QGuiApplication::primaryScreen()->geometry(), true);
        m_window = std::make_unique<TwoToneWindow>(m_windowRect, false);
        m_desk->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_desk.get(), 30000));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 30000));
        m_window->raise();
        QTest::qWait(500);
    }

    void init()
    {
        writeFreshSettings({{QStringLiteral("capture/saveDirectory"), saveFolder().path()}});
        for (const QString& name : savedDocuments())
            saveFolder().remove(name);
    }

    void regionDragSavesExactlyTheRegion()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        openOverlay(app, QStringLiteral("super+shift+2"), true);

        // From the window's top-left corner to 100 px past its middle: red, then blue.
        const QPoint from = m_windowRect.topLeft();
        const QPoint to = from + QPoint(300, 200);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())}), 0);
        QCOMPARE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
        QCOMPARE(
            xdotool({QStringLiteral("mousemove"), QString::number(from.x() + 150), QString::number(from.y() + 100)}),
            0);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())}), 0);
        QTest::qWait(100);
        QCOMPARE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Auto-closing saved document")), 30000);

        const QImage selection = savedSelection();
        QVERIFY2(!selection.isNull(), qPrintable(app.log.right(4000)));
        QCOMPARE(selection.size(), QSize(300, 200));
        // Frames may be stored lossy: the colours are read 3 px inside each edge of the cut.
        QVERIFY(near(selection.pixelColor(3, 3), kLeft));
        QVERIFY(near(selection.pixelColor(196, 196), kLeft));
        QVERIFY(near(selection.pixelColor(204, 3), kRight));
        QVERIFY(near(selection.pixelColor(296, 196), kRight));
    }

    void escapeLeavesNothingBehind()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        openOverlay(app, QStringLiteral("super+shift+2"), true);
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Window visibility changed: false")), 10000);
        QTest::qWait(1000);
        QVERIFY2(savedDocuments().isEmpty(), qPrintable(savedDocuments().join(QLatin1Char(' '))));
        QVERIFY(!app.logged(QStringLiteral("Auto-closing saved document")));
    }

    void setSetting(const QString& key, const QVariant& value)
    {
        QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
        settings.setValue(key, value);
        settings.sync();
    }

    void dragWithThePointer(const QPoint& from, const QPoint& to)
    {
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())}), 0);
        QCOMPARE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number((from.x() + to.x()) / 2),
                          QString::number((from.y() + to.y()) / 2)}),
                 0);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())}), 0);
        QTest::qWait(100);
        QCOMPARE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    }

    // The screen shows as it is (the desktop and the window, not black) while the overlay is up.
    void verifyTheScreenShows(const QColor& desk)
    {
        const QPoint deskPoint(1500, 900);
        const QPoint windowPoint(620, 460);
        QImage picture;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (picture = XDesktop::screenPicture(),
             shows(colourAt(picture, deskPoint), desk) && shows(colourAt(picture, windowPoint), kRight)),
            qPrintable(describe(picture, deskPoint) + QLatin1Char(' ') + describe(picture, windowPoint)), 3000);
    }

    // A delayed screen capture counts down in its own window and then saves the screen as it
    // is at the end of the count (the desktop changes colour during it); a delayed region the
    // same for the released region. While the user selects and while the count runs the screen
    // shows as it is, and as it changes, with or without a compositing manager.
    void delayedCaptureSavesTheScreenAtTheEnd_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("region");
        QTest::newRow("screen") << QStringLiteral("super+shift+8") << false;
        QTest::newRow("region") << QStringLiteral("super+shift+7") << true;
    }

    void delayedCaptureSavesTheScreenAtTheEnd()
    {
        QFETCH(QString, keys);
        QFETCH(bool, region);
        setSetting(QStringLiteral("capture/delaySeconds"), 8);
        const QColor later(220, 200, 40);
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")}), 0);
        openOverlay(app, keys, region, region);
        if (region) {
            verifyTheScreenShows(kDesk);
            if (QTest::currentTestFailed())
                return;
            dragWithThePointer(QPoint(100, 100), QPoint(700, 500));
        }
        // A search can miss a shown window while other clients map theirs: wait for it once.
        QVERIFY2(QTest::qWaitFor([] { return windowShown(QStringLiteral("__quillora_capture__")); }, 30000),
                 qPrintable(app.log.right(3000)));
        const qsizetype hidden = app.count(QStringLiteral("Window visibility changed: false"));
        verifyTheScreenShows(kDesk);
        if (QTest::currentTestFailed())
            return;
        m_desk->setDeskColour(later);
        QImage changed;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (changed = XDesktop::screenPicture(), shows(colourAt(changed, QPoint(1500, 900)), later)),
            qPrintable(describe(changed, QPoint(1500, 900))), 4000);
        // The overlay was still up when the change showed.
        QVERIFY2(app.count(QStringLiteral("Window visibility changed: false")) == hidden,
                 "the count ended before the screen changed");
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Auto-closing saved document")), 30000);
        m_desk->setDeskColour(kDesk);

        const QImage selection = savedSelection();
        QVERIFY2(!selection.isNull(), qPrintable(app.log.right(4000)));
        if (region) {
            QCOMPARE(selection.size(), QSize(600, 400));
            QVERIFY(near(selection.pixelColor(40, 40), later));
            QVERIFY(near(selection.pixelColor(m_windowRect.x() - 100 + 20, m_windowRect.y() - 100 + 20), kLeft));
        } else {
            QCOMPARE(selection.size(), QGuiApplication::primaryScreen()->geometry().size());
            QVERIFY(near(selection.pixelColor(1500, 900), later));
            QVERIFY(near(selection.pixelColor(m_windowRect.topLeft() + QPoint(20, 20)), kLeft));
        }
        // Nothing of the overlay or the countdown is left on screen.
        QVERIFY(!windowShown(QStringLiteral("__quillora_capture__")));
    }

    // The live view of a region capture shows the screen as it is, and as it changes, under
    // the overlay: where no compositing manager shows the screen through the overlay, the
    // overlay opens on a still and Space turns it live, drawing the frames it takes.
    void theLiveViewShowsTheScreenAsItChanges()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")}), 0);
        openOverlay(app, QStringLiteral("super+shift+2"), true);
        QVERIFY(QTest::qWaitFor([] { return windowShown(QStringLiteral("__quillora_capture__")); }, 30000));
        if (app.logged(QStringLiteral("Screen frozen at capture open"))) {
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("space")}), 0);
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Screen unfrozen")), 10000);
        }
        verifyTheScreenShows(kDesk);
        if (QTest::currentTestFailed())
            return;
        const QColor later(220, 200, 40);
        m_desk->setDeskColour(later);
        const auto restore = qScopeGuard([this] { m_desk->setDeskColour(kDesk); });
        verifyTheScreenShows(later);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(windowShown(QStringLiteral("__quillora_capture__")));
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Window visibility changed: false")), 10000);
    }

    // Escape during the countdown cancels from anywhere: both windows go and nothing is saved.
    void escapeDuringCountdownCancels()
    {
        setSetting(QStringLiteral("capture/delaySeconds"), 3);
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        openOverlay(app, QStringLiteral("super+shift+8"), false, false);
        // The window manager maps the shown window in its own time.
        QVERIFY(QTest::qWaitFor([] { return windowShown(QStringLiteral("__quillora_capture__")); }, 30000));
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Window visibility changed: false")), 10000);
        QTRY_VERIFY(!windowShown(QStringLiteral("__quillora_capture__")));
        QTest::qWait(4000);
        QVERIFY2(savedDocuments().isEmpty(), qPrintable(savedDocuments().join(QLatin1Char(' '))));
    }

    // In the copy mode the capture goes to the clipboard (read back by another process) and the
    // "copied" pill flashes at the bottom of the screen, then goes.
    void copyModeFlashesAndCopies()
    {
        setSetting(QStringLiteral("capture/afterCaptureMode"), QStringLiteral("copy"));
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        openOverlay(app, QStringLiteral("super+shift+2"), true);
        dragWithThePointer(m_windowRect.topLeft(), m_windowRect.topLeft() + QPoint(300, 200));
        // A search can miss a window that other clients' mapping races with: wait for the flash once.
        QVERIFY2(QTest::qWaitFor([] { return windowShown(QStringLiteral("__quillora_capture_flash__")); }, 30000),
                 qPrintable(app.log.right(3000)));
        QTest::qWait(300);
        const QDir shots(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
        QDir().mkpath(shots.path());
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            shots.filePath(QStringLiteral("capture-flash-e2e.png"))));

        const QImage copied = QImage::fromData(outputOf(
            QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                      QStringLiteral("image/png"), QStringLiteral("-o")}));
        QCOMPARE(copied.size(), QSize(300, 200));
        QVERIFY(near(copied.pixelColor(3, 3), kLeft));
        QVERIFY(near(copied.pixelColor(296, 196), kRight));
        QVERIFY(QTest::qWaitFor([] { return !windowShown(QStringLiteral("__quillora_capture_flash__")); }, 8000));
    }

    void windowModePicksTheDrawnWindow()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        openOverlay(app, QStringLiteral("super+shift+w"), false);
        const QPoint inside = m_windowRect.center();
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(inside.x() - 5), QString::number(inside.y())}),
                 0);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())}), 0);
        QTest::qWait(200);
        QCOMPARE(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Auto-closing saved document")), 30000);
        const QImage selection = savedSelection();
        QVERIFY2(!selection.isNull(), qPrintable(app.log.right(4000)));
        QCOMPARE(selection.size(), m_windowRect.size());
        QVERIFY(near(selection.pixelColor(3, 3), kLeft));
        QVERIFY(near(selection.pixelColor(selection.width() - 4, selection.height() - 4), kRight));
    }
};

QTEST_MAIN(RegionCaptureEndToEnd)
#include "region_capture_e2e_test.moc"
