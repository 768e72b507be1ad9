// The real executable in its default after-capture mode, the preview folder, with and without a
// compositing manager: a screen capture lands in the folder as its newest card, the landing
// (not the fallback timer) starts the frames' storage and the document's first save, the folder
// covers nothing of the screen but itself (a window elsewhere keeps its colour, also where
// nothing blends the folder's transparent window over it), a click beside the folder reaches
// the window below it, the card's copy button, pressed with the real pointer, puts the
// capture's image on the clipboard, its save button writes it where the dialog is told, and the
// card dragged onto another program's window drops a PNG file and PNG data there, each with the
// screen's pixels exactly (a patch of noise on the screen, which a lossy copy of the frame would
// blur); and the folder steps aside for a code scan and a text capture and is back once they
// are over.
#include "app/tests/RunningQuillora.h"
#include "test-support/ImageDifference.h"
#include "test-support/ReadClipboard.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QColor kScreen(200, 30, 60);
const QColor kOtherWindow(0x22, 0xcc, 0x44);
// Where the screen shows noise: every pixel a colour of its own.
const QRect kNoise(120, 120, 400, 260);

QImage noisePatch()
{
    QImage patch(kNoise.size(), QImage::Format_RGB32);
    QRandomGenerator random(48);
    for (int y = 0; y < patch.height(); ++y)
        for (int x = 0; x < patch.width(); ++x)
            patch.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
    return patch;
}

// The pixels of the image's noise patch that are not the screen's, and the patch's PSNR in
// dB against the screen's, for the message; empty when they are the same.
QString patchDifference(const QImage& image)
{
    return imageDifference(image.copy(kNoise), noisePatch());
}

// A window of another program: it counts the clicks it gets and takes the files and data
// dropped on it.
class ColourWindow : public QRasterWindow
{
public:
    ColourWindow(const QRect& geometry, const QColor& colour, bool noise = false)
        : m_colour(colour)
        , m_noise(noise)
    {
        setFlags(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

    int presses = 0;
    QList<QUrl> dropped;
    QStringList droppedFormats;
    QByteArray droppedPng;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), m_colour);
        if (m_noise)
            painter.drawImage(kNoise.topLeft(), noisePatch());
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: static_cast<QDropEvent*>(event)->acceptProposedAction(); return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            dropped = drop->mimeData()->urls();
            droppedFormats = drop->mimeData()->formats();
            droppedPng = drop->mimeData()->data(QStringLiteral("image/png"));
            drop->acceptProposedAction();
            return true;
        }
        default: return QRasterWindow::event(event);
        }
    }

private:
    QColor m_colour;
    bool m_noise;
};

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return coloursNear(a, b, tolerance);
}

// Device motion and clicks through XTest, as a mouse makes them.
void moveTo(const QPoint& p)
{
    QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(p.x() + 1).arg(p.y()),
                                              QStringLiteral("mousemove %1 %2").arg(p.x()).arg(p.y())});
}

// Pictures of the run without a compositing manager are named apart.
QString variant()
{
    return QCoreApplication::applicationName().endsWith(QStringLiteral("_no_compositor"))
               ? QStringLiteral("-no-compositor")
               : QString();
}

} // namespace

class PreviewFolderEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;

    // Settings for the preview mode saving into `folder` of the test's own, and the screen covered
    // by a window of the test's colour: null when that window is not shown.
    std::unique_ptr<ColourWindow> previewModeOverACover(const QString& folder)
    {
        writeFreshSettings({
            {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("preview")},
            {QStringLiteral("capture/saveDirectory"), m_saves.filePath(folder)},
        });
        auto cover = std::make_unique<ColourWindow>(QGuiApplication::primaryScreen()->geometry(), kScreen, true);
        cover->show();
        if (!QTest::qWaitForWindowExposed(cover.get(), 30000))
            return nullptr;
        return cover;
    }

