// The Quillora executable's text capture on its own display: a region dragged with XTest over a
// window showing a table, a settings form, two columns of prose, a sidebar beside a message, a
// glossary, a web form, aligned monospace lines or a bold heading puts the text on the clipboard (read back by
// xclip, another client of the display) in the order a person reads it, a line for each row, also where the
// selection begins or ends inside a band along a window's edge or a few pixels into the next line; a listing's
// window among others is read whole, the whole screen selected or the window with the desktop around it; and a
// text capture recognised while other processes keep every core busy ends with its text rather than being stopped.
#include "PictureWindow.h"
#include "ScreenLayouts.h"
#include "app/tests/RunningQuillora.h"
#include "test-support/BusyCores.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// Where the desk shows the layout.
const QPoint kOrigin(240, 180);

QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForFinished(10000)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.exitCode() == 0 ? QString::fromUtf8(xclip.readAllStandardOutput()) : QString();
}

void setClipboardText(const QString& text)
{
    QProcess::execute(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("printf %s '%1' | xclip -selection clipboard -i >/dev/null 2>&1").arg(text)});
}

} // namespace

class TextCaptureEndToEnd : public QObject
{
    Q_OBJECT

    PictureWindow m_desk;
    std::unique_ptr<RunningQuillora> m_app;

    // Shows `layout` on the desk, once the screen shows it.
    void show(const ScreenLayouts::Layout& layout)
    {
        QImage desk(m_desk.size(), QImage::Format_RGB32);
        desk.fill(Qt::white);
        {
            QPainter painter(&desk);
            painter.drawImage(kOrigin, layout.image);
        }
        m_desk.setPicture(desk);
        const QRect area(kOrigin, layout.image.size());
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::primaryScreen()
                                         ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                         .toImage()
                                         .convertToFormat(QImage::Format_RGB32)
                                     == layout.image.convertToFormat(QImage::Format_RGB32),
                                 15000);
    }

    // A text capture of `area` with the real pointer and keys, beside busy cores when asked:
    // the clipboard's text once it changed.
    QString captureText(const QRect& area, bool besideBusyCores)
    {
        RunningQuillora& app = *m_app;
        setClipboardText(QStringLiteral("before"));
        [&] { QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QStringLiteral("before"), 10000); }();
        const QString framesReady = QStringLiteral("Frames ready for capture");
        const QString grabbed = QStringLiteral("capture-session acquired");
        const qsizetype frames = app.count(framesReady), grabs = app.count(grabbed);
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(area.left()).arg(area.top())});
        if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+o")}) != 0)
            return {};
        if (!QTest::qWaitFor([&] { return app.count(framesReady) > frames && app.count(grabbed) > grabs; }, 30000)) {
            qWarning("The text capture's overlay did not take the pointer: %s", qPrintable(app.log.right(3000)));
            return {};
        }
        std::unique_ptr<BusyCores> busy;
        if (besideBusyCores)
            busy = std::make_unique<BusyCores>();
        QProcess::execute(QStringLiteral("xte"),
                          {QStringLiteral("mousedown 1"),
                           QStringLiteral("mousemove %1 %2").arg(area.center().x()).arg(area.center().y()),
                           QStringLiteral("mousemove %1 %2").arg(area.right() + 1).arg(area.bottom() + 1),
                           QStringLiteral("mouseup 1")});
        QString text;
        const bool copied = QTest::qWaitFor([&] {
            text = clipboardText();
            return !text.isEmpty() && text != QStringLiteral("before");
        }, 60000);
        return copied ? text : QString();
    }

