// The real executable's notices as the screen shows them, with and without a compositing
// manager: after a text capture the "Text copied to clipboard" pill reads over the desktop for
// its whole hold, from the moment it is asked for until its fade-out, as screen samples show
// while the program's flash window is mapped.
#include "app/tests/RunningQuillora.h"
#include "test-support/XDesktop.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

namespace {

const QColor kBackdrop(230, 200, 60);

// Another program's window: a plain colour, or a line of large black text on white.
class PlainWindow : public QRasterWindow
{
public:
    PlainWindow(const QRect& geometry, const QColor& colour, const QString& text = {})
        : m_colour(colour)
        , m_text(text)
    {
        setFlags(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), m_colour);
        QFont font = painter.font();
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(), size()), Qt::AlignCenter, m_text);
    }

private:
    QColor m_colour;
    QString m_text;
};

} // namespace

class NoticesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void textCaptureNoticeReadsForItsWholeHold()
    {
        writeFreshSettings();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        PlainWindow text(QRect(200, 100, 1200, 300), Qt::white, QStringLiteral("The quick brown fox jumps"));
        PlainWindow backdrop(QRect(0, screen.bottom() - 299, screen.width(), 300), kBackdrop);
        text.show();
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text, 30000));
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop, 30000));

        RunningQuillora app({}, QStringLiteral("DEBUG"));
        // The desktop here has no application for text: the text stays on the clipboard.
        app.expectOutput(QStringLiteral("Failed to launch text editor; text is in clipboard"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);

        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Hotkey [ocrCapture] registered")),
                                 RunningQuillora::kStartTimeoutMs);
        // The capture takes the pointer once its first frames are in.
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+o")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Frames ready for capture")),
                                  qPrintable(app.log.right(3000)), 30000);
        QProcess::execute(QStringLiteral("xte"),
                          {QStringLiteral("mousemove 220 120"), QStringLiteral("mousedown 1"),
                           QStringLiteral("mousemove 600 250"), QStringLiteral("mousemove 1380 380"),
                           QStringLiteral("usleep 100000"), QStringLiteral("mouseup 1")});
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("OCR completed")), qPrintable(app.log.right(3000)), 60000);
        QElapsedTimer sinceNotice;
        sinceNotice.start();

        // The pill's window, from its mapping to its unmapping: the time the samples inside the
        // pill (beside its text) show its dark fill over the backdrop.
        const QString flash = XDesktop::waitForVisibleWindow(QStringLiteral("__quillora_capture_flash__"), 30000);
        QVERIFY2(!flash.isEmpty(), qPrintable(app.log.right(3000)));
        const QRect frame = XDesktop::windowGeometry(flash);
        QVERIFY(!frame.isEmpty());
        // The window is the pill with a margin of 16 on every side; 5 px into the pill its fill
        // is clear of the text.
        const QPoint inPill(frame.left() + 16 + 5, frame.center().y());
        qint64 readableMs = 0;
        qint64 shownMs = 0;
        qint64 last = sinceNotice.elapsed();
        QString trace;
        while (XDesktop::isViewable(flash)) {
            const QImage sample =
                QGuiApplication::primaryScreen()->grabWindow(0, inPill.x(), inPill.y(), 1, 1).toImage();
            const qint64 now = sinceNotice.elapsed();
            const QColor seen = sample.pixelColor(0, 0);
            // The pill's 65 % black leaves about a third of the backdrop; a faint pill most of it.
            const bool readable = seen.green() < kBackdrop.green() / 2;
            if (readable)
                readableMs += now - last;
            shownMs += now - last;
            last = now;
            trace += QStringLiteral(" %1:%2").arg(now).arg(seen.green());
        }
        // Held 3 s from the request and faded in over 150 ms: readable for far more than two of
        // those seconds on any machine, while a pill left transparent until something else draws
        // read for about 1.5 s.
        QVERIFY2(readableMs >= 2200,
                 qPrintable(QStringLiteral("readable %1 ms of %2 ms:%3").arg(readableMs).arg(shownMs).arg(trace)));
    }
};

QTEST_MAIN(NoticesEndToEnd)
#include "notices_e2e_test.moc"
