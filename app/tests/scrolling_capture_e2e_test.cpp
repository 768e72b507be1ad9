// A scrolling capture with the real executable under a window manager, with and without a
// compositing manager: the scrolling hotkey, a region dragged over a window of ours whose content scrolls
// (by real wheel input and by its own scrolling), then Done: the saved document holds the whole
// page, fixed header and footer once, every seam in place. Cancel and Escape leave nothing on
// screen. Pictures of the heads-up window and its live preview go under screenshots/.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "capture/CaptureModel.h"
#include "capture/Stitcher.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "scroll/tests/ScrollingPage.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kOverlayTitle = QStringLiteral("__quillora_capture__");

using XDesktop::xdotool;

// The geometry of every visible window titled like the capture windows.
QList<QRect> captureWindows()
{
    QList<QRect> rects;
    for (const QString& id : XDesktop::visibleWindows(kOverlayTitle))
        rects.append(XDesktop::windowGeometry(id));
    return rects;
}

// The heads-up window: the capture window smaller than the screen.
QRect hudGeometry()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    for (const QRect& rect : captureWindows()) {
        if (rect.width() < screen.width() / 2)
            return rect;
    }
    return {};
}

// Saved as `name`.png, or `name`-no-compositor.png without a compositing manager.
void saveScreenshot(const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY(!shot.isNull());
    const QString suffix = linuxCompositingManagerRunning() ? QString() : QStringLiteral("-no-compositor");
    QVERIFY(shot.save(dir + QLatin1Char('/') + name + suffix + QStringLiteral(".png")));
}

void click(QPoint at)
{
    QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}), 0);
    QTest::qWait(150);
    QCOMPARE(xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
}

} // namespace

class ScrollingCaptureEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;
    std::unique_ptr<ScrollingPage> m_page;

    QDir saveFolder() const { return QDir(m_saves.filePath(QStringLiteral("captures"))); }
    QStringList savedDocuments() const { return saveFolder().entryList({QStringLiteral("*.quillpack")}, QDir::Files); }

    // The one saved document's frame.
    QImage savedFrame()
    {
        const QStringList documents = savedDocuments();
        if (documents.size() != 1)
            return {};
        return readSavedDocument(saveFolder().filePath(documents.first()),
                                 [](Document* document) { return document->captureModel()->loadFrameImage(0); });
    }

    void showPage(ScrollingPage::Kind kind, int pageHeight, int header, int footer)
    {
        m_page = std::make_unique<ScrollingPage>(kind, QSize(600, 400), pageHeight, header, footer);
        m_page->setPosition(200, 260);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get(), 30000));
        m_page->raise();
        QTest::qWait(500);
    }

    // The scrolling hotkey, then the page's whole viewport dragged out on the overlay; returns
    // once the session grabs.
    void selectThePage(RunningQuillora& app)
    {
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        QVERIFY2(app.logged(QStringLiteral("Hotkey [scrollCapture] registered")), qPrintable(app.log));
        // Pressed again if the overlay does not come: a press made while the hotkeys are being
        // grabbed again after a keyboard mapping change (one comes at start) can be lost.
        const qsizetype framesReady = app.count(QStringLiteral("Frames ready for capture"));
        bool shown = false;
        for (int press = 0; press < 2 && !shown; ++press) {
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+j")}), 0);
            shown = QTest::qWaitFor([&] {
                return app.logged(QStringLiteral("Window visibility changed: true mode: 8"));
            }, press == 0 ? 8000 : 15000);
        }
        QVERIFY2(shown, qPrintable(app.log.right(3000)));
        // The overlay takes a selection once its first frames have come (the first capture after
        // start also loads the graphics driver, which a loaded machine takes a while to do).
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Frames ready for capture")) > framesReady,
                                  qPrintable(app.log.right(3000)), 30000);
        QTest::qWait(800);
        const QRect page = m_page->geometry();
        const QPoint from = page.topLeft();
        const QPoint to = page.topLeft() + QPoint(page.width(), page.height());
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())}), 0);
        QCOMPARE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
        QCOMPARE(
            xdotool({QStringLiteral("mousemove"), QString::number(from.x() + 200), QString::number(from.y() + 150)}),
            0);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())}), 0);
        QTest::qWait(100);
        QCOMPARE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Started: region %1,%2 %3x%4")
                                                 .arg(page.left())
                                                 .arg(page.top())
                                                 .arg(page.width())
                                                 .arg(page.height())),
                                  qPrintable(app.log.right(3000)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("tick: result=Seeded")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(hudGeometry().isValid(), 10000);
        // The first scrolling capture of the run, before any editor: its height is bounded by
        // the graphics limits the overlay read, not by the fallback.
        const qsizetype detected = app.log.indexOf(QStringLiteral("Detected GPU max texture size"));
        QVERIFY2(detected >= 0 && detected < app.log.indexOf(QStringLiteral("Stitched height cap")),
                 qPrintable(app.log.right(3000)));
    }

    // Scrolls to the end: wheel notches over the page (through the click-through overlay) for the
    // first half, the page's own scrolling for the rest, each step followed by a few grabs. With
    // a `step`, the page's own scrolling by that many rows all the way, each step followed until
    // the session has stitched the rows it showed: a grab can come later than a few ticks, and
    // a step missed is then two steps at once, more than can be followed.
    void scrollToTheEnd(RunningQuillora& app, int step = 0)
    {
        const QPoint inside = m_page->geometry().center();
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())}), 0);
        bool shotTaken = false;
        while (m_page->scroll() < m_page->maxScroll()) {
            const qsizetype ticks = app.count(QStringLiteral("tick: result="));
            if (step > 0) {
                m_page->scrollTo(m_page->scroll() + step);
                const QString stitched = QStringLiteral("stitchedH=%1\n").arg(m_page->scroll() + m_page->height());
                QTRY_VERIFY2_WITH_TIMEOUT(app.logged(stitched), qPrintable(app.log.right(3000)), 10000);
                continue;
            } else if (m_page->scroll() < m_page->maxScroll() / 2) {
                const int before = m_page->scroll();
                QCOMPARE(xdotool({QStringLiteral("click"), QStringLiteral("5")}), 0);
                QTRY_VERIFY_WITH_TIMEOUT(m_page->scroll() > before, 5000);
            } else {
                if (!shotTaken) {
                    saveScreenshot(QStringLiteral("scrolling-capture-preview"));
                    shotTaken = true;
                }
                m_page->scrollTo(m_page->scroll() + 75);
            }
            QTRY_VERIFY_WITH_TIMEOUT(app.count(QStringLiteral("tick: result=")) >= ticks + 3, 5000);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("→ 5 (")), qPrintable(app.log.right(3000)), 10000);
    }

    // Nothing of the capture stays on screen.
    void verifyNothingLeft(RunningQuillora& app)
    {
        QTRY_VERIFY_WITH_TIMEOUT(captureWindows().isEmpty(), 10000);
        // The pointer reaches the page again.
        const int before = m_page->scroll();
        const QPoint inside = m_page->geometry().center();
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())}), 0);
        QCOMPARE(xdotool({QStringLiteral("click"), QStringLiteral("5")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_page->scroll() > before, 5000);
        // The cancel has run its course (a save would have begun before it ended).
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("capture_cancelled"))
                                      || app.logged(QStringLiteral("Document closed")),
                                  qPrintable(app.log.right(3000)), 10000);
        QVERIFY(savedDocuments().isEmpty());
    }