private slots:
    void aCaptureLandsInTheFolderAndItsCardCopies()
    {
        const auto cover = previewModeOverACover(QStringLiteral("captures"));
        QVERIFY(cover);
        // Another application's window away from the folder's corner.
        ColourWindow other(QRect(1200, 600, 400, 300), kOtherWindow);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, 30000));
        moveTo(QPoint(1500, 200));

        RunningQuillora app({}, QStringLiteral("DEBUG"));
        // The desktop here has no application for text: the text capture's text stays on the
        // clipboard, and the user is told.
        app.expectOutput(QStringLiteral("Failed to launch text editor; text is in clipboard"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        // The start-up splash sits in the middle of the screen until it goes.
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);

        // The folder shows, and the first save starts beside its reveal.
        const QString folder = XDesktop::waitForVisibleWindow(QStringLiteral("__quillora_preview_folder__"), 30000);
        QVERIFY2(!folder.isEmpty(), qPrintable(app.log.right(3000)));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(m_saves.filePath(QStringLiteral("captures")))
                                      .entryList({QStringLiteral("*.quillpack")}, QDir::Files)
                                      .isEmpty(),
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved successfully to: ")), 30000);
        QVERIFY2(!app.logged(QStringLiteral("Reveal never settled")), qPrintable(app.log.right(3000)));
        // The folder stands in the bottom-left corner over the screen.
        QImage picture;
        QTRY_VERIFY_WITH_TIMEOUT(
            (picture = XDesktop::screenPicture(), !picture.isNull() && !near(picture.pixelColor(80, 950), kScreen)),
            15000);
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        picture.save(dir + QStringLiteral("/preview_folder_after_capture%1.png").arg(variant()));
        // The folder covers part of the bottom-left quarter and nothing of the top-right one.
        const auto drawnIn = [&picture](const QRect& area) {
            int drawn = 0;
            for (int y = area.top(); y <= area.bottom(); y += 8)
                for (int x = area.left(); x <= area.right(); x += 8)
                    drawn += near(picture.pixelColor(x, y), kScreen) ? 0 : 1;
            return drawn;
        };
        const QRect screen(QPoint(0, 0), picture.size());
        QVERIFY(drawnIn(QRect(0, screen.height() / 2, screen.width() / 2, screen.height() / 2)) > 100);
        QCOMPARE(drawnIn(QRect(screen.width() / 2, 0, screen.width() / 2, screen.height() / 2)), 0);
        for (int y = 604; y < 900; y += 8)
            for (int x = 1204; x < 1600; x += 8)
                QVERIFY2(near(picture.pixelColor(x, y), kOtherWindow),
                         qPrintable(QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(picture.pixelColor(x, y).name())));
        // The folder's window covers the whole screen, yet a click beside the folder reaches
        // the window below it.
        XDesktop::click(QPoint(1400, 700));
        QTRY_VERIFY2_WITH_TIMEOUT(other.presses > 0, qPrintable(app.log.right(3000)), 10000);

        // Hovering slides the card out; its second button copies the capture's image.
        moveTo(QPoint(200, 950));
        QTest::qWait(800);
        moveTo(QPoint(188, 1000));
        QTest::qWait(400);
        XDesktop::screenPicture().save(dir + QStringLiteral("/preview_folder_card_hovered%1.png").arg(variant()));
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseclick 1")});
        // The owner encodes the whole screen before it answers: a loaded machine takes its time.
        QImage pasted;
        QTRY_VERIFY_WITH_TIMEOUT(!(pasted = clipboardPng()).isNull(), 30000);
        // The whole screen as it was captured: its size, and the cover's colour from corner to corner.
        QCOMPARE(pasted.size(), QGuiApplication::primaryScreen()->geometry().size());
        for (const QPoint& p : {QPoint(2, 2), QPoint(pasted.width() - 3, 2), pasted.rect().center(),
                                QPoint(2, pasted.height() - 3), QPoint(pasted.width() - 3, pasted.height() - 3)})
            QVERIFY2(near(pasted.pixelColor(p), kScreen), qPrintable(pasted.pixelColor(p).name()));
        QVERIFY2(patchDifference(pasted).isEmpty(), qPrintable(patchDifference(pasted)));

        // Its third button saves it under the name typed into the dialog, as a PNG.
        moveTo(QPoint(216, 1000));
        QTest::qWait(400);
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseclick 1")});
        const QString dialog = XDesktop::waitForVisibleWindow(QStringLiteral("Save Image As"), 15000);
        QVERIFY2(!dialog.isEmpty(), qPrintable(app.log.right(3000)));
        QTest::qWait(800);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog}), 0);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}), 0);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                    QStringLiteral("card.png")}),
                 0);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
        const QString saved = m_saves.filePath(QStringLiteral("captures/card.png"));
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(saved), qPrintable(app.log.right(3000)), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!QImage(saved).isNull(), 5000);
        QCOMPARE(QImage(saved).size(), pasted.size());
        QVERIFY2(patchDifference(QImage(saved)).isEmpty(), qPrintable(patchDifference(QImage(saved))));

        // The card dragged onto the other program's window drops the capture's file there. The
        // pointer moves while this process answers the drag, so it runs beside the event loop.
        moveTo(QPoint(200, 930));
        QTest::qWait(800);
        // The drag starts once the capture is drawn, the card still held: the pointer lingers
        // over the target meanwhile.
        QStringList steps{QStringLiteral("mousedown 1"),   QStringLiteral("mousemove 210 925"),
                          QStringLiteral("usleep 200000"), QStringLiteral("mousemove 400 850"),
                          QStringLiteral("usleep 200000"), QStringLiteral("mousemove 1000 750"),
                          QStringLiteral("usleep 200000")};
        // (up to ten seconds: a loaded machine draws the capture late).
        for (int i = 0; i < 20; ++i)
            steps << QStringLiteral("mousemove %1 700").arg(1400 + (i % 2) * 5) << QStringLiteral("usleep 500000");
        steps << QStringLiteral("mouseup 1");
        QProcess drag;
        drag.start(QStringLiteral("xte"), steps);
        QTRY_VERIFY_WITH_TIMEOUT(drag.state() == QProcess::NotRunning, 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(!other.dropped.isEmpty(), qPrintable(app.log.right(3000)), 15000);
        QVERIFY(other.dropped.first().isLocalFile());
        const QString droppedFile = other.dropped.first().toLocalFile();
        QCOMPARE(QImageReader(droppedFile).format(), QByteArray("png"));
        QVERIFY2(other.droppedFormats.contains(QStringLiteral("image/png")),
                 qPrintable(other.droppedFormats.join(u' ')));
        for (const QImage& droppedImage : {QImage(droppedFile), QImage::fromData(other.droppedPng, "PNG")}) {
            QCOMPARE(droppedImage.size(), pasted.size());
            QVERIFY2(patchDifference(droppedImage).isEmpty(), qPrintable(patchDifference(droppedImage)));
        }

        // A code scan and a text capture bring no card: the folder is back once each is over.
        // Each overlay takes the keys once it has what it shows (the scan's codes, the capture's
        // first frames), which a loaded machine brings later.
        const QString scanned = QStringLiteral(" code(s) across ");
        const QString framesReady = QStringLiteral("Frames ready for capture");
        moveTo(QPoint(1500, 200));
        const qsizetype scans = app.count(scanned);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+b")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(!XDesktop::isViewable(folder), qPrintable(app.log.right(3000)), 15000);
        QVERIFY2(!XDesktop::waitForVisibleWindow(QStringLiteral("__quillora_capture__"), 15000).isEmpty(),
                 qPrintable(app.log.right(3000)));
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(scanned) > scans, qPrintable(app.log.right(3000)), 30000);
        QTest::qWait(300);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(XDesktop::isViewable(folder), qPrintable(app.log.right(3000)), 15000);

        // The text capture's own first frames: those logged after its session started.
        const QString sessionStart = QStringLiteral("Starting capture session with mode");
        const qsizetype sessions = app.count(sessionStart);
        const auto textCaptureReady = [&] {
            return app.count(sessionStart) > sessions
                   && app.log.indexOf(framesReady, app.log.lastIndexOf(sessionStart)) >= 0;
        };
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+o")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(!XDesktop::isViewable(folder), qPrintable(app.log.right(3000)), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(textCaptureReady(), qPrintable(app.log.right(3000)), 30000);
        QTest::qWait(300);
        QProcess::execute(QStringLiteral("xte"),
                          {QStringLiteral("mousemove 1300 150"), QStringLiteral("mousedown 1"),
                           QStringLiteral("mousemove 1400 250"), QStringLiteral("mousemove 1600 400"),
                           QStringLiteral("usleep 100000"), QStringLiteral("mouseup 1")});
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("OCR capture complete")), qPrintable(app.log.right(3000)),
                                  15000);
        QTRY_VERIFY2_WITH_TIMEOUT(XDesktop::isViewable(folder), qPrintable(app.log.right(3000)), 15000);
    }

    // A new card's copy pressed the moment the card shows it copies the capture, also before the
    // capture's first save has written its file (the copy then waits for the file). The pointer
    // comes onto the card once it has settled in the folder and stays still while the card slides
    // out under it: the button the folder draws under the pointer is the one there, and the press
    // comes as soon as the folder says the copy button is under it.
    void aNewCardCopiesFromTheMomentItIsShown()
    {
        const auto cover = previewModeOverACover(QStringLiteral("early"));
        QVERIFY(cover);
        moveTo(QPoint(1500, 200));
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("printf before | xclip -selection clipboard -i")});

        RunningQuillora app({}, QStringLiteral("DEBUG"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Capture settled in the folder")),
                                  qPrintable(app.log.right(3000)), 30000);
        const QString overCopy = QStringLiteral("Pointer over a card's copy button");
        const qsizetype overCopyBefore = app.count(overCopy);
        // Where the copy button stops once the card has slid out.
        moveTo(QPoint(188, 1000));
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(overCopy) > overCopyBefore, qPrintable(app.log.right(3000)), 30000);
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseclick 1")});
        const bool beforeTheFile = !app.logged(QStringLiteral("Document saved successfully to: "));
        QImage pasted;
        QTRY_VERIFY2_WITH_TIMEOUT(!(pasted = clipboardPng()).isNull(), qPrintable(app.log.right(3000)), 30000);
        QCOMPARE(pasted.size(), QGuiApplication::primaryScreen()->geometry().size());
        QVERIFY2(patchDifference(pasted).isEmpty(), qPrintable(patchDifference(pasted)));
        QVERIFY2(!app.logged(QStringLiteral("has no file to draw")), qPrintable(app.log.right(3000)));
        qInfo("Copy pressed %s the capture's file was written%s", beforeTheFile ? "before" : "after",
              app.logged(QStringLiteral("once its file is written")) ? " (the copy waited for it)" : "");
    }
};

QTEST_MAIN(PreviewFolderEndToEnd)
#include "preview_folder_e2e_test.moc"
