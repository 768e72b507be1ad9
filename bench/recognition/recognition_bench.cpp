// Recognition accuracy and time beside the system's own command-line tools on the same images,
// in the same run: text rendered by ImageMagick (several fonts and sizes, dark on light and
// light on dark, and on coloured, gradient, grey and dark backgrounds) and screen layouts (tables,
// forms, columns of prose, framed menus, dialogs, cards, selections that begin or end inside a
// band along a window's edge or take the top of the next line, a listing among other windows on a
// desktop) read by our pipeline and by the
// `tesseract` command, whose times are net of its start-up and model load, also beside a spinning
// process on every core; QR and bar codes made by qrencode and zint on desktop-like pictures read
// by our decoder and by `zbarimg`; a screen far larger than one recognition reads within its time
// bound, full of text, read whole and a piece at a time.

#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "recognition/BarcodeDecoder.h"
#include "recognition/OcrService.h"
#include "recognition/TextImagePreparation.h"
#include "recognition/tests/CodeImages.h"
#include "recognition/tests/ScreenLayouts.h"
#include "recognition/tests/TextImages.h"
#include "test-support/BusyCores.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

QString runTool(const QString& program, const QStringList& args, double* ms)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, args);
    process.waitForFinished(120000);
    *ms = double(timer.nsecsElapsed()) / 1e6;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The expected words not found, exactly, in `text`, and the words read that matched none: what
// a share below 100 % lost, and to what.
QString missedWords(const QStringList& expected, const QString& text)
{
    QStringList found = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts), missed;
    for (const QString& line : expected) {
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype at = found.indexOf(word);
            if (at < 0)
                missed.append(word);
            else
                found.removeAt(at);
        }
    }
    return QStringLiteral("missed %1; read instead %2")
        .arg(missed.join(QLatin1Char(' ')), found.join(QLatin1Char(' ')));
}

// One image read by our pipeline (warm), by the recogniser alone on the image as it is (no
// preparation, the reading that warms the engine) and by the command: the texts and the times.
struct Readings
{
    QString ours, unprepared, theirs;
    double oursMs = 0, commandMs = 0;
};

Readings readBoth(CrossPlatformManager& platform, const QString& path)
{
    Readings readings;
    const QImage image(path);
    readings.unprepared = OcrService::joinLinesSorted(platform.capture()->detectTextLines(image, true));
    QElapsedTimer timer;
    timer.start();
    int scale = 1, margin = 0;
    const QImage prepared = TextImagePreparation::prepare(image, &scale, &margin);
    readings.ours = OcrService::joinLinesSorted(platform.capture()->detectTextLines(prepared, true));
    readings.oursMs = double(timer.nsecsElapsed()) / 1e6;
    readings.theirs = runTool(QStringLiteral("tesseract"), {path, QStringLiteral("stdout")}, &readings.commandMs);
    return readings;
}

// The rows of one set of images and their means: words read by each side and the times, the
// command's net of its start-up.
struct WordTally
{
    double startupMs = 0;
    double ours = 0, unprepared = 0, tool = 0, oursMs = 0, toolMs = 0;
    int images = 0, behind = 0;

    double net(double ms) const { return qMax(0.0, ms - startupMs); }

    // Prints the image's row (marked where ours reads fewer words than the command, when
    // `markBehind`) and the words ours missed, and adds it to the sums.
    void add(const char* name, const QStringList& expected, const Readings& read, bool markBehind)
    {
        const double a = TextImages::wordShare(expected, read.ours), b = TextImages::wordShare(expected, read.theirs);
        const double u = TextImages::wordShare(expected, read.unprepared);
        std::printf("%-46s %9.1f%% %9.1f%% %9.1f%% %12.1f %12.1f%s\n", name, a * 100, u * 100, b * 100, read.oursMs,
                    net(read.commandMs), markBehind && a < b ? "  BEHIND" : "");
        if (a < 1.0)
            std::printf("    ours: %s\n", qPrintable(missedWords(expected, read.ours)));
        behind += a < b;
        ours += a;
        unprepared += u;
        tool += b;
        oursMs += read.oursMs;
        toolMs += net(read.commandMs);
        ++images;
    }

