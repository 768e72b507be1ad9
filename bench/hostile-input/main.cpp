// The hostile set handed to one running Quillora, as a file manager hands files over: each
// file is given to a second launch, which passes it to the running instance through the
// single-instance socket. For each file it prints the time to the answer (the editor's first
// frame of it, or the error shown), the time until the process is idle again, the peak memory
// while it was handled (VmHWM, reset before each file to what the process holds then: a refused
// file leaves the document before it open) and the longest wait for the interface to answer a
// window manager's ping meanwhile; first the same for the start with documents whose thumbnails
// are bombs in the save folder, beside a start with an empty one. Then the pastes: annotations
// another program offers on the clipboard under the editor's own type (hostile_clipboard_owner,
// a real owner of the X selection), each pasted with Ctrl+V into a plain document open in the
// editor of a fresh instance: the time to the paste's answer (its annotations added, or its
// refusal), to idle, the peak memory while it was handled and the longest wait for a ping. Then
// starts with a code history that no read finishes (a link to /dev/zero, a 1 GiB file, a FIFO)
// and a paste while another program holds the clipboard and never answers (1, 4 and 8 image
// types listed), each with the time SIGTERM takes to end the program. Then documents of a
// thousand spotlights or redactions, over the capture and far past it, each opened in an editor
// of its own and closed with Ctrl+W, with the same figures for the open and for the close.
//
//   hostile_input_bench [--cap-mib N] [--only TEXT] [--write FOLDER] [--binary PATH]
//
// --cap-mib (default 6144) kills the application when its memory passes N MiB, so that a build
// without the bounds can be measured on a shared machine: its figure then reads "> N". --only
// runs the files and pastes whose tag contains TEXT (or one of the texts it separates with |);
// --write only writes the set into FOLDER; --binary measures another build's executable.
#include "app/tests/RunningQuillora.h"
#include "bench/support/AppBenchEnvironment.h"
#include "bench/support/ProcessWatch.h"
#include "document/tests/HostileDocuments.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kBinary = QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora");
// What --only names: a case runs when its tag contains one of these (every case without any).
QStringList kOnly;

bool selected(const QString& tag)
{
    return kOnly.isEmpty()
           || std::any_of(kOnly.cbegin(), kOnly.cend(), [&tag](const QString& text) { return tag.contains(text); });
}
constexpr qint64 kAnswerTimeoutMs = 120000;
constexpr qint64 kSettleTimeoutMs = 60000;
// A thousand rows of long strokes drawn a slice a frame on a software rasteriser.
constexpr qint64 kDrawnTimeoutMs = 600000;

struct App
{
    QProcess process;
    QByteArray log;

    bool waitFor(const QList<QByteArray>& texts, qsizetype from, qint64 timeoutMs, const ProcessWatch* watch = nullptr)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs && process.state() == QProcess::Running && !(watch && watch->capped())) {
            for (const QByteArray& text : texts) {
                if (log.indexOf(text, from) >= 0)
                    return true;
            }
            process.waitForReadyRead(10);
            log += process.readAll();
        }
        return false;
    }

    // Until the process has used less than a twentieth of a processor for a second.
    void waitUntilIdle(qint64 timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
        qint64 last = cpuTicks(process.processId());
        while (timer.elapsed() < timeoutMs && process.state() == QProcess::Running) {
            QElapsedTimer second;
            second.start();
            while (second.elapsed() < 1000 && process.state() == QProcess::Running) {
                process.waitForReadyRead(int(1000 - second.elapsed()));
                log += process.readAll();
            }
            const qint64 now = cpuTicks(process.processId());
            if (now >= 0 && now - last <= ticksPerSecond / 20)
                return;
            last = now;
        }
    }
};

struct Figures
{
    QString answer;
    qint64 answerMs = -1;
    qint64 idleMs = -1;
    qint64 peakKiB = -1;
    qint64 longestPingMs = -1;
};