private slots:
    void initTestCase()
    {
        writeFreshSettings({{QStringLiteral("ocr/openEditorAfterCopy"), false}});
        m_desk.setFlags(Qt::FramelessWindowHint);
        m_desk.setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_desk.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_desk, 30000));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLORA_CAPTURE_CURSOR_TRACE"), QStringLiteral("1"));
        m_app = std::make_unique<RunningQuillora>(QStringList{}, QStringLiteral("DEBUG"), environment);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->logged(QStringLiteral("Splash dismissed")), 30000);
    }

    void readsTheCaptureInTheOrderAPersonReads_data()
    {
        QTest::addColumn<ScreenLayouts::Layout>("layout");
        QTest::addColumn<bool>("besideBusyCores");
        QTest::addColumn<int>("margin");
        for (const ScreenLayouts::Layout& layout : ScreenLayouts::readingOrderLayouts())
            QTest::addRow("%s", qPrintable(layout.name)) << layout << false << 6;
        for (const ScreenLayouts::Layout& layout : ScreenLayouts::headingLayouts())
            QTest::addRow("%s", qPrintable(layout.name)) << layout << false << 6;
        QTest::addRow("key/value table beside busy cores") << ScreenLayouts::keyValueTable(300) << true << 6;
        // Selected edge to edge, as a user drags over part of a window: beginning or ending inside
        // a band along its edge, or a few pixels into the next line.
        for (const ScreenLayouts::Layout& layout : ScreenLayouts::bandLayouts())
            QTest::addRow("%s", qPrintable(layout.name)) << layout << false << 0;
        const ScreenLayouts::Layout clipped = ScreenLayouts::listingClippingTheNextLine(3, 14);
        QTest::addRow("%s", qPrintable(clipped.name)) << clipped << false << 0;
        for (const ScreenLayouts::Layout& layout : ScreenLayouts::proseColumnLayouts())
            QTest::addRow("%s", qPrintable(layout.name)) << layout << false << 0;
    }

    void readsTheCaptureInTheOrderAPersonReads()
    {
        QFETCH(ScreenLayouts::Layout, layout);
        QFETCH(bool, besideBusyCores);
        QFETCH(int, margin);
        show(layout);
        const QRect area = QRect(kOrigin, layout.image.size()).adjusted(-margin, -margin, margin, margin);
        const QString text = captureText(area, besideBusyCores);
        QVERIFY2(!text.isEmpty(), qPrintable(m_app->log.right(3000)));
        const double inOrder = ScreenLayouts::wordsInOrder(layout.lines, text);
        QVERIFY2(inOrder >= layout.share,
                 qPrintable(QStringLiteral("%1 of the words in order in: %2").arg(inOrder).arg(text)));
        QVERIFY2(text.split(QLatin1Char('\n')).size() == layout.lines.size(), qPrintable(text));
    }

    // A listing's window among other windows on the desktop, the whole screen or the window with
    // the desktop around it selected: every line of the listing comes back.
    void readsEveryLineOfAListingAmongOtherWindows_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("wholeScreen");
        QTest::addRow("the whole screen, its window active") << true << true;
        QTest::addRow("its window and the desktop around it, its window active") << true << false;
        QTest::addRow("the whole screen, its window inactive") << false << true;
    }

    void readsEveryLineOfAListingAmongOtherWindows()
    {
        QFETCH(bool, active);
        QFETCH(bool, wholeScreen);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const ScreenLayouts::Desktop desktop = ScreenLayouts::desktopWithListing(active, screen.size());
        m_desk.setPicture(desktop.screen);
        QTRY_VERIFY_WITH_TIMEOUT(
            QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32)
                == desktop.screen.convertToFormat(QImage::Format_RGB32),
            15000);
        const QRect area =
            wholeScreen ? screen.adjusted(0, 0, -1, -1) : desktop.listingWindow.adjusted(-60, -30, 60, 60);
        const QString text = captureText(area, false);
        QVERIFY2(!text.isEmpty(), qPrintable(m_app->log.right(3000)));
        const int read = ScreenLayouts::linesReadIn(desktop.listingLines, text);
        QVERIFY2(
            read == desktop.listingLines.size(),
            qPrintable(QStringLiteral("%1 of %2 lines in: %3").arg(read).arg(desktop.listingLines.size()).arg(text)));
    }

    void cleanupTestCase() { m_app.reset(); }
};

QTEST_MAIN(TextCaptureEndToEnd)
#include "text_capture_e2e_test.moc"