    void printMean() const
    {
        std::printf("%-46s %9.1f%% %9.1f%% %9.1f%% %12.1f %12.1f\n", "mean", ours / images * 100,
                    unprepared / images * 100, tool / images * 100, oursMs / images, toolMs / images);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    CrossPlatformManager platform;
    if (!platform.capture()->isTextDetectionAvailable()) {
        std::fprintf(stderr, "text recognition unavailable\n");
        return 1;
    }

    // The command's start-up and model load, measured on a blank image it finds nothing in: the
    // least of a few runs, taken off each of its times so that both sides count recognition.
    const QString blank = dir.filePath(QStringLiteral("blank.png"));
    {
        QImage white(64, 32, QImage::Format_RGB32);
        white.fill(Qt::white);
        white.save(blank);
    }
    double startupMs = 1e9;
    for (int run = 0; run < 5; ++run) {
        double ms = 0;
        runTool(QStringLiteral("tesseract"), {blank, QStringLiteral("stdout")}, &ms);
        startupMs = qMin(startupMs, ms);
    }

    const QStringList sentences = TextImages::sentences();
    std::printf("\nText: share of words recognised exactly, and ms per image\n");
    std::printf("%-46s %10s %10s %10s %12s %12s\n", "image", "ours", "unprepared", "tesseract", "ours ms",
                "tesseract ms");
    WordTally rendered{startupMs};
    for (const QString& font : TextImages::fonts()) {
        for (int size : {9, 11, 14, 20}) {
            for (bool dark : {false, true}) {
                const QString name = QStringLiteral("%1 %2pt %3")
                                         .arg(QFileInfo(font).baseName())
                                         .arg(size)
                                         .arg(dark ? QStringLiteral("light-on-dark") : QStringLiteral("dark-on-light"));
                const QString path = dir.filePath(QStringLiteral("t%1.png").arg(rendered.images));
                if (!TextImages::render(path, sentences, font, size, dark))
                    return 1;
                rendered.add(qPrintable(name), sentences, readBoth(platform, path), false);
            }
        }
    }
    rendered.printMean();

    // Screen-like crops on coloured, gradient, grey and dark backgrounds.
    std::printf("\nText on backgrounds that are not near white\n");
    std::printf("%-46s %10s %10s %10s %12s %12s\n", "image", "ours", "unprepared", "tesseract", "ours ms",
                "tesseract ms");
    WordTally scenes{startupMs};
    for (const TextImages::Scene& scene : TextImages::scenes()) {
        const QString path = dir.filePath(QStringLiteral("scene%1.png").arg(scenes.images));
        if (!TextImages::renderScene(path, scene))
            return 1;
        scenes.add(scene.name, TextImages::sceneLines(scene), readBoth(platform, path), true);
    }
    scenes.printMean();
    std::printf("images where ours reads fewer words than the command: %d of %d\n", scenes.behind, scenes.images);
    std::printf("(the tesseract command's times are net of its start-up and model load, %.1f ms, measured on a "
                "blank image)\n",
                startupMs);

    // Screen layouts: the words read, and the words read in the order a person reads them.
    std::printf("\nScreen layouts: share of words recognised exactly, and of words in reading order\n");
    std::printf("%-46s %10s %10s %10s %10s %10s %10s %12s\n", "image", "ours", "in order", "unprepared", "in order",
                "tesseract", "in order", "ours ms");
    QList<ScreenLayouts::Layout> layouts = ScreenLayouts::readingOrderLayouts();
    layouts.append(ScreenLayouts::framedLayouts());
    // Selected as a user drags: inside a band along a window's edge, into the next line, two
    // columns of prose edge to edge, a long table, a listing's window among others on a desktop.
    layouts.append(ScreenLayouts::bandLayouts());
    layouts.append(ScreenLayouts::listingClippingTheNextLine(3, 14));
    layouts.append(ScreenLayouts::proseColumnLayouts());
    layouts.append(ScreenLayouts::quantityTable(40));
    // Headings, large bold sans-serif ones among them.
    layouts.append(ScreenLayouts::headingLayouts());
    for (bool active : {true, false}) {
        const ScreenLayouts::Desktop desktop = ScreenLayouts::desktopWithListing(active);
        layouts.append({QStringLiteral("listing on a desktop, its window %1").arg(active ? "active" : "inactive"),
                        desktop.screen, desktop.listingLines});
    }
    double layoutOurs = 0, layoutOursInOrder = 0, layoutUnprepared = 0, layoutUnpreparedInOrder = 0, layoutTool = 0,
           layoutToolInOrder = 0;
    for (int i = 0; i < layouts.size(); ++i) {
        const ScreenLayouts::Layout& layout = layouts.at(i);
        const QString path = dir.filePath(QStringLiteral("layout%1.png").arg(i));
        if (!layout.image.save(path))
            return 1;
        const Readings read = readBoth(platform, path);
        const double ours = TextImages::wordShare(layout.lines, read.ours);
        const double oursInOrder = ScreenLayouts::wordsInOrder(layout.lines, read.ours);
        const double tool = TextImages::wordShare(layout.lines, read.theirs);
        const double toolInOrder = ScreenLayouts::wordsInOrder(layout.lines, read.theirs);
        const double unprepared = TextImages::wordShare(layout.lines, read.unprepared);
        const double unpreparedInOrder = ScreenLayouts::wordsInOrder(layout.lines, read.unprepared);
        std::printf("%-46s %9.1f%% %9.1f%% %9.1f%% %9.1f%% %9.1f%% %9.1f%% %12.1f\n", qPrintable(layout.name),
                    ours * 100, oursInOrder * 100, unprepared * 100, unpreparedInOrder * 100, tool * 100,
                    toolInOrder * 100, read.oursMs);
        if (ours < 1.0 || oursInOrder < 1.0)
            std::printf("    ours: %s\n    read: %s\n", qPrintable(missedWords(layout.lines, read.ours)),
                        qPrintable(QString(read.ours).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
        layoutOurs += ours;
        layoutOursInOrder += oursInOrder;
        layoutUnprepared += unprepared;
        layoutUnpreparedInOrder += unpreparedInOrder;
        layoutTool += tool;
        layoutToolInOrder += toolInOrder;
    }
    const double count = double(layouts.size());
    std::printf("%-46s %9.1f%% %9.1f%% %9.1f%% %9.1f%% %9.1f%% %9.1f%%\n", "mean", layoutOurs / count * 100,
                layoutOursInOrder / count * 100, layoutUnprepared / count * 100, layoutUnpreparedInOrder / count * 100,
                layoutTool / count * 100, layoutToolInOrder / count * 100);

    // One table read five times by ours while a spinning process holds every core, the median and
    // the longest time; and once by the command, which spins OpenMP workers of its own and may
    // not finish within a minute.
    {
        const ScreenLayouts::Layout table = ScreenLayouts::keyValueTable(160);
        const QString path = dir.filePath(QStringLiteral("busy-table.png"));
        if (!table.image.save(path))
            return 1;
        platform.capture()->detectTextLines(table.image, true);
        QList<double> oursMs;
        double inOrder = 1.0;
        double commandMs = 0;
        bool commandFinished = false;
        {
            BusyCores busy;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer timer;
                timer.start();
                int scale = 1, margin = 0;
                const QImage prepared = TextImagePreparation::prepare(table.image, &scale, &margin);
                const QString text = OcrService::joinLinesSorted(platform.capture()->detectTextLines(prepared, true));
                oursMs.append(double(timer.nsecsElapsed()) / 1e6);
                inOrder = qMin(inOrder, ScreenLayouts::wordsInOrder(table.lines, text));
            }
            QElapsedTimer timer;
            timer.start();
            QProcess command;
            command.start(QStringLiteral("tesseract"), {path, QStringLiteral("stdout")});
            commandFinished = command.waitForFinished(60000);
            commandMs = qMax(0.0, double(timer.nsecsElapsed()) / 1e6 - startupMs);
            if (!commandFinished) {
                command.kill();
                command.waitForFinished();
            }
        }
        std::sort(oursMs.begin(), oursMs.end());
        std::printf("\nA %dx%d table beside a spinning process on each of %d cores: ms\n", table.image.width(),
                    table.image.height(), QThread::idealThreadCount());
        std::printf("%-46s median %9.1f, longest %9.1f of 5 (words in order, worst run: %.1f%%)\n", "ours",
                    oursMs.at(2), oursMs.last(), inOrder * 100);
        std::printf("%-46s %s %.1f, once\n", "tesseract command (net of its start-up)",
                    commandFinished ? "" : "stopped unfinished after", commandMs);
    }

    // A screen far larger than one recognition reads within its time bound, full of text: one
    // band of it across the whole width read in one recognition, as a text capture read the whole
    // screen before (the whole screen takes the recogniser's page layout, which its time bound
    // does not stop, more than a quarter of an hour), and the whole screen as the service reads
    // it, a piece at a time.
    {
        const ScreenLayouts::Layout screen = ScreenLayouts::textScreen(QSize(7680, 4320));
        std::printf("\nA %dx%d screen full of text (%lld lines)\n", screen.image.width(), screen.image.height(),
                    qint64(screen.lines.size()));
        QElapsedTimer timer;
        timer.start();
        int scale = 1, margin = 0;
        bool stopped = false;
        const QImage band = screen.image.copy(0, 0, screen.image.width(), screen.image.height() / 8);
        const QImage prepared = TextImagePreparation::prepare(band, &scale, &margin);
        const QList<TextLineRegion> bandLines = platform.capture()->detectTextLines(prepared, true, &stopped);
        std::printf("%-46s %s after %.1f s, %lld lines\n", "its top eighth, one recognition",
                    stopped ? "stopped at its bound" : "ended", double(timer.nsecsElapsed()) / 1e9,
                    qint64(bandLines.size()));
        OcrService service(&platform, nullptr);
        QString outcome;
        QEventLoop loop;
        QObject::connect(&service, &OcrService::ocrCompleted, &loop, [&] {
            outcome = QStringLiteral("ended");
            loop.quit();
        });
        QObject::connect(&service, &OcrService::ocrFailed, &loop, [&](const QString& reason) {
            outcome = reason;
            loop.quit();
        });
        timer.restart();
        service.performOcr(screen.image);
        loop.exec();
        const QString pieces = outcome == QStringLiteral("ended") ? QGuiApplication::clipboard()->text() : QString();
        std::printf("%-46s %s after %.1f s, words in order %.1f%%\n", "the service, a piece at a time",
                    qPrintable(outcome), double(timer.nsecsElapsed()) / 1e9,
                    ScreenLayouts::wordsInOrder(screen.lines, pieces) * 100);
    }

    std::printf("\nCodes: decoded with the right text (and, for ours, format and box), ms per image\n");
    std::printf("%-40s %8s %8s %10s %10s\n", "image", "ours", "zbarimg", "ours ms", "zbarimg ms");
    int total = 0, oursRight = 0, toolRight = 0;
    double codeMs = 0, zbarMs = 0;
    for (const CodeImages::Code& code : CodeImages::standardCodes()) {
        const QImage symbol = CodeImages::encode(code, dir.path(), QStringLiteral("c%1").arg(total));
        for (int scale : CodeImages::scalesFor(code)) {
            for (bool dark : {false, true}) {
                QImage screen = CodeImages::screenshot(QSize(1600, 1000), dark);
                const QRect placed = CodeImages::place(screen, symbol, scale, QPoint(260, 260));
                const QString path = dir.filePath(QStringLiteral("s%1.png").arg(total));
                screen.save(path);
                QElapsedTimer timer;
                timer.start();
                const QList<BarcodeResult> results = BarcodeDecoder::decode(screen);
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                const bool ours = !results.isEmpty() && results.first().text == code.text
                                  && results.first().format == code.format
                                  && QRectF(placed).adjusted(-2, -2, 2, 2).contains(results.first().boundingRect);
                double cliMs = 0;
                const QString out =
                    runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), path}, &cliMs);
                const bool theirs = out.split(QLatin1Char('\n')).contains(code.text);
                std::printf(
                    "%-40s %8s %8s %10.1f %10.1f\n",
                    qPrintable(QStringLiteral("%1 x%2 %3").arg(code.format).arg(scale).arg(dark ? "dark" : "light")),
                    ours ? "ok" : "MISS", theirs ? "ok" : "MISS", ms, cliMs);
                oursRight += ours;
                toolRight += theirs;
                codeMs += ms;
                zbarMs += cliMs;
                ++total;
            }
        }
    }
    std::printf("%-40s %5d/%-2d %5d/%-2d %10.1f %10.1f\n", "total / mean ms", oursRight, total, toolRight, total,
                codeMs / total, zbarMs / total);
    std::printf("(zbarimg's time includes starting the process and reading the PNG)\n");
    return 0;
}
