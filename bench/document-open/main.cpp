// Opening a document in the real Quillora executable: the time from launch to the editor's
// first frame of the document, to the last renderer and drop shadow the canvas held back being
// drawn (it makes them a few a frame), the longest wait for the interface to answer a ping
// meanwhile (until the export image made ahead is made; from launch and from the first frame on),
// and the peak memory of the process once the export image the
// editor renders ahead of use is made, for a 1920x1080 capture with 10, 100 and 1,000 annotations
// of mixed types (rectangles, arrows, texts and pen strokes in turn) and 1,000 rectangles alone
// (rows of 40, 50 pixels apart, so that all lie on the capture), each beside the same capture
// without annotations in the same run, and how many drop shadows
// were left waiting for room in their memory budget, and what drawing costs each annotation at 10,
// 100 and 1,000 of them; and a 7680x4320 capture with ten large rectangles, whose drop shadows
// together ask about three times the shadows' memory. The first launch opens the file given as
// its argument. With --large-shadows only the large capture is opened.
#include "app/tests/RunningQuillora.h"
#include "bench/support/AppBenchEnvironment.h"
#include "bench/support/ProcessWatch.h"
#include "document/tests/HostileDocuments.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <optional>

namespace {

constexpr int kRuns = 3;

// Ten rectangles of 6000 x 3600 over a 7680 x 4320 capture, 150 pixels apart: each one's drop
// shadow is as large as a shadow is kept.
QByteArray largeRectangles()
{
    QCborArray elements;
    for (int i = 0; i < 10; ++i) {
        const double at = 100 + 150 * i;
        elements.append(HostileDocuments::bundleElement(
            QStringLiteral("r%1").arg(i), {{QStringLiteral("type"), QStringLiteral("rectangle")},
                                           {QStringLiteral("startPoint"), QCborArray{at, at / 2}},
                                           {QStringLiteral("endPoint"), QCborArray{at + 6000, at / 2 + 3600}}}));
    }
    return HostileDocuments::bundle(elements);
}

struct Figures
{
    double milliseconds = 0; // to the first frame
    double peakMiB = 0;
    double drawnMilliseconds = 0; // to the last renderer and drop shadow drawn
    int waitingShadows = 0;       // drop shadows left waiting for room in their memory budget
    double longestPingMs = 0;     // the longest wait for the interface to answer a ping
    double drawingPingMs = 0;     // the same from the first frame on (from the hand-over when handed)
};

// `handed`: the file is handed to an instance started without it once that is idle, as a file
// manager hands files over, so that the times and the second ping figure leave its start out.
// `awaitExport`: whether the editor makes an export image ahead of use (not for a capture past
// the size it does that for).
std::optional<Figures> openOnce(const QString& file, bool awaitDeferred, bool handed, bool awaitExport = true)
{
    QTemporaryDir root;
    QProcess app;
    app.setProcessEnvironment(appEnvironmentFor(root.path(), qEnvironmentVariable("DISPLAY")));
    app.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    const QString binary = benchBinary(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"));
    app.start(binary, handed ? QStringList() : QStringList{file});
    if (!app.waitForStarted())
        return std::nullopt;
    // No cap: the figure is the peak itself.
    ProcessWatch watch(app.processId(), std::numeric_limits<qint64>::max());
    QByteArray log;
    QProcess second;
    if (handed) {
        while (timer.elapsed() < 120000 && !log.contains("Event loop running")) {
            app.waitForReadyRead(5);
            log += app.readAll();
        }
        // What the start does once its loop runs (the windows made ahead, the capture overlay's
        // first frame) is over well within this.
        QThread::sleep(8);
        app.readAll();
        log.clear();
        timer.restart();
        watch.mark();
        second.setProcessEnvironment(app.processEnvironment());
        second.start(binary, {file});
    }
    while (timer.elapsed() < 120000 && !log.contains("Editor drew its first frame")) {
        app.waitForReadyRead(5);
        log += app.readAll();
    }
    if (!log.contains("Editor drew its first frame"))
        return std::nullopt;
    Figures figures{double(timer.elapsed()), 0, double(timer.elapsed())};
    if (!handed)
        watch.mark();
    // Renderers and drop shadows the canvas held back come over the next frames.
    while (awaitDeferred && timer.elapsed() < 120000
           && !log.contains("Every renderer and drop shadow held back is drawn")
           && !log.contains("Every renderer held back is drawn")) {
        app.waitForReadyRead(5);
        log += app.readAll();
    }
    figures.drawnMilliseconds = double(timer.elapsed());
    static const QRegularExpression waiting(QStringLiteral("(\\d+) drop shadows wait for room"));
    if (const QRegularExpressionMatch match = waiting.match(QString::fromUtf8(log)); match.hasMatch())
        figures.waitingShadows = match.captured(1).toInt();
    // Once all is drawn the editor renders the export image ahead of the first drag or share
    // (not while drop shadows wait for room), with annotations or without: the peak counts it, as
    // opening the document does.
    while (awaitExport && figures.waitingShadows == 0 && timer.elapsed() < 120000
           && !log.contains("Export image made ahead of use")) {
        app.waitForReadyRead(5);
        log += app.readAll();
    }
    figures.peakMiB = double(RunningQuillora::peakMemoryKiB(app.processId())) / 1024.0;
    figures.longestPingMs = double(watch.longestMs());
    figures.drawingPingMs = double(watch.longestSinceMarkMs());
    app.terminate();
    if (!app.waitForFinished(30000))
        app.kill();
    second.waitForFinished(10000);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(printOnlyCriticalMessages);
    QGuiApplication application(argc, argv);
    QTemporaryDir scratch;
    const QList<HostileDocuments::Entry> plain =
        HostileDocuments::plainDocumentEntries(scratch.filePath(QStringLiteral("plain.quillpack")), QSize(1920, 1080));
    if (plain.isEmpty()) {
        std::printf("the document could not be made\n");
        return 1;
    }
    // With --write FOLDER the documents are only written there, for a profiler to open.
    const QStringList arguments = application.arguments();
    const qsizetype writeAt = arguments.indexOf(QStringLiteral("--write"));
    const QString writeFolder = writeAt > 0 ? arguments.value(writeAt + 1) : QString();
    // With --only LABEL only the documents of that label ("1000 mixed") are opened, beside none.
    const qsizetype onlyAt = arguments.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt > 0 ? arguments.value(onlyAt + 1) : QString();
    // With --handed each document is handed to a running instance (see openOnce).
    const bool handed = arguments.contains(QStringLiteral("--handed"));
    std::printf("Open a 1920x1080 capture in the editor%s: %s to first frame, to every annotation and drop shadow "
                "drawn, peak memory, longest ping (median of %d)\n",
                handed ? " handed to a running instance" : "", handed ? "hand-over" : "launch", kRuns);
    std::printf("%-20s %12s %12s %12s %16s %16s %16s %16s %14s %16s\n", "annotations", "open ms", "drawn ms",
                "peak MiB", "ms over none", "drawn over none", "MiB over none", "shadows waiting", "longest ping",
                handed ? "since handed" : "after 1st frame");
    if (arguments.contains(QStringLiteral("--large-shadows"))) {
        const QString file = writeFolder.isEmpty()
                                 ? scratch.filePath(QStringLiteral("large-shadows.quillpack"))
                                 : QDir(writeFolder).filePath(QStringLiteral("large-shadows.quillpack"));
        QList<HostileDocuments::Entry> entries = HostileDocuments::plainDocumentEntries(
            scratch.filePath(QStringLiteral("plain-8k.quillpack")), QSize(7680, 4320));
        HostileDocuments::replaceEntry(entries, QStringLiteral("annotations.cbor"), largeRectangles());
        if (entries.isEmpty() || !HostileDocuments::writeEntries(file, entries)) {
            std::printf("the large capture could not be made\n");
            return 1;
        }
        if (!writeFolder.isEmpty())
            return 0;
        QList<double> drawnTimes;
        QList<double> peaks;
        QList<double> waiting;
        for (int run = 0; run < kRuns; ++run) {
            if (const auto figures = openOnce(file, true, false, false)) {
                drawnTimes.append(figures->drawnMilliseconds);
                peaks.append(figures->peakMiB);
                waiting.append(figures->waitingShadows);
            }
        }
        if (peaks.isEmpty()) {
            std::printf("the large capture did not open\n");
            return 1;
        }
        std::printf("7680x4320 capture, 10 rectangles of 6000 x 3600 with drop shadows: %.0f drawn, %.0f waiting for "
                    "room, %.0f ms to every annotation drawn, peak %.0f MiB   | reference: every shadow drawn, "
                    "within the 1 GiB the hostile documents keep to\n",
                    10 - ::median(waiting), ::median(waiting), ::median(drawnTimes), ::median(peaks));
        return 0;
    }
    Figures none;
    // What drawing costs each annotation of the mixed documents, by their number.
    QList<std::pair<int, double>> perAnnotation;
    struct Case
    {
        int count;
        bool mixed;
    };
    for (const Case c : {Case{0, true}, Case{10, true}, Case{100, true}, Case{1000, true}, Case{1000, false}}) {
        const int count = c.count;
        const QString label = count == 0 ? QStringLiteral("0")
                                         : QStringLiteral("%1 %2").arg(count).arg(
                                               c.mixed ? QStringLiteral("mixed") : QStringLiteral("rectangles"));
        if (count > 0 && !only.isEmpty() && label != only)
            continue;
        QList<HostileDocuments::Entry> entries = plain;
        HostileDocuments::replaceEntry(entries, QStringLiteral("annotations.cbor"),
                                       c.mixed ? HostileDocuments::mixedAnnotations(count)
                                               : HostileDocuments::rectangles(count));
        const QString name = QStringLiteral("annotations-%1%2.quillpack")
                                 .arg(count)
                                 .arg(c.mixed ? QStringLiteral("-mixed") : QStringLiteral("-rectangles"));
        const QString file = writeFolder.isEmpty() ? scratch.filePath(name) : QDir(writeFolder).filePath(name);
        if (!HostileDocuments::writeEntries(file, entries)) {
            std::printf("%-20s could not be written\n", qPrintable(label));
            continue;
        }
        if (!writeFolder.isEmpty())
            continue;
        QList<double> times;
        QList<double> drawnTimes;
        QList<double> peaks;
        QList<double> waiting;
        QList<double> pings;
        QList<double> drawingPings;
        for (int run = 0; run < kRuns; ++run) {
            if (const auto figures = openOnce(file, count > 0, handed)) {
                times.append(figures->milliseconds);
                drawnTimes.append(figures->drawnMilliseconds);
                peaks.append(figures->peakMiB);
                waiting.append(figures->waitingShadows);
                pings.append(figures->longestPingMs);
                drawingPings.append(figures->drawingPingMs);
            }
        }
        if (times.isEmpty()) {
            std::printf("%-20s did not open\n", qPrintable(label));
            continue;
        }
        const Figures median{::median(times), ::median(peaks), ::median(drawnTimes)};
        if (count == 0)
            none = median;
        std::printf("%-20s %12.0f %12.0f %12.0f %16.0f %16.0f %16.0f %16.0f %14.0f %16.0f\n", qPrintable(label),
                    median.milliseconds, median.drawnMilliseconds, median.peakMiB,
                    median.milliseconds - none.milliseconds, median.drawnMilliseconds - none.milliseconds,
                    median.peakMiB - none.peakMiB, ::median(waiting), ::median(pings), ::median(drawingPings));
        if (count > 0 && c.mixed)
            perAnnotation.append({count, (median.drawnMilliseconds - none.milliseconds) / count});
        if (count == 1000)
            std::printf(
                "1,000 annotations (%s) over none: +%.0f ms to every annotation drawn, +%.0f MiB, %.0f drop shadows "
                "left waiting for room   | reference: the same capture without annotations; goal <= +1500 ms, "
                "<= +150 MiB%s\n",
                c.mixed ? "arrows, texts, pen strokes and rectangles" : "rectangles alone",
                median.drawnMilliseconds - none.milliseconds, median.peakMiB - none.peakMiB, ::median(waiting),
                c.mixed ? "" : " (the goal is the mixed document's)");
        std::fflush(stdout);
    }
    // Drawing that costs each annotation the same whatever their number grows with the count
    // alone; a cost that grows with the count is work done again for every annotation already there.
    // Over none, and from one count to the next (which leaves out what any document costs).
    std::printf("per annotation, to every annotation drawn, over none:");
    for (const auto& [count, milliseconds] : std::as_const(perAnnotation))
        std::printf(" %d: %.1f ms", count, milliseconds);
    std::printf("; from the count before:");
    for (qsizetype i = 1; i < perAnnotation.size(); ++i) {
        const auto [from, fromEach] = perAnnotation.at(i - 1);
        const auto [to, toEach] = perAnnotation.at(i);
        std::printf(" %d to %d: %.1f ms", from, to, (toEach * to - fromEach * from) / (to - from));
    }
    std::printf("   | reference: the same at every count\n");
    return 0;
}