void print(const QString& tag, const Figures& f, qint64 capKiB)
{
    // A process that crashed is known to have reached its last peak seen, at least.
    const QString peak = f.peakKiB < 0                          ? QStringLiteral("> %1").arg(capKiB / 1024)
                         : f.answer == QLatin1String("crashed") ? QStringLiteral(">= %1").arg(f.peakKiB / 1024)
                                                                : QString::number(f.peakKiB / 1024);
    std::printf("%-44s %-10s %10s %10s %10s %12s\n", qPrintable(tag), qPrintable(f.answer),
                f.answerMs < 0 ? "-" : qPrintable(QString::number(f.answerMs)),
                f.idleMs < 0 ? "-" : qPrintable(QString::number(f.idleMs)), qPrintable(peak),
                f.longestPingMs < 0 ? "-" : qPrintable(QString::number(f.longestPingMs)));
    std::fflush(stdout);
}

bool start(App& app, const QProcessEnvironment& env, const QStringList& arguments = {})
{
    app.log.clear();
    app.process.setProcessEnvironment(env);
    app.process.setProcessChannelMode(QProcess::MergedChannels);
    app.process.start(kBinary, arguments);
    return app.process.waitForStarted(10000) && app.waitFor({"Event loop running"}, 0, 60000);
}

void stop(App& app)
{
    if (app.process.state() == QProcess::NotRunning)
        return;
    app.process.terminate();
    if (!app.process.waitForFinished(60000)) {
        app.process.kill();
        app.process.waitForFinished(5000);
    }
}

// The peak memory of a watched process: what it holds at its highest while it runs, the last
// peak seen once it has ended, or -1 for one killed at the cap.
qint64 peakKiB(const App& app, const ProcessWatch& watch)
{
    if (watch.capped())
        return -1;
    return app.process.state() == QProcess::Running ? processStatusKiB(app.process.processId(), "VmHWM")
                                                    : watch.lastPeakKiB();
}

// Sends SIGTERM: the time until the process ended and how (its exit code, or "not ended").
QString terminateAndTime(App& app)
{
    QElapsedTimer quitting;
    quitting.start();
    app.process.terminate();
    const bool ended = app.process.waitForFinished(60000);
    const QString figure = ended ? QStringLiteral("%1 ms, exit %2").arg(quitting.elapsed()).arg(app.process.exitCode())
                                 : QStringLiteral("not ended in 60 s");
    stop(app);
    return figure;
}

// A start-up of a fresh instance over the save folder as it is, answered when the event loop
// runs (within `answerTimeoutMs`); "refused" where the log then holds `refusedLine`. With `quit`,
// the program is then ended by SIGTERM and the time that took goes there.
Figures startUp(const QProcessEnvironment& env, qint64 capKiB, qint64 answerTimeoutMs = kAnswerTimeoutMs,
                const QByteArray& refusedLine = {}, QString* quit = nullptr)
{
    App app;
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    app.process.setProcessEnvironment(env);
    app.process.setProcessChannelMode(QProcess::MergedChannels);
    app.process.start(kBinary, {});
    if (!app.process.waitForStarted(10000))
        return figures;
    {
        ProcessWatch watch(app.process.processId(), capKiB);
        if (app.waitFor({"Event loop running"}, 0, answerTimeoutMs, &watch)) {
            figures.answer = !refusedLine.isEmpty() && app.log.contains(refusedLine) ? QStringLiteral("refused")
                                                                                     : QStringLiteral("started");
            figures.answerMs = timer.elapsed();
            app.waitUntilIdle(kSettleTimeoutMs);
            figures.idleMs = timer.elapsed();
        } else if (app.process.state() == QProcess::Running) {
            figures.answer = QStringLiteral("no answer");
        }
        figures.longestPingMs = watch.longestMs();
        figures.peakKiB = peakKiB(app, watch);
        if (watch.capped())
            figures.answer = QStringLiteral("killed");
    }
    if (quit)
        *quit = terminateAndTime(app);
    stop(app);
    return figures;
}

