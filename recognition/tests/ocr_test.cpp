// The text recognition service on text rendered by ImageMagick, light on dark and dark on
// light, and on screen-like pictures (tables, forms, columns of prose, framed menus, dialogs and
// cards, selections that begin or end inside a band along a window's edge or take the top of the
// next line, a listing among other windows on a desktop), through the platform's recogniser;
// reading order, recognition on a machine whose every core is busy, refusals, the clipboard and
// the recognised-text file.

#include "recognition/OcrService.h"
#include "recognition/TextImagePreparation.h"
#include "recognition/tests/ScreenLayouts.h"
#include "recognition/tests/TextImages.h"
#include "test-support/BusyCores.h"

#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Points the process's output and error streams at a file while it lives, and back after.
class CaughtStreams
{
public:
    explicit CaughtStreams(const QString& path)
    {
        fflush(stdout);
        fflush(stderr);
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            m_saved.append(::dup(stream));
            ::dup2(file, stream);
        }
        ::close(file);
    }
    ~CaughtStreams()
    {
        fflush(stdout);
        fflush(stderr);
        const int streams[] = {STDOUT_FILENO, STDERR_FILENO};
        for (int i = 0; i < 2; ++i) {
            ::dup2(m_saved.at(i), streams[i]);
            ::close(m_saved.at(i));
        }
    }
    CaughtStreams(const CaughtStreams&) = delete;
    CaughtStreams& operator=(const CaughtStreams&) = delete;

private:
    QList<int> m_saved;
};

} // namespace

class TestOcrService : public QObject
{
    Q_OBJECT

private:
    static TextLineRegion line(const QString& text, double x, double y, double h = 20, int block = 0)
    {
        TextLineRegion r;
        r.boundingRect = QRectF(x, y, 100, h);
        r.text = text;
        r.block = block;
        return r;
    }

    // Aligned text in a monospace font of 9 pixels a letter, as the recogniser gives it: a word or
    // a piece of a line, a line of its own, its box as tight as its ink.
    static TextLineRegion word(const QString& text, double x, double y, int block)
    {
        TextLineRegion r = line(text, x, y, 16, block);
        r.boundingRect.setWidth(9.0 * double(text.size()) - 3);
        return r;
    }

    // The settings that steer what is done with the text beside copying it; undone when the
    // returned guard goes.
    auto useOptions(bool removeLineBreaks, bool openEditorAfterCopy, const QString& textEditorPath)
    {
        m_settings->setOcrRemoveLineBreaks(removeLineBreaks);
        m_settings->setOcrOpenEditorAfterCopy(openEditorAfterCopy);
        m_settings->setOcrTextEditorPath(textEditorPath);
        return qScopeGuard([this] {
            m_settings->setOcrRemoveLineBreaks(false);
            m_settings->setOcrOpenEditorAfterCopy(false);
            m_settings->setOcrTextEditorPath(QString());
        });
    }

    // Runs one request to its end; the text on the clipboard afterwards.
    QString recognise(OcrService& service, const QImage& image, const QString& label = QString())
    {
        QSignalSpy busy(&service, &OcrService::busyChanged);
        service.performOcr(image, label);
        if (service.isBusy())
            busy.wait(60000);
        while (service.isBusy())
            QTest::qWait(20);
        return QGuiApplication::clipboard()->text();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The platform is made without a display here: only its text recogniser is used.
        const QuilloraTest::AllowedWarnings noDisplay{"Screen capture unavailable: No X11 display"};
        m_platform = std::make_unique<CrossPlatformManager>();
        QVERIFY2(m_platform->capture()->isTextDetectionAvailable(), "Tesseract's English data is missing");
        m_settings = SettingsManager::instance();
        m_settings->setOcrOpenEditorAfterCopy(false);
    }

