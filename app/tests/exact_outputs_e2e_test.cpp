// The real executable in its default after-capture mode, with and without a compositing manager:
// every region capture, also those after the first, which confirm a selection from the rolling
// buffer and collapse its frames, copies exactly what was on the screen from its card (a patch
// of noise that a lossy copy of the stored frame would blur); and a capture opened in the editor
// from its card copies exactly what was on the screen through the editor's own Copy.
#include "app/tests/RunningQuillora.h"
#include "test-support/ImageDifference.h"
#include "test-support/ReadClipboard.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QColor kScreen(200, 30, 60);
// Where the screen shows noise, every pixel a colour of its own, and text beside it.
const QRect kNoise(140, 120, 360, 220);
// The region captured: the noise and the text, with the screen's colour around them.
const QRect kRegion(100, 90, 760, 300);
// The newest card's bar of buttons in the folder at the bottom-left corner, once it slid out,
// and its Edit and Copy buttons.
const QRect kBar(150, 992, 135, 16);
const QPoint kEditButton(160, 1000);
const QPoint kCopyButton(188, 1000);

QImage screenImage(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kScreen);
    QRandomGenerator random(61);
    for (int y = kNoise.top(); y <= kNoise.bottom(); ++y)
        for (int x = kNoise.left(); x <= kNoise.right(); ++x)
            image.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(540, 200, QStringLiteral("Invoice 2041 is due on Friday"));
    painter.drawText(540, 230, QStringLiteral("Harbour lanterns glow at dusk"));
    return image;
}

class PictureWindow : public QRasterWindow
{
public:
    explicit PictureWindow(const QImage& picture)
        : m_picture(picture)
    {
        setFlags(Qt::FramelessWindowHint);
        setGeometry(QRect(QPoint(0, 0), picture.size()));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

// Another client takes the clipboard with a text of its own (xclip serves it until it loses it).
void setClipboardText()
{
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("printf before | xclip -selection clipboard -i >/dev/null 2>&1")});
}

void moveTo(const QPoint& p)
{
    QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(p.x() + 1).arg(p.y()),
                                              QStringLiteral("mousemove %1 %2").arg(p.x()).arg(p.y())});
}

QString variant()
{
    return QCoreApplication::applicationName().endsWith(QStringLiteral("_no_compositor"))
               ? QStringLiteral("-no-compositor")
               : QString();
}

QString screenshotPath(const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + variant() + QStringLiteral(".png");
}

} // namespace

class ExactOutputsEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;
    QImage m_screen;
    std::unique_ptr<PictureWindow> m_cover;

    QString captures() const { return m_saves.filePath(QStringLiteral("captures")); }

    qsizetype savedDocuments() const
    {
        return QDir(captures()).entryList({QStringLiteral("*.quillpack")}, QDir::Files).size();
    }

    // A region capture of kRegion with the real pointer, to its saved document.
    void captureRegion(RunningQuillora& app)
    {
        const QString framesReady = QStringLiteral("Frames ready for capture");
        const QString grabbed = QStringLiteral("capture-session acquired");
        const qsizetype frames = app.count(framesReady), grabs = app.count(grabbed),
                        saved = app.count(QStringLiteral("Document saved"));
        const qsizetype from = app.log.size();
        moveTo(kRegion.topLeft());
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(framesReady) > frames && app.count(grabbed) > grabs,
                                  qPrintable(app.log.right(3000)), 30000);
        // With a compositing manager the selection is confirmed from the rolling buffer: it
        // holds a second frame before the drag, however slowly a busy machine fills it.
        if (variant().isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(app.logged({}) && app.log.indexOf(QStringLiteral("buffer size: 2"), from) >= 0,
                                      qPrintable(app.log.right(3000)), 30000);
        QProcess::execute(QStringLiteral("xte"),
                          {QStringLiteral("mousemove %1 %2").arg(kRegion.left()).arg(kRegion.top()),
                           QStringLiteral("mousedown 1"),
                           QStringLiteral("mousemove %1 %2").arg(kRegion.center().x()).arg(kRegion.center().y()),
                           QStringLiteral("mousemove %1 %2").arg(kRegion.right() + 1).arg(kRegion.bottom() + 1),
                           QStringLiteral("mouseup 1")});
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Document saved")) > saved, qPrintable(app.log.right(3000)),
                                  30000);
    }

    static QProcessEnvironment tracedEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLORA_CAPTURE_CURSOR_TRACE"), QStringLiteral("1"));
        return environment;
    }

    QString newestDocument() const
    {
        const QFileInfoList documents =
            QDir(captures()).entryInfoList({QStringLiteral("*.quillpack")}, QDir::Files, QDir::Time);
        return documents.isEmpty() ? QString() : documents.first().absoluteFilePath();
    }

    // Hovering the folder slides its newest card out, with the bar of its buttons.
    void showNewestCardsBar()
    {
        moveTo(QPoint(200, 950));
        QTRY_VERIFY_WITH_TIMEOUT(barShown(XDesktop::screenPicture()), 15000);
    }

    // Moves the pointer onto a button of the folder and, once the button shows it is under the
    // pointer, clicks it.
    static void press(const QPoint& button)
    {
        const QRect around(button - QPoint(12, 12), QSize(24, 24));
        const QImage before = XDesktop::screenPicture().copy(around);
        moveTo(button);
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::screenPicture().copy(around) != before, 10000);
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseclick 1")});
    }

    static bool barShown(const QImage& screen)
    {
        int dark = 0;
        for (int y = kBar.top(); y <= kBar.bottom(); ++y)
            for (int x = kBar.left(); x <= kBar.right(); ++x)
                dark += qGray(screen.pixel(x, y)) < 70;
        return dark >= 40;
    }

    // The newest card's Copy, pressed with the real pointer: the clipboard's PNG as another
    // client reads it once this process has put it there.
    QImage copiedFromNewestCard(RunningQuillora& app)
    {
        setClipboardText();
        [&] { showNewestCardsBar(); }();
        [&] { press(kCopyButton); }();
        QImage pasted;
        const bool copied = QTest::qWaitFor([&] { return !(pasted = clipboardPng()).isNull(); }, 30000);
        if (!copied)
            qWarning("Nothing was copied: %s", qPrintable(app.log.right(3000)));
        return pasted;
    }

