// The Quillora executable's text capture on its own display: a region dragged with XTest over a
// window showing a table, a settings form, two columns of prose, a sidebar beside a message, a
// glossary, a web form, aligned monospace lines or a bold heading puts the text on the clipboard
// (read back by xclip, another client of the display) in the order a person reads it, a line for
// each row, also where the selection begins or ends inside a band along a window's edge or a few
// pixels into the next line; a listing's window among others is read whole, the whole screen
// selected or the window with the desktop around it, also as real windows over a desktop window,
// with and without a compositing manager; and a text capture recognised while other processes keep
// every core busy ends with its text rather than being stopped.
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
        QTRY_VERIFY_WITH_TIMEOUT(m_app->logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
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

    // The same with real windows the window manager frames, over a desktop window that fills the
    // screen behind them (as a file manager draws the desktop): a window of 33 monospace lines and
    // two windows of notes beside it, the whole screen selected.
    void readsEveryLineOfAListingWindowAmongOtherWindows_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addRow("its window active") << true;
        QTest::addRow("its window inactive") << false;
    }

    void readsEveryLineOfAListingWindowAmongOtherWindows()
    {
        QFETCH(bool, active);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const auto windowOf = [](const QStringList& lines, const QFont& type, int pitch) {
            const QFontMetrics metrics(type);
            int width = 0;
            for (const QString& line : lines)
                width = std::max(width, metrics.horizontalAdvance(line));
            QImage page = ScreenLayouts::canvas(QSize(width + 24, int(lines.size()) * pitch + 24), Qt::white);
            QPainter painter(&page);
            painter.setFont(type);
            painter.setPen(QColor(0x20, 0x21, 0x24));
            ScreenLayouts::drawLines(painter, lines, 12, 12 + metrics.ascent(), pitch);
            return page;
        };
        const QStringList listingLines = ScreenLayouts::listingLines(33);
        const QImage listingPage =
            windowOf(listingLines, ScreenLayouts::font(14, false, QStringLiteral("DejaVu Sans Mono")), 20);
        const QFont notesType = ScreenLayouts::font(15);
        const QImage notesPage =
            windowOf({QStringLiteral("Send the invoice to the printer"), QStringLiteral("Book the room for Thursday"),
                      QStringLiteral("Call the garage about the brakes")},
                     notesType, 28);
        const QImage todoPage = windowOf(
            {QStringLiteral("Water the plants on the balcony"), QStringLiteral("Return the library books"),
             QStringLiteral("Buy bread and milk on the way home"), QStringLiteral("Answer the letter from the bank")},
            notesType, 28);

        m_desk.hide();
        PictureWindow desktop;
        desktop.setFlags(Qt::FramelessWindowHint);
        desktop.setProperty("_q_xcb_wm_window_type", 0x000002); // the desktop's own window type
        desktop.setGeometry(screen);
        // The desktop's wallpaper, a gradient, with the labels of its icons.
        QImage background(screen.size(), QImage::Format_RGB32);
        {
            QPainter painter(&background);
            QLinearGradient wallpaper(0, 0, screen.width(), screen.height());
            wallpaper.setColorAt(0, QColor(0x2e, 0x34, 0x40));
            wallpaper.setColorAt(1, QColor(0x4c, 0x56, 0x6a));
            painter.fillRect(background.rect(), wallpaper);
            painter.setFont(ScreenLayouts::font(13));
            painter.setPen(Qt::white);
            const QStringList labels = {QStringLiteral("Home"), QStringLiteral("Trash"), QStringLiteral("Projects")};
            for (int i = 0; i < int(labels.size()); ++i)
                painter.drawText(QRect(screen.width() - 120, 40 + i * 90, 100, 20), Qt::AlignCenter, labels.at(i));
        }
        desktop.setPicture(background);
        desktop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop, 30000));
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(desktop.winId()), QStringLiteral("_NET_WM_WINDOW_TYPE")});
        QVERIFY(xprop.waitForFinished(10000));
        QVERIFY2(xprop.readAllStandardOutput().contains("_NET_WM_WINDOW_TYPE_DESKTOP"), "not a desktop window");

        struct Shown
        {
            const QImage& page;
            QPoint at;
            QString title;
        };
        const Shown shown[] = {
            {listingPage, QPoint(60, 80), QStringLiteral("listing.txt")},
            {notesPage, QPoint(60 + listingPage.width() + 16, 80), QStringLiteral("Notes")},
            {todoPage, QPoint(60 + listingPage.width() + 16, 80 + notesPage.height() + 40), QStringLiteral("To do")}};
        std::vector<std::unique_ptr<PictureWindow>> windows;
        for (const Shown& window : shown) {
            windows.push_back(std::make_unique<PictureWindow>());
            PictureWindow& picture = *windows.back();
            picture.setTitle(window.title);
            picture.setPicture(window.page);
            picture.setGeometry(QRect(window.at, window.page.size()));
            picture.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picture, 30000));
        }
        PictureWindow& focused = *windows.at(active ? 0 : 1);
        focused.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&focused, 30000));
        // Every window shows its page on the screen.
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const QRect area(windows.at(i)->mapToGlobal(QPoint(0, 0)), shown[i].page.size());
            QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::primaryScreen()
                                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                             .toImage()
                                             .convertToFormat(QImage::Format_RGB32)
                                         == shown[i].page.convertToFormat(QImage::Format_RGB32),
                                     15000);
        }

        const QString text = captureText(screen.adjusted(0, 0, -1, -1), false);
        QVERIFY2(!text.isEmpty(), qPrintable(m_app->log.right(3000)));
        const int read = ScreenLayouts::linesReadIn(listingLines, text);
        QVERIFY2(read == listingLines.size(),
                 qPrintable(QStringLiteral("%1 of %2 lines in: %3").arg(read).arg(listingLines.size()).arg(text)));
    }

    void cleanupTestCase() { m_app.reset(); }
};

QTEST_MAIN(TextCaptureEndToEnd)
#include "text_capture_e2e_test.moc"