// What the running instance does about what `act` starts: the time to the first of `answers`
// in its output, then to idle, its peak memory meanwhile (reset first) and the longest wait for
// a ping; `answered` names the answer from the output after `from`.
Figures measured(App& app, qint64 capKiB, const QList<QByteArray>& answers, const std::function<void()>& act,
                 const std::function<QString(qsizetype from)>& answered)
{
    Figures figures;
    const qint64 pid = app.process.processId();
    resetPeakMemory(pid);
    const qsizetype from = app.log.size();
    QElapsedTimer timer;
    timer.start();
    ProcessWatch watch(pid, capKiB);
    act();
    if (app.waitFor(answers, from, kAnswerTimeoutMs, &watch)) {
        figures.answerMs = timer.elapsed();
        figures.answer = answered(from);
        app.waitUntilIdle(kSettleTimeoutMs);
        figures.idleMs = timer.elapsed();
    } else {
        figures.answer = watch.capped()                             ? QStringLiteral("killed")
                         : app.process.state() == QProcess::Running ? QStringLiteral("no answer")
                                                                    : QStringLiteral("crashed");
    }
    // A process killed at the cap is gone before the next case.
    if (watch.capped())
        app.process.waitForFinished(10000);
    figures.longestPingMs = watch.longestMs();
    figures.peakKiB = peakKiB(app, watch);
    return figures;
}

Figures handOver(App& app, const QString& path, HostileDocuments::HostileFile::Answer expected, qint64 capKiB)
{
    QProcess second;
    const Figures figures =
        measured(app, capKiB,
                 {"Editor drew its first frame", "[DocumentManager] Failed to load ", "Couldn't open capture"}, [&] {
        second.setProcessEnvironment(app.process.processEnvironment());
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(kBinary, {path});
    }, [&app, expected](qsizetype from) {
        const bool refused = app.log.indexOf("Editor drew its first frame", from) < 0;
        QString answer = refused ? QStringLiteral("refused") : QStringLiteral("opened");
        if (refused != (expected == HostileDocuments::HostileFile::Refused))
            answer += QLatin1Char('!');
        return answer;
    });
    second.waitForFinished(10000);
    return figures;
}

// --- A code history no read finishes, and a clipboard owner that never answers ------------

// A start with the code history in the data folder made one of the ways no read finishes: the
// time to the event loop, the peak, the interface's longest wait, and SIGTERM's time to exit.
void codeHistoryCases(const QString& display, qint64 capKiB)
{
    const QList<std::pair<QString, QString>> cases{{QStringLiteral("code history, a link to /dev/zero"), "zero"},
                                                   {QStringLiteral("code history, a 1 GiB file"), "large"},
                                                   {QStringLiteral("code history, a FIFO"), "fifo"}};
    for (const auto& [tag, kind] : cases) {
        if (!selected(tag))
            continue;
        QTemporaryDir root;
        const QProcessEnvironment env = appEnvironmentFor(root.path(), display);
        const QString folder = root.filePath(QStringLiteral("data/bramblecove/quillora"));
        QDir().mkpath(folder);
        const QString history = folder + QStringLiteral("/code_history.json");
        if (kind == QLatin1String("zero")) {
            QFile::link(QStringLiteral("/dev/zero"), history);
        } else if (kind == QLatin1String("large")) {
            QFile file(history);
            if (file.open(QIODevice::WriteOnly))
                file.resize(qint64(1) << 30);
        } else {
            ::mkfifo(QFile::encodeName(history).constData(), 0600);
        }
        QString quit;
        print(tag, startUp(env, capKiB, 40000, "it was kept as", &quit), capKiB);
        std::printf("%-44s SIGTERM to exit: %s\n", "", qPrintable(quit));
        std::fflush(stdout);
    }
}