private slots:
    void initTestCase()
    {
        writeFreshSettings({
            {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("preview")},
            {QStringLiteral("capture/saveDirectory"), captures()},
            // The editor's one-pixel highlight along the crop, which its exports carry while the
            // document has a background, stays off: the exports are the capture's pixels alone.
            {QStringLiteral("editor/showInnerHighlight"), false},
        });
        m_screen = screenImage(QGuiApplication::primaryScreen()->geometry().size());
        m_cover = std::make_unique<PictureWindow>(m_screen);
        m_cover->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_cover.get(), 30000));
    }

    // Three region captures in a row, each a card of its own: the newest card's Copy puts on the
    // clipboard exactly what was on the screen, for the captures confirmed from the rolling
    // buffer (whose frames of one screen become one) as for the first.
    void everyRegionCaptureCopiesWhatWasOnTheScreen()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        const QImage expected = m_screen.copy(kRegion);
        for (int i = 0; i < 3; ++i) {
            captureRegion(app);
            if (QTest::currentTestFailed())
                return;
            const QImage pasted = copiedFromNewestCard(app);
            QVERIFY2(imageDifference(pasted, expected).isEmpty(),
                     qPrintable(QStringLiteral("capture %1: %2").arg(i + 1).arg(imageDifference(pasted, expected))));
            moveTo(QPoint(1500, 200));
        }
        // With a compositing manager the captures after the first go through the rolling buffer:
        // its frames that repeat the confirmed screen are one at the confirmation, or the
        // near-duplicate collapse makes them one.
        if (variant().isEmpty())
            QVERIFY2(app.logged(QStringLiteral("Collapsed "))
                         || app.logged(QStringLiteral("frames show the confirmed screen")),
                     "no capture's frames went through the rolling buffer's collapse");
    }

    // A capture opened in the editor from its card: the editor's own Copy puts on the clipboard
    // exactly what was on the screen, as the card's does, rather than the decoded stored frame.
    void theEditorsCopyOfAFreshCaptureIsWhatWasOnTheScreen()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"), tracedEnvironment());
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        captureRegion(app);
        if (QTest::currentTestFailed())
            return;
        showNewestCardsBar();
        const QString title = QFileInfo(newestDocument()).completeBaseName();
        press(kEditButton);
        const QString editor = XDesktop::waitForVisibleWindow(XDesktop::loosePattern(title), 30000);
        QVERIFY2(!editor.isEmpty(), qPrintable(app.log.right(3000)));
        const QRect window = XDesktop::windowGeometry(editor);
        QVERIFY(window.isValid());
        setClipboardText();
        // The Copy button of the utility bar along the editor's left edge.
        press(QPoint(window.left() + 18, window.top() + window.height() / 2 + 6));
        QImage pasted;
        QVERIFY2(QTest::qWaitFor([&] { return !(pasted = clipboardPng()).isNull(); }, 30000),
                 qPrintable(app.log.right(3000)));
        XDesktop::screenPicture().save(screenshotPath(QStringLiteral("exact-outputs-editor")));
        const QImage expected = m_screen.copy(kRegion);
        QVERIFY2(imageDifference(pasted, expected).isEmpty(), qPrintable(imageDifference(pasted, expected)));
    }
};

QTEST_MAIN(ExactOutputsEndToEnd)
#include "exact_outputs_e2e_test.moc"