    void recognisesRenderedText_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("lightOnDark");
        QTest::addColumn<double>("share");
        for (const QString& font : TextImages::fonts()) {
            for (int size : {11, 14, 20}) {
                for (bool dark : {false, true})
                    QTest::addRow("%s %dpt %s", qPrintable(QFileInfo(font).baseName()), size,
                                  dark ? "light-on-dark" : "dark-on-light")
                        << font << size << dark << 0.9;
            }
        }
        // Small monospace text word for word: enlarged more than its lines need, its "l" reads as "L".
        QTest::addRow("DejaVuSansMono 11pt every word") << TextImages::fonts().at(3) << 11 << false << 1.0;
    }

    void recognisesRenderedText()
    {
        QFETCH(QString, font);
        QFETCH(int, size);
        QFETCH(bool, lightOnDark);
        QFETCH(double, share);
        const QString path =
            m_dir.filePath(QStringLiteral("%1-%2-%3.png").arg(QFileInfo(font).baseName()).arg(size).arg(lightOnDark));
        QVERIFY(TextImages::render(path, TextImages::sentences(), font, size, lightOnDark));
        OcrService service(m_platform.get(), m_settings);
        QSignalSpy completed(&service, &OcrService::ocrCompleted);
        const QString text = recognise(service, QImage(path));
        QCOMPARE(completed.size(), 1);
        const double read = TextImages::wordShare(TextImages::sentences(), text);
        QVERIFY2(read >= share, qPrintable(QStringLiteral("%1 of the words in: %2").arg(read).arg(text)));
        // Lines come in reading order.
        QVERIFY(text.indexOf(QStringLiteral("fox")) < text.indexOf(QStringLiteral("Friday")));
        QVERIFY(text.indexOf(QStringLiteral("Friday")) < text.indexOf(QStringLiteral("hotkeys")));
    }

    void joinsInReadingOrder_data()
    {
        QTest::addColumn<QList<TextLineRegion>>("lines");
        QTest::addColumn<QString>("joined");
        // Lines of one row are one line of the text: a tab between cells a wide gap apart.
        QTest::newRow("row left to right, then below")
            << QList<TextLineRegion>{line("A", 300, 100), line("B", 10, 108), line("C", 10, 140)} << "B\tA\nC";
        QTest::newRow("rows top to bottom whatever x")
            << QList<TextLineRegion>{line("low", 0, 200), line("high", 500, 0)} << "high\nlow";
        QTest::newRow("blank lines dropped")
            << QList<TextLineRegion>{line(" one ", 0, 0), line(" \t ", 0, 40), line("two", 0, 80)} << "one\ntwo";
        QTest::newRow("nothing") << QList<TextLineRegion>{} << "";
        // Two short blocks whose lines share rows are read across, however few the rows.
        QTest::newRow("short blocks on shared rows are read across")
            << QList<TextLineRegion>{line("Inbox", 0, 0, 20, 0), line("Drafts", 0, 40, 20, 0),
                                     line("Hello Ann,", 200, 2, 20, 1), line("see you at noon", 200, 42, 20, 1)}
            << "Inbox\tHello Ann,\nDrafts\tsee you at noon";
        QTest::newRow("rows within a block")
            << QList<TextLineRegion>{line("second", 0, 40, 20, 1), line("first", 0, 0, 20, 1),
                                     line("menu", 300, 0, 20, 0)}
            << "first\tmenu\nsecond";
        // Aligned words, each of which the recogniser takes for a line in a block of its own.
        QTest::newRow("words taken for lines are one line a row")
            << QList<TextLineRegion>{word("Line", 0, 0, 0),  word("0002", 45, 0, 1),  word("the", 90, 0, 2),
                                     word("Line", 0, 24, 0), word("0003", 45, 24, 1), word("the", 90, 24, 2),
                                     word("dog", 135, 0, 3), word("dog", 135, 24, 3)}
            << "Line 0002 the dog\nLine 0003 the dog";
        // One label and one value a row, each in a block of its own, rows far apart.
        QTest::newRow("a form of one-row blocks is read across")
            << QList<TextLineRegion>{line("First name", 0, 0, 15, 0), line("Last name", 0, 46, 15, 1),
                                     line("Alice", 200, 0, 15, 2), line("Smith", 200, 46, 15, 3)}
            << "First name\tAlice\nLast name\tSmith";
        // Terms beside descriptions that fill their column like prose: each term begins a row.
        QTest::newRow("a glossary beside prose-like sentences is read across")
            << QList<TextLineRegion>{line("Region", 0, 0, 20, 0),
                                     line("Window", 0, 32, 20, 0),
                                     line("Screen", 0, 64, 20, 0),
                                     line("Drag over the part you want", 200, 1, 20, 1),
                                     line("Click the window to capture", 200, 33, 20, 1),
                                     line("Capture the whole display", 200, 65, 20, 1)}
            << "Region\tDrag over the part you want\nWindow\tClick the window to capture\nScreen\tCapture the "
               "whole display";
        // A label column and a value column in blocks of their own are read row by row.
        QTest::newRow("a table's columns are read across")
            << QList<TextLineRegion>{line("Name", 0, 0, 20, 0),
                                     line("Email", 0, 40, 20, 0),
                                     line("City", 0, 80, 20, 0),
                                     line("Ann Lee", 200, 1, 20, 1),
                                     line("ann@example.com", 200, 41, 20, 1),
                                     line("Oslo", 200, 81, 20, 1)}
            << "Name\tAnn Lee\nEmail\tann@example.com\nCity\tOslo";
        // The recogniser puts a column's last row, or a whole table's, in blocks of their own.
        QTest::newRow("a table split into blocks is read across")
            << QList<TextLineRegion>{line("Name", 0, 0, 20, 0),
                                     line("Email", 0, 40, 20, 0),
                                     line("City", 0, 80, 20, 1),
                                     line("Ann Lee", 200, 0, 20, 2),
                                     line("ann@example.com", 200, 40, 20, 2),
                                     line("Oslo", 200, 80, 20, 3),
                                     line("Total", 0, 160, 20, 4)}
            << "Name\tAnn Lee\nEmail\tann@example.com\nCity\tOslo\nTotal";
        // Columns of running text, lines filling their width, on the same rows: column after column.
        // `blocks` are those of each column's first lines and of its last line.
        const auto proseColumns = [](const QList<int>& blocks) {
            return QList<TextLineRegion>{line("the harbour opens at six", 0, 0, 20, blocks.at(0)),
                                         line("and the first boats leave", 0, 30, 20, blocks.at(0)),
                                         line("soon after.", 0, 60, 20, blocks.at(1)),
                                         line("in winter the ferry runs", 200, 0, 20, blocks.at(2)),
                                         line("twice a day when it", 200, 30, 20, blocks.at(2)),
                                         line("can.", 200, 60, 20, blocks.at(3))};
        };
        const QString columnAfterColumn = QStringLiteral(
            "the harbour opens at six\nand the first boats leave\nsoon after.\nin winter the ferry runs\ntwice a day "
            "when it\ncan.");
        QTest::newRow("columns of prose are read one after the other")
            << proseColumns({0, 0, 1, 1}) << columnAfterColumn;
        // The recogniser cut every line where letters stand in columns down the listing, inside
        // "jumps": its pieces are a letter's gap apart, its words a letter's width and more.
        QTest::newRow("pieces of one word are joined without a space")
            << QList<TextLineRegion>{word("Line 0002 the quick brown fox j", 0, 0, 0),
                                     word("umps over the lazy dog 14", 9 * 31 + 1, 0, 0),
                                     word("Line 0003 the quick brown fox j", 0, 24, 0),
                                     word("umps over the lazy dog 21", 9 * 31 + 1, 24, 0)}
            << "Line 0002 the quick brown fox jumps over the lazy dog 14\nLine 0003 the quick brown fox jumps over the "
               "lazy dog 21";
        // The recogniser sets a column's short last line apart, each in a block of its own on the
        // same row as the other's: each ends the prose above it.
        QTest::newRow("a column's last line alone ends its prose") << proseColumns({0, 1, 2, 3}) << columnAfterColumn;
        // Two windows side by side, whose lines meet a row now and then at pitches of their own:
        // each window is read whole.
        QTest::newRow("windows side by side at pitches of their own are read whole")
            << QList<TextLineRegion>{word("Line", 0, 0, 0),
                                     word("0001", 45, 0, 1),
                                     word("Line", 0, 20, 0),
                                     word("0002", 45, 20, 1),
                                     word("Line", 0, 40, 0),
                                     word("0003", 45, 40, 1),
                                     word("Line", 0, 60, 0),
                                     word("0004", 45, 60, 1),
                                     line("Notes", 400, 1, 16, 2),
                                     line("Send the invoice", 400, 39, 16, 2),
                                     line("Book the room", 400, 77, 16, 2)}
            << "Line 0001\nLine 0002\nLine 0003\nLine 0004\nNotes\nSend the invoice\nBook the room";
        // The sidebar's items at a leading of their own, between the message's lines.
        QTest::newRow("a sidebar beside a message is read whole")
            << QList<TextLineRegion>{line("Inbox", 0, 0, 20, 0),
                                     line("Sent", 0, 36, 20, 1),
                                     line("Drafts", 0, 72, 20, 2),
                                     line("Archive", 0, 108, 20, 3),
                                     line("thank you for the photos", 200, 0, 20, 4),
                                     line("of the garden and the", 200, 25, 20, 4),
                                     line("new bench. See you soon", 200, 50, 20, 4),
                                     line("on Thursday.", 200, 75, 20, 4)}
            << "Inbox\nSent\nDrafts\nArchive\nthank you for the photos\nof the garden and the\nnew bench. See you "
               "soon\non Thursday.";
    }

    // Screen pictures read whole and in the order a person reads them, a line of the text for
    // each row: a table, form, glossary or list of shortcuts row by row, whatever its sections
    // and the recogniser's blocks, words aligned in columns line by line, columns of prose one
    // after the other; a frame or border along the crop's edge, a button row and a default
    // button filled with the accent colour are read too.
    void readsScreenLayoutsInReadingOrder_data()
    {
        QTest::addColumn<ScreenLayouts::Layout>("layout");
        QTest::addColumn<double>("share");
        for (const ScreenLayouts::Layout& layout : ScreenLayouts::readingOrderLayouts())
            QTest::addRow("%s", qPrintable(layout.name)) << layout << layout.share;
        // Bold and large headings whole, serif and sans, at 1x and as a 2x screen shows them:
        // their thick strokes around a counter are no filled control, unlike the default button
        // beside them, whose light label on the accent colour is read too.
        for (const ScreenLayouts::Layout& layout : ScreenLayouts::headingLayouts())
            QTest::addRow("%s", qPrintable(layout.name)) << layout << 1.0;
        // A selection that takes in the desktop around a window: its first column is read too.
        for (const ScreenLayouts::Layout& layout :
             {ScreenLayouts::shortcutList(), ScreenLayouts::quantityTable(), ScreenLayouts::alignedMonospace()})
            QTest::addRow("%s", qPrintable(ScreenLayouts::onDesktop(layout).name))
                << ScreenLayouts::onDesktop(layout) << layout.share;
        QTest::addRow("dialog with a button row, desktop around it")
            << ScreenLayouts::dialogWithButtons(false, 14) << 1.0;
        // The menu's small grey shortcuts: "Ctrl+Y" and "Ctrl+A" are read with a letter wrong.
        QTest::addRow("menu in a one-pixel frame") << ScreenLayouts::framedMenu() << 0.8;
        // Every word, the default button's "Save" on the accent colour included.
        QTest::addRow("dialog with a button row") << ScreenLayouts::dialogWithButtons() << 1.0;
        QTest::addRow("dialog with a button row on a footer") << ScreenLayouts::dialogWithButtons(true) << 1.0;
        QTest::addRow("card in a rounded border") << ScreenLayouts::borderedCard() << 0.95;
        // A selection that begins or ends inside a band along a window's edge, light or dark: the
        // band's text is read with the rest.
        for (const ScreenLayouts::Layout& layout : ScreenLayouts::bandLayouts())
            QTest::addRow("%s", qPrintable(layout.name)) << layout << layout.share;
        // The tops of the next line's letters along the bottom edge are no line of the text.
        for (const ScreenLayouts::Layout& layout :
             {ScreenLayouts::listingClippingTheNextLine(3, 12), ScreenLayouts::listingClippingTheNextLine(3, 14),
              ScreenLayouts::listingClippingTheNextLine(3, 16, QStringLiteral("Liberation Mono"))})
            QTest::addRow("%s", qPrintable(layout.name)) << layout << layout.share;
        // Two columns of prose one after the other, however the recogniser splits their rows.
        for (const ScreenLayouts::Layout& layout : ScreenLayouts::proseColumnLayouts())
            QTest::addRow("%s", qPrintable(layout.name)) << layout << layout.share;
        // More one-digit cells than the recogniser's page layout keeps: each is read.
        QTest::addRow("table with forty one-digit quantities") << ScreenLayouts::quantityTable(40) << 0.98;
    }

    void readsScreenLayoutsInReadingOrder()
    {
        QFETCH(ScreenLayouts::Layout, layout);
        QFETCH(double, share);
        OcrService service(m_platform.get(), m_settings);
        QSignalSpy completed(&service, &OcrService::ocrCompleted);
        const QString text = recognise(service, layout.image);
        QCOMPARE(completed.size(), 1);
        const double inOrder = ScreenLayouts::wordsInOrder(layout.lines, text);
        QVERIFY2(inOrder >= share,
                 qPrintable(QStringLiteral("%1 of the words in order in: %2").arg(inOrder).arg(text)));
        // Each row of the picture is one line of the text.
        QVERIFY2(text.split(QLatin1Char('\n')).size() == layout.lines.size(), qPrintable(text));
    }

    // A listing in a window among others on a desktop, selected whole or with the desktop and the
    // other windows around it: every line of it that the selection holds is read, each a line of
    // the text or a cell of one, whether its window is the active one or not.
    void readsEveryLineOfAListingAmongOtherWindows_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("selection");
        enum Selection { WholeScreen, TopHalf, LeftHalf, WindowAndDesktop };
        const auto row = [](const char* name, bool active, Selection selection) {
            QTest::addRow("%s, its window %s", name, active ? "active" : "inactive") << active << int(selection);
        };
        row("the whole screen", true, WholeScreen);
        row("the top half", true, TopHalf);
        row("the left half", true, LeftHalf);
        row("its window and the desktop around it", true, WindowAndDesktop);
        row("the whole screen", false, WholeScreen);
        row("the top half", false, TopHalf);
    }

    void readsEveryLineOfAListingAmongOtherWindows()
    {
        QFETCH(bool, active);
        QFETCH(int, selection);
        const ScreenLayouts::Desktop desktop = ScreenLayouts::desktopWithListing(active);
        const QRect screen = desktop.screen.rect();
        const QRect area = QList<QRect>{screen, QRect(0, 0, screen.width(), screen.height() / 2),
                                        QRect(0, 0, screen.width() / 2, screen.height()),
                                        desktop.listingWindow.adjusted(-60, -30, 60, 60)}
                               .at(selection);
        OcrService service(m_platform.get(), m_settings);
        QSignalSpy completed(&service, &OcrService::ocrCompleted);
        const QString text = recognise(service, desktop.screen.copy(area));
        QCOMPARE(completed.size(), 1);
        QStringList heldLines;
        for (int i = 0; i < desktop.listingLines.size(); ++i) {
            if (area.contains(desktop.listingLineRects.at(i)))
                heldLines.append(desktop.listingLines.at(i));
        }
        const int held = int(heldLines.size());
        const int read = ScreenLayouts::linesReadIn(heldLines, text);
        QVERIFY(held >= 15);
        QVERIFY2(read == held, qPrintable(QStringLiteral("%1 of %2 lines in: %3").arg(read).arg(held).arg(text)));
    }

    // A screen far larger than a recognition can read within its time bound, full of text: read
    // a piece at a time, every line of it comes back, window after window, in the order a person
    // reads them. On a busy machine a piece that runs past the bound is read again in halves.
    void readsAScreenFullOfTextInPieces()
    {
        const QuilloraTest::AllowedWarnings slowPieces{"Recognition of a \\d+x\\d+ image stopped after",
                                                       "took too long; reading them in halves"};
        const ScreenLayouts::Layout screen = ScreenLayouts::textScreen(QSize(7680, 4320));
        OcrService service(m_platform.get(), m_settings);
        QSignalSpy completed(&service, &OcrService::ocrCompleted);
        const QString text = recognise(service, screen.image);
        QCOMPARE(completed.size(), 1);
        // The recogniser misreads a letter of a few of the lines' names ("W1", "L002").
        const double inOrder = ScreenLayouts::wordsInOrder(screen.lines, text);
        QVERIFY2(inOrder >= 0.9,
                 qPrintable(QStringLiteral("%1 of the words in order in: %2").arg(inOrder).arg(text.left(2000))));
    }

    // With every core busy, a recognition still ends with its text well within its time limit
    // (a stopped one warns, which fails the test): the recogniser's parallel loops run on the
    // calling thread alone rather than wait for cores other processes hold.
    void recognitionBesideBusyCoresEndsWithItsText()
    {
        const ScreenLayouts::Layout table = ScreenLayouts::keyValueTable(160);
        OcrService service(m_platform.get(), m_settings);
        QSignalSpy completed(&service, &OcrService::ocrCompleted);
        QString text;
        {
            BusyCores busy;
            QCOMPARE(busy.running(), QThread::idealThreadCount());
            text = recognise(service, table.image);
        }
        QCOMPARE(completed.size(), 1);
        QVERIFY2(ScreenLayouts::wordsInOrder(table.lines, text) >= 0.95, qPrintable(text));
    }

    // Text on banners, gradients, disabled labels, dark themes and status bars is read whole:
    // the recogniser sees the background's own tone around the crop, not a white frame.
    void readsTextOnBackgroundsNotNearWhite_data()
    {
        QTest::addColumn<int>("scene");
        for (int i = 0; i < TextImages::scenes().size(); ++i)
            QTest::addRow("%s", TextImages::scenes().at(i).name) << i;
    }

    void readsTextOnBackgroundsNotNearWhite()
    {
        QFETCH(int, scene);
        const TextImages::Scene& shown = TextImages::scenes().at(scene);
        const QString path = m_dir.filePath(QStringLiteral("scene-%1.png").arg(scene));
        QVERIFY(TextImages::renderScene(path, shown));
        const QImage image(path);
        int scale = 0, margin = 0;
        const QImage prepared = TextImagePreparation::prepare(image, &scale, &margin);
        QVERIFY(margin > 0);
        // The margin is in the tone of the prepared image's own border.
        const int corner = qGray(prepared.pixel(0, 0));
        const int edge = qGray(prepared.pixel(margin, margin));
        QVERIFY2(qAbs(corner - edge) <= 48, qPrintable(QStringLiteral("margin %1, border %2").arg(corner).arg(edge)));

        OcrService service(m_platform.get(), m_settings);
        QSignalSpy completed(&service, &OcrService::ocrCompleted);
        const QString text = recognise(service, image);
        QCOMPARE(completed.size(), 1);
        const double read = TextImages::wordShare(TextImages::sceneLines(shown), text);
        QVERIFY2(read >= 0.9, qPrintable(QStringLiteral("%1 of the words in: %2").arg(read).arg(text)));
    }

    void joinsInReadingOrder()
    {
        QFETCH(QList<TextLineRegion>, lines);
        QFETCH(QString, joined);
        QCOMPARE(OcrService::joinLinesSorted(lines), joined);
    }

    void refusals()
    {
        OcrService none(nullptr, nullptr);
        QVERIFY(!none.isAvailable());
        QSignalSpy noneFailed(&none, &OcrService::ocrFailed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OCR unavailable on this system"));
        none.performOcr(QImage(), QStringLiteral("x"));
        QCOMPARE(noneFailed.first().at(0).toString(), QStringLiteral("OCR is not available on this system."));

        OcrService service(m_platform.get(), m_settings);
        QSignalSpy failed(&service, &OcrService::ocrFailed);
        QSignalSpy events(&service, &OcrService::ocrAnalyticsEvent);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OCR called with empty or undersized image"));
        service.performOcr(QImage(1, 40, QImage::Format_RGB32), QStringLiteral("mine"));
        QCOMPARE(failed.last().at(0).toString(), QStringLiteral("Nothing to read — the selected region is empty."));
        QCOMPARE(failed.last().at(1).toString(), QStringLiteral("mine"));
        QCOMPARE(events.last().at(1).toMap().value("reason").toString(), QStringLiteral("empty_image"));
        QCOMPARE(events.last().at(1).toMap().value("ocr_source").toString(), QStringLiteral("full_image"));

        service.performOcrOnFrameRegion(nullptr, 0, QRect(0, 0, 10, 10), QStringLiteral("editor_artboard"));
        QCOMPARE(events.last().at(1).toMap().value("reason").toString(), QStringLiteral("null_model"));
        QCOMPARE(events.last().at(1).toMap().value("ocr_source").toString(), QStringLiteral("region"));
        QVERIFY(!service.isBusy());

        // A second request while one runs is refused with its own label.
        QImage white(400, 100, QImage::Format_RGB32);
        white.fill(Qt::white);
        QSignalSpy completedOrFailed(&service, &OcrService::ocrFailed);
        service.performOcr(white, QStringLiteral("first"));
        QVERIFY(service.isBusy());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OCR already in progress"));
        service.performOcr(white, QStringLiteral("second"));
        QCOMPARE(failed.last().at(1).toString(), QStringLiteral("second"));
        QCOMPARE(events.last().at(1).toMap().value("reason").toString(), QStringLiteral("busy"));
        QVERIFY(service.isBusy());
        QVERIFY(failed.wait(60000));
        QCOMPARE(failed.last().at(1).toString(), QStringLiteral("first"));
        QCOMPARE(failed.last().at(0).toString(), QStringLiteral("No text detected in the selected region."));
        QCOMPARE(events.last().at(1).toMap().value("reason").toString(), QStringLiteral("no_text"));
    }

    void emptyResultKeepsTheClipboard()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
        OcrService service(m_platform.get(), m_settings);
        QImage blank(300, 80, QImage::Format_RGB32);
        blank.fill(QColor(40, 40, 40));
        QCOMPARE(recognise(service, blank, OcrService::TrayCaptureLabel), QStringLiteral("the user's own text"));
    }

    void removesLineBreaksAndWritesPrivateFile()
    {
        // The chosen editor is a script that records the file it was given, after talking on
        // its output and error streams as editors and the desktop's opener do.
        const QString record = m_dir.filePath(QStringLiteral("opened.txt"));
        const QString editor = m_dir.filePath(QStringLiteral("editor.sh"));
        QFile script(editor);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho 'hello-from-the-editor'\necho 'opener-found-nothing' >&2\n"
                                    "printf '%s' \"$1\" > '%1'\n")
                         .arg(record)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        const QString path = m_dir.filePath(QStringLiteral("two.png"));
        QVERIFY(TextImages::render(path, {QStringLiteral("First line here"), QStringLiteral("Second line there")},
                                   TextImages::fonts().first(), 20, false));
        // Names of the coming minutes planted in the shared temporary folder as links to another
        // file: the text file takes the name's place, never writing through the link.
        const QString victim = m_dir.filePath(QStringLiteral("victim.txt"));
        {
            QFile planted(victim);
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.write("untouched");
        }
        QStringList planted;
        const QDateTime start = QDateTime::currentDateTime();
        for (int s = 0; s < 180; ++s) {
            const QString name = QDir(QDir::tempPath())
                                     .filePath(QStringLiteral("quillora-ocr-%1.txt")
                                                   .arg(start.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"))));
            if (QFile::link(victim, name))
                planted << name;
        }
        QVERIFY(!planted.isEmpty());
        const auto unplant = qScopeGuard([&planted] {
            for (const QString& name : std::as_const(planted))
                QFile::remove(name);
        });

        OcrService service(m_platform.get(), m_settings);
        const auto restore = useOptions(true, true, editor);
        QSignalSpy completed(&service, &OcrService::ocrCompleted);
        QSignalSpy events(&service, &OcrService::ocrAnalyticsEvent);
        // What the editor prints is not the program's output: the streams the program writes
        // its log to are caught in a file while the editor runs.
        const QString streams = m_dir.filePath(QStringLiteral("streams.txt"));
        std::optional<CaughtStreams> caught;
        caught.emplace(streams);
        const QString text = recognise(service, QImage(path), QStringLiteral("editor_artboard"));

        QCOMPARE(text, QStringLiteral("First line here Second line there"));
        QCOMPARE(completed.first().at(0).toInt(), 1);
        QCOMPARE(completed.first().at(1).toInt(), text.size());
        QCOMPARE(events.last().at(1).toMap().value("editor_launched").toString(), QStringLiteral("true"));
        // The script's redirection makes the file before it writes the name into it.
        QString written;
        QVERIFY(QTest::qWaitFor([&] {
            QFile opened(record);
            written = opened.open(QIODevice::ReadOnly) ? QString::fromUtf8(opened.readAll()) : QString();
            return QFileInfo(written).isFile();
        }, 10000));
        caught.reset();
        QFile streamsFile(streams);
        QVERIFY(streamsFile.open(QIODevice::ReadOnly));
        const QByteArray printed = streamsFile.readAll();
        QVERIFY2(!printed.contains("hello-from-the-editor") && !printed.contains("opener-found-nothing"),
                 printed.constData());
        QVERIFY(QFileInfo(written).fileName().startsWith(QStringLiteral("quillora-ocr-")));
        QVERIFY(!QFileInfo(written).isSymLink());
        QFile untouched(victim);
        QVERIFY(untouched.open(QIODevice::ReadOnly));
        QCOMPARE(untouched.readAll(), QByteArray("untouched"));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), text);
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        file.remove();
    }

    // A text capture whose text no editor can show (the desktop has no application for text, or
    // one but no opener to start it) says that the text is on the clipboard; the text stays there.
    void withoutATextEditorTheTextIsLeftOnTheClipboard_data()
    {
        QTest::addColumn<bool>("openerInstalled");
        QTest::newRow("no application for text") << true;
        QTest::newRow("an application for text, no opener") << false;
    }

    void withoutATextEditorTheTextIsLeftOnTheClipboard()
    {
        QFETCH(bool, openerInstalled);
        const QString path = m_dir.filePath(QStringLiteral("shown.png"));
        QVERIFY(
            TextImages::render(path, {QStringLiteral("Nothing shows this")}, TextImages::fonts().first(), 20, false));
        // A desktop without applications: empty data and configuration folders, no browser, and
        // without the opener, a search path that finds none.
        const QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QList<std::pair<QByteArray, QByteArray>> saved;
        const auto set = [&saved](const char* name, const QByteArray& value) {
            saved.append({name, qgetenv(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            set(name, QFile::encodeName(empty.path()));
        for (const char* name : {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "DISPLAY"})
            set(name, QByteArray());
        if (!openerInstalled) {
            set("PATH", QFile::encodeName(empty.path()));
            QVERIFY(QDir(empty.path()).mkpath(QStringLiteral("applications")));
            QFile entry(empty.filePath(QStringLiteral("applications/notes.desktop")));
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write("[Desktop Entry]\nType=Application\nName=Notes\nExec=notes %f\nMimeType=text/plain;\n");
        }
        const auto restore = qScopeGuard([&saved] {
            for (const auto& [name, value] : std::as_const(saved)) {
                if (value.isNull())
                    qunsetenv(name.constData());
                else
                    qputenv(name.constData(), value);
            }
        });
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("\\[OcrService\\] Failed to launch text editor; text is in clipboard$"));

        OcrService service(m_platform.get(), m_settings);
        const auto restoreOptions = useOptions(false, true, QString());
        QSignalSpy left(&service, &OcrService::textLeftOnClipboard);
        QSignalSpy events(&service, &OcrService::ocrAnalyticsEvent);
        QCOMPARE(recognise(service, QImage(path), OcrService::TrayCaptureLabel), QStringLiteral("Nothing shows this"));
        QTRY_COMPARE_WITH_TIMEOUT(left.count(), 1, 30000);
        QCOMPARE(left.first().at(0).toString(), OcrService::TrayCaptureLabel);
        QCOMPARE(events.last().at(1).toMap().value("editor_launched").toString(), QStringLiteral("false"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Nothing shows this"));
    }

    void sweepsOldFilesOnly()
    {
        const QDir temp(QDir::tempPath());
        const QString old =
            temp.filePath(QStringLiteral("quillora-ocr-old-%1.txt").arg(QCoreApplication::applicationPid()));
        const QString fresh =
            temp.filePath(QStringLiteral("quillora-ocr-new-%1.txt").arg(QCoreApplication::applicationPid()));
        for (const QString& p : {old, fresh}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile oldFile(old);
        QVERIFY(oldFile.open(QIODevice::ReadWrite));
        QVERIFY(oldFile.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        oldFile.close();
        OcrService::sweepStaleOcrTempFiles();
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(fresh));
        QFile::remove(fresh);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CrossPlatformManager> m_platform;
    SettingsManager* m_settings = nullptr;
};

QTEST_MAIN(TestOcrService)
#include "ocr_test.moc"