// A picture opened in the editor (a capture not saved yet) and Ctrl+V while another program
// holds the clipboard, lists `types` image types and never delivers them: the interface's
// longest wait while the paste is asked (until it is given up, at most 90 s), then, in a second
// run, SIGTERM 5 s into the paste: the time to exit and whether the unsaved picture was kept.
void hungClipboardCases(const QString& display, qint64 capKiB)
{
    const QString owner = QStringLiteral(QUILLORA_BINARY_DIR "/platform/tests/hung_clipboard_owner");
    const QStringList allTypes{QStringLiteral("image/png"),  QStringLiteral("image/jpeg"),
                               QStringLiteral("image/bmp"),  QStringLiteral("image/gif"),
                               QStringLiteral("image/tiff"), QStringLiteral("image/webp"),
                               QStringLiteral("image/avif"), QStringLiteral("image/x-icon")};
    for (const int count : {1, 4, 8}) {
        const QString tag = QStringLiteral("paste, hung clipboard owner, %1 types").arg(count);
        if (!selected(tag))
            continue;
        for (const bool terminate : {false, true}) {
            QTemporaryDir root;
            const QProcessEnvironment env = appEnvironmentFor(root.path(), display);
            const QString picture = root.filePath(QStringLiteral("Breakwater.png"));
            QImage image(800, 500, QImage::Format_RGB32);
            image.fill(QColor(40, 110, 160));
            image.save(picture);
            App app;
            if (!start(app, env, {picture}) || !app.waitFor({"Editor drew its first frame"}, 0, 60000)) {
                std::printf("%-44s Quillora did not open the picture\n", qPrintable(tag));
                stop(app);
                continue;
            }
            app.waitUntilIdle(kSettleTimeoutMs);
            QProcess holder;
            holder.setProcessEnvironment(env);
            holder.start(owner, allTypes.mid(0, count));
            if (!holder.waitForReadyRead(10000)) {
                std::printf("%-44s the clipboard owner did not start\n", qPrintable(tag));
                stop(app);
                continue;
            }
            const QString editor = XDesktop::waitForVisibleWindow(QStringLiteral("^Breakwater$"), 20000);
            XDesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
            Figures figures;
            QElapsedTimer timer;
            timer.start();
            const qsizetype from = app.log.size();
            {
                ProcessWatch watch(app.process.processId(), capKiB);
                XDesktop::xdotool(
                    {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+v")});
                if (terminate) {
                    app.waitFor({"no such line"}, from, 5000, &watch);
                    const QString quit = terminateAndTime(app);
                    const bool kept = !QDir(root.filePath(QStringLiteral("saves")))
                                           .entryList({QStringLiteral("*.quillpack")}, QDir::Files)
                                           .isEmpty();
                    std::printf("%-44s SIGTERM 5 s into the paste: %s, the unsaved picture %s\n", "", qPrintable(quit),
                                kept ? "kept" : "LOST");
                    std::fflush(stdout);
                } else {
                    // Given up with a word (or, by a build that waits, pasted nothing at last).
                    const bool answered = app.waitFor(
                        {"Nothing pasted", "No image in clipboard", "Clipboard does not contain a valid image"}, from,
                        90000, &watch);
                    figures.answer = answered ? QStringLiteral("given up") : QStringLiteral("no answer");
                    figures.answerMs = answered ? timer.elapsed() : -1;
                    // The ping sent while the interface was held is answered once it runs again.
                    app.waitUntilIdle(kSettleTimeoutMs);
                    figures.idleMs = timer.elapsed();
                    figures.longestPingMs = watch.longestMs();
                    figures.peakKiB = processStatusKiB(app.process.processId(), "VmHWM");
                }
            }
            holder.kill();
            holder.waitForFinished(5000);
            if (!terminate) {
                print(tag, figures, capKiB);
                stop(app);
            }
        }
    }
}

// What a paste answers: its annotations added, or its refusal (the clipboard's read given up, or
// nothing on it to paste, included).
const QList<QByteArray> kPasteAnswers{"Successfully pasted",
                                      "Nothing pasted",
                                      "Nothing to paste",
                                      "Refused ",
                                      "Refusing clipboard annotations",
                                      "No valid annotations to paste",
                                      "Invalid clipboard data format",
                                      "No annotations in clipboard data"};

// The editor's window of a running instance: the process's window that shows, the largest.
QString editorWindow(qint64 pid)
{
    QString largest;
    qint64 largestArea = -1;
    for (const QString& window : XDesktop::xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                          QStringLiteral("--pid"), QString::number(pid)})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRect frame = XDesktop::windowGeometry(window);
        if (qint64(frame.width()) * frame.height() > largestArea) {
            largestArea = qint64(frame.width()) * frame.height();
            largest = window;
        }
    }
    return largest;
}