private slots:
    void init()
    {
        writeFreshSettings({
            {QStringLiteral("capture/saveDirectory"), saveFolder().path()},
            // Frames stored losslessly, so the saved page can be compared row by row.
            {QStringLiteral("capture/storageQuality"), 100},
        });
        for (const QString& name : savedDocuments())
            saveFolder().remove(name);
    }

    void cleanup() { m_page.reset(); }

    void doneSavesTheWholePage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("footer");
        QTest::addColumn<int>("step");
        QTest::newRow("fixed header and footer") << int(ScrollingPage::Varied) << 44 << 36 << 0;
        QTest::newRow("like rows") << int(ScrollingPage::LikeRows) << 0 << 0 << 0;
        // what a key that scrolls by a page less a margin gives: the largest scroll followed
        QTest::newRow("a page less the band at a time")
            << int(ScrollingPage::Varied) << 0 << 0 << 400 - Stitcher::Config().overlapRows;
    }

    void doneSavesTheWholePage()
    {
        QFETCH(int, kind);
        QFETCH(int, header);
        QFETCH(int, footer);
        QFETCH(int, step);
        showPage(ScrollingPage::Kind(kind), 1600, header, footer);
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        selectThePage(app);
        if (header > 0)
            saveScreenshot(QStringLiteral("scrolling-capture-hud"));
        scrollToTheEnd(app, step);
        if (step > 0)
            QVERIFY2(!app.logged(QStringLiteral("tick: result=NoMatch")), qPrintable(app.log.right(3000)));

        const QRect hud = hudGeometry();
        QVERIFY(hud.isValid());
        // Done is the last button of the row along the panel's bottom edge.
        click(QPoint(hud.right() - 12 - 20, hud.top() + 132 - 12 - 12));
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Auto-closing saved document")),
                                  qPrintable(app.log.right(3000)), 30000);
        QVERIFY(captureWindows().isEmpty());

        const QImage expected = m_page->page();
        const QImage saved = savedFrame();
        QCOMPARE(saved.size(), expected.size());
        // Every row as drawn, within the stitcher's match tolerance.
        const QImage a = saved.convertToFormat(QImage::Format_Grayscale8);
        const QImage b = expected.convertToFormat(QImage::Format_Grayscale8);
        double worst = 0.0;
        int worstRow = -1;
        for (int y = 0; y < a.height(); ++y) {
            const double d = Stitcher::meanAbsDiffGrayscale(a, y, b, y, 1, 1);
            if (d > worst) {
                worst = d;
                worstRow = y;
            }
        }
        QVERIFY2(worst <= 8.0, qPrintable(QStringLiteral("row %1 differs by %2").arg(worstRow).arg(worst)));
    }

    void cancelLeavesNothingOnScreen_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("the heads-up window's Cancel") << false;
        QTest::newRow("Escape while the page has the pointer") << true;
    }

    void cancelLeavesNothingOnScreen()
    {
        QFETCH(bool, escape);
        showPage(ScrollingPage::Varied, 1600, 0, 0);
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        selectThePage(app);
        const QRect hud = hudGeometry();
        if (escape) {
            const QPoint inside = m_page->geometry().center();
            QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())}),
                     0);
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        } else {
            // Cancel opens the button row.
            click(QPoint(hud.left() + 12 + 70 + 12 + 20, hud.top() + 132 - 12 - 12));
        }
        verifyNothingLeft(app);
        // A new capture starts again, and Escape ends it once its overlay is up and has the
        // keys (pressed again if a press made while the overlay took them was lost).
        const qsizetype framesReady = app.count(QStringLiteral("Frames ready for capture"));
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+j")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.count(QStringLiteral("Window visibility changed: true mode: 8")) == 2, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Frames ready for capture")) > framesReady,
                                  qPrintable(app.log.right(3000)), 30000);
        bool gone = false;
        for (int press = 0; press < 2 && !gone; ++press) {
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
            gone = QTest::qWaitFor([] { return captureWindows().isEmpty(); }, 10000);
        }
        QVERIFY2(gone, qPrintable(app.log.right(3000)));
    }
};

QTEST_MAIN(ScrollingCaptureEndToEnd)
#include "scrolling_capture_e2e_test.moc"