// What follows a paste in the same instance: nothing, or a save the figures of which it prints.
using AfterPaste = std::function<void(App& app, const QString& window)>;

// One paste into the editor of a fresh instance, which opens `document` first; `after` then acts
// on the instance while it runs.
Figures paste(const QProcessEnvironment& env, const QString& document, const QString& offered, qint64 capKiB,
              const AfterPaste& after = {})
{
    Figures figures;
    App app;
    if (!start(app, env))
        return figures;
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(kBinary, {document});
    if (!app.waitFor({"Editor drew its first frame"}, 0, kAnswerTimeoutMs)) {
        figures.answer = QStringLiteral("no editor");
        stop(app);
        return figures;
    }
    second.waitForFinished(10000);
    app.waitUntilIdle(kSettleTimeoutMs);
    QProcess owner;
    owner.setProcessEnvironment(env);
    owner.start(QStringLiteral(QUILLORA_CLIPBOARD_OWNER), {offered});
    if (!owner.waitForReadyRead(30000) || !owner.readAllStandardOutput().contains("owning")) {
        figures.answer = QStringLiteral("no owner");
        stop(app);
        return figures;
    }
    const QString window = editorWindow(app.process.processId());
    figures = measured(app, capKiB, kPasteAnswers, [&] {
        xdotool(env, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                      QStringLiteral("ctrl+v")});
    }, [&app](qsizetype from) {
        return app.log.indexOf("Successfully pasted", from) >= 0 ? QStringLiteral("pasted") : QStringLiteral("refused");
    });
    if (after && app.process.state() == QProcess::Running)
        after(app, window);
    owner.terminate();
    owner.waitForFinished(5000);
    stop(app);
    return figures;
}

// Whether the document file changed from `before` (its bytes when the paste began).
QString fileAfter(const QString& document, const QByteArray& before)
{
    QFile file(document);
    const QByteArray now = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return now == before ? QStringLiteral("the file as it was (the edit LOST)") : QStringLiteral("the file written");
}

// Ctrl+S in the editor after the paste: the time to the save's answer, to idle, the peak memory
// from the press (reset there, against the paste's own, which drew the document) and the
// longest wait for a ping.
AfterPaste saveWithCtrlS(const QString& tag, qint64 capKiB)
{
    return [tag, capKiB](App& app, const QString& window) {
        // The editor makes the pasted rows' renderers a slice a frame, each frame drawing all it
        // made so far: the key goes once they are all drawn, so that what it measures is the
        // save's own, not the paste's drawing still going on.
        const QByteArray drawn = "Every renderer and drop shadow held back is drawn";
        const qsizetype pasted = app.log.lastIndexOf("Successfully pasted");
        if (!app.waitFor({drawn}, std::max<qsizetype>(pasted, 0), kDrawnTimeoutMs))
            std::printf("%s: the paste was still being drawn after %lld ms\n", qPrintable(tag),
                        static_cast<long long>(kDrawnTimeoutMs));
        app.waitUntilIdle(kSettleTimeoutMs);
        const Figures figures = measured(app, capKiB, {"Document saved successfully", "Failed to save"}, [&] {
            xdotool(app.process.processEnvironment(),
                    {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                     QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+s")});
        }, [&app](qsizetype from) {
            return app.log.indexOf("Document saved successfully", from) >= 0 ? QStringLiteral("saved")
                                                                             : QStringLiteral("failed");
        });
        print(tag + QStringLiteral(", then Ctrl+S"), figures, capKiB);
    };
}

// SIGTERM right after the paste (the editor minimised first, with `minimise`): the time to exit,
// the longest wait for a ping meanwhile, the peak memory from the signal, and whether the file
// was written.
AfterPaste terminateAfterPaste(const QString& tag, const QString& document, const QByteArray& before, qint64 capKiB,
                               bool minimise)
{
    return [=](App& app, const QString& window) {
        if (minimise)
            xdotool(app.process.processEnvironment(),
                    {QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
        resetPeakMemory(app.process.processId());
        QString quit;
        qint64 longest = 0;
        QString peak;
        {
            ProcessWatch watch(app.process.processId(), capKiB);
            quit = terminateAndTime(app);
            longest = watch.longestMs();
            peak = watch.capped() ? QStringLiteral("> %1").arg(capKiB / 1024)
                                  : QString::number(watch.lastPeakKiB() / 1024);
        }
        std::printf("%-44s %s: %s, peak %s MiB, longest ping %lld ms, %s\n", qPrintable(tag),
                    minimise ? "minimised, SIGTERM" : "then SIGTERM", qPrintable(quit), qPrintable(peak),
                    static_cast<long long>(longest), qPrintable(fileAfter(document, before)));
        std::fflush(stdout);
    };
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The pasted set, each case on an instance of its own with a fresh copy of the plain document.
void measurePastes(const QString& display, const QByteArray& plainDocument, qint64 capKiB)
{
    for (const HostileDocuments::PastedAnnotations& pasted : HostileDocuments::pastedAnnotations()) {
        if (!selected(pasted.tag))
            continue;
        QTemporaryDir root;
        const QString document = root.filePath(QStringLiteral("pasted into.quillpack"));
        const QString offered = root.filePath(QStringLiteral("offered.cbor"));
        if (!writeWhole(document, plainDocument) || !writeWhole(offered, pasted.bytes)) {
            std::printf("%s could not be written\n", qPrintable(pasted.tag));
            continue;
        }
        Figures figures = paste(appEnvironmentFor(root.path(), display), document, offered, capKiB);
        if (figures.answer == QLatin1String(pasted.pasted ? "refused" : "pasted"))
            figures.answer += QLatin1Char('!');
        print(pasted.tag, figures, capKiB);
        // The thousand pasted ones saved: by Ctrl+S, and by the quit on SIGTERM.
        if (!pasted.pasted || !pasted.tag.contains(QLatin1String("1,000")))
            continue;
        // The quit that ended that instance saved the paste over the document: the next instance
        // opens it plain again, or its paste is refused as one past the document's limit and
        // Ctrl+S finds nothing to save.
        if (!writeWhole(document, plainDocument))
            continue;
        {
            // The editor's shortcuts answer in its active window, which a window manager makes.
            const QProcessEnvironment env = appEnvironmentFor(root.path(), display);
            QProcess windowManager;
            startDesktopProgram(windowManager, env, QStringLiteral("openbox"), {});
            paste(env, document, offered, capKiB, saveWithCtrlS(pasted.tag, capKiB));
            stopDesktopProgram(windowManager);
        }
        // The save wrote over the document: the next instance opens it plain again.
        if (!writeWhole(document, plainDocument))
            continue;
        paste(appEnvironmentFor(root.path(), display), document, offered, capKiB,
              terminateAfterPaste(pasted.tag, document, plainDocument, capKiB, false));
    }
}

// An edit (one pasted rectangle) in an editor then minimised, and SIGTERM: a window manager
// minimises it, as a user does.
void measureMinimisedQuit(const QString& display, const QByteArray& plainDocument, qint64 capKiB)
{
    const QString tag = QStringLiteral("minimised editor, one pasted rectangle");
    if (!selected(tag))
        return;
    QTemporaryDir root;
    const QString document = root.filePath(QStringLiteral("pasted into.quillpack"));
    const QString offered = root.filePath(QStringLiteral("offered.cbor"));
    if (!writeWhole(document, plainDocument)
        || !writeWhole(offered, HostileDocuments::clipboardOf(HostileDocuments::rectangles(1)))) {
        std::printf("%s could not be written\n", qPrintable(tag));
        return;
    }
    const QProcessEnvironment env = appEnvironmentFor(root.path(), display);
    QProcess windowManager;
    startDesktopProgram(windowManager, env, QStringLiteral("openbox"), {});
    print(tag, paste(env, document, offered, capKiB, terminateAfterPaste(tag, document, plainDocument, capKiB, true)),
          capKiB);
    stopDesktopProgram(windowManager);
}

// Documents of a thousand spotlights or redactions over a 1920x1080 capture, each opened in an
// editor of its own (a window manager's, as a user has it) and closed with Ctrl+W: the open's
// time to the first frame and to idle (every annotation drawn), and the close's time to the
// editor let go and to idle, each with the peak memory from its start (reset there) and the longest wait for a
// ping. The annotations span the capture and its padding, or reach far past it.
void measureOpenedAndClosed(const QString& display, qint64 capKiB)
{
    using namespace HostileDocuments;
    const QList<std::pair<QString, QByteArray>> cases{
        {QStringLiteral("opened and closed: 1,000 spotlights over the capture"), spotlightsSpanning(1000, 960)},
        {QStringLiteral("opened and closed: 1,000 spotlights spanning +-65536"), spotlightsSpanning(1000, 65536)},
        {QStringLiteral("opened and closed: 1,000 redactions over the capture"), redactionsSpanning(1000, 960)},
        {QStringLiteral("opened and closed: 1,000 redactions spanning +-65536"), redactionsSpanning(1000, 65536)}};
    for (const auto& [tag, annotations] : cases) {
        if (!selected(tag))
            continue;
        QTemporaryDir root;
        QList<Entry> entries =
            plainDocumentEntries(root.filePath(QStringLiteral("making.quillpack")), QSize(1920, 1080));
        setEntry(entries, QStringLiteral("annotations.cbor"), annotations);
        const QString document = root.filePath(QStringLiteral("opened and closed.quillpack"));
        QProcessEnvironment env = appEnvironmentFor(root.path(), display);
        env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));
        QProcess windowManager;
        startDesktopProgram(windowManager, env, QStringLiteral("openbox"), {});
        App app;
        if (!writeEntries(document, entries) || !start(app, env)) {
            std::printf("%-44s Quillora did not start\n", qPrintable(tag));
            stopDesktopProgram(windowManager);
            continue;
        }
        app.waitUntilIdle(kSettleTimeoutMs);
        QProcess second;
        const Figures opened = measured(app, capKiB, {"Editor drew its first frame", "Failed to load "}, [&] {
            second.setProcessEnvironment(env);
            second.start(kBinary, {document});
        }, [&app](qsizetype from) {
            return app.log.indexOf("Editor drew its first frame", from) < 0 ? QStringLiteral("refused")
                                                                            : QStringLiteral("opened");
        });
        second.waitForFinished(10000);
        print(tag + QStringLiteral(", opened"), opened, capKiB);
        const QString window = editorWindow(app.process.processId());
        if (opened.answer == QLatin1String("opened") && !window.isEmpty()) {
            const Figures closed = measured(
                app, capKiB, {"Editor window scheduled for destruction", "Editor window hidden (performance mode on)"},
                [&] {
                xdotool(env, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                              QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+w")});
            }, [](qsizetype) { return QStringLiteral("closed"); });
            print(tag + QStringLiteral(", closed"), closed, capKiB);
        }
        stop(app);
        stopDesktopProgram(windowManager);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(printOnlyCriticalMessages);
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const auto option = [&arguments](const char* name) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at > 0 ? arguments.value(at + 1) : QString();
    };
    const qint64 capKiB = (option("--cap-mib").isEmpty() ? 6144 : option("--cap-mib").toLongLong()) * 1024;
    if (!option("--only").isEmpty())
        kOnly = option("--only").split(QLatin1Char('|'));
    const QString writeFolder = option("--write");
    if (!option("--binary").isEmpty())
        kBinary = option("--binary");

    QTemporaryDir scratch;
    // The picture of the user's disk that a hostile vector picture names.
    const QString privatePicture = scratch.filePath(QStringLiteral("private.png"));
    QImage secret(1024, 1024, QImage::Format_RGB32);
    secret.fill(Qt::magenta);
    secret.save(privatePicture);
    const QList<HostileDocuments::HostileFile> files =
        HostileDocuments::hostileSet(scratch.path())
        + HostileDocuments::undecodedPictures(scratch.path(), privatePicture)
        + HostileDocuments::damagedFrameRecords(scratch.path())
        + HostileDocuments::smallFilesHoldingMuch(scratch.path());
    const QList<HostileDocuments::HostileFile> thumbnails = HostileDocuments::thumbnailBombs(scratch.path());
    if (files.isEmpty() || thumbnails.isEmpty()) {
        std::printf("the hostile set could not be made\n");
        return 1;
    }
    const QString folder = writeFolder.isEmpty() ? scratch.filePath(QStringLiteral("set")) : writeFolder;
    QDir().mkpath(folder);
    for (const auto& file : files + thumbnails) {
        QFile out(QDir(folder).filePath(file.fileName));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()) {
            std::printf("%s could not be written\n", qPrintable(file.fileName));
            return 1;
        }
    }
    if (!writeFolder.isEmpty())
        return 0;

    const QString display = qEnvironmentVariable("DISPLAY");
    // A tray host, so that the tray's menu lists the recent captures as a desktop shows them.
    QProcess tray;
    startBenchTray(tray, QProcessEnvironment::systemEnvironment());
    std::printf("Hostile files handed to one running Quillora (memory cap %lld MiB)\n", capKiB / 1024);
    std::printf("%-44s %-10s %10s %10s %10s %12s\n", "file", "answer", "answer ms", "idle ms", "peak MiB",
                "longest ping");

    // The start with an empty save folder, then with the thumbnail bombs in it.
    {
        QTemporaryDir root;
        print(QStringLiteral("start, empty save folder"), startUp(appEnvironmentFor(root.path(), display), capKiB),
              capKiB);
    }
    for (const auto& bomb : thumbnails) {
        if (!selected(bomb.tag))
            continue;
        QTemporaryDir root;
        const QProcessEnvironment env = appEnvironmentFor(root.path(), display);
        QFile::copy(QDir(folder).filePath(bomb.fileName), root.filePath(QStringLiteral("saves/") + bomb.fileName));
        print(QStringLiteral("start, ") + bomb.tag, startUp(env, capKiB), capKiB);
    }

    QTemporaryDir root;
    const QProcessEnvironment env = appEnvironmentFor(root.path(), display);
    App app;
    if (!start(app, env)) {
        std::printf("Quillora did not start\n");
        return 1;
    }
    app.waitUntilIdle(kSettleTimeoutMs);
    qint64 worstPeak = 0;
    qint64 worstPing = 0;
    for (const auto& file : files) {
        if (!selected(file.tag))
            continue;
        if (app.process.state() != QProcess::Running && !start(app, env)) {
            std::printf("Quillora did not start again\n");
            return 1;
        }
        const Figures figures = handOver(app, QDir(folder).filePath(file.fileName), file.answer, capKiB);
        print(file.tag, figures, capKiB);
        // A picture opened is a new capture not saved yet: the next file handed over would wait
        // for the user to answer whether to keep it, so the next one goes to a new instance.
        if (figures.answer.startsWith(QLatin1String("opened")) && !file.fileName.endsWith(QLatin1String(".quillpack")))
            stop(app);
        worstPeak = std::max(worstPeak, figures.peakKiB < 0 ? capKiB : figures.peakKiB);
        worstPing = std::max(worstPing, figures.longestPingMs);
    }
    std::printf("%-44s %-10s %10s %10s %10lld %12lld\n", "whole set, worst", "", "", "", worstPeak / 1024, worstPing);
    const QByteArray plainDocument =
        HostileDocuments::written(scratch.filePath(QStringLiteral("plain.quillpack")),
                                  HostileDocuments::plainDocumentEntries(
                                      scratch.filePath(QStringLiteral("making.quillpack")), QSize(1920, 1080)));
    QElapsedTimer quitting;
    quitting.start();
    app.process.terminate();
    const bool quit = app.process.waitForFinished(60000);
    std::printf("SIGTERM to exit: %s\n",
                quit ? qPrintable(QStringLiteral("%1 ms").arg(quitting.elapsed())) : "no exit in 60 s");
    stop(app);
    measurePastes(display, plainDocument, capKiB);
    measureMinimisedQuit(display, plainDocument, capKiB);
    measureOpenedAndClosed(display, capKiB);
    codeHistoryCases(display, capKiB);
    hungClipboardCases(display, capKiB);
    tray.terminate();
    tray.waitForFinished(5000);
    return 0;
}
