// Frame time of the onboarding window at 1920x1080 in the reduced tier it always uses: the
// 3D stage revealed by the staged start-up, in the desk framing of the legal step, in the
// monitor framing of the first section and in the closeup of the closing section, beside the
// same window with the 3D view hidden, in the same run; and the longest frame and render work
// of the switch into the closeup, the first time and again. Figures: the median and the 95th percentile of the time
// from a frame request to the swap of the frame that answers it, the render thread's work per frame as the window's
// frame follower measures it, the processor time of the whole process per frame (a software
// renderer's threads do most of the drawing after that work, at the swap), and the stage's draw
// calls and vertices per frame. The goal is a frame of 33 ms or less, its p95 50 ms or less.
//
// Also: the frames the window draws a second at rest in each framing (nothing asked of it, the
// narration over, the robot idling, blinking and giving its flourishes) and the processor time
// it spends a second meanwhile, on the legal step beside the same window at rest with the 3D
// view hidden, and in the monitor framing beside the same with the monitor's refresh switched
// off through the window's bench map; and the start to the scene ready twice over with one cache folder: the first on
// an empty one, as a new user's first start is, which the 2-second goal is set against, the
// second finding the first one's caches (Qt's own shader caches, and with the window's pipeline
// file, as the application keeps it, or without), each start a process of its own.

#include "bench/support/FrameFigures.h"
#include "qt/qml/com/bramblecove/components/tests/QmlTestSetup.h"
#include "windows/PipelineCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>

namespace {

constexpr int Frames = 90;

using BenchFigures::Figures;
using BenchFigures::say;
using BenchFigures::summarise;

struct Run
{
    Figures frame;
    Figures work;
    double cpuPerFrame = 0;
};

// The processor time of the whole process (the software rasteriser's threads included), in
// milliseconds: unlike the frame time, it barely moves with the load of the machine.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Each frame requested and timed until the window has swapped it; the work is the render
// thread's synchronisation-to-rendered time of the same frames, from the frame follower.
Run timeFrames(QQuickWindow& window, QObject* frames)
{
    QList<double> work;
    QSignalSpy completed(frames, SIGNAL(frameCompleted(int, double)));
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    QList<double> times;
    const double cpuStart = processCpuMs();
    for (int i = 0; i < Frames; ++i) {
        swapped.clear();
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(frames, "requestFrame", Q_ARG(int, 1000000 + i));
        window.update();
        if (!swapped.wait(5000))
            continue;
        times.append(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    const double cpu = processCpuMs() - cpuStart;
    QTest::qWait(50);
    for (const QList<QVariant>& report : std::as_const(completed))
        work.append(report.at(1).toDouble());
    return {summarise(times), summarise(work), times.isEmpty() ? 0 : cpu / times.size()};
}

QString row(const QString& what, const Run& run)
{
    return QStringLiteral("  %1  frame median %2 ms  p95 %3 ms   render work median %4 ms  p95 %5 ms   "
                          "processor time %6 ms a frame")
        .arg(what, -44)
        .arg(run.frame.median, 0, 'f', 2)
        .arg(run.frame.p95, 0, 'f', 2)
        .arg(run.work.median, 0, 'f', 2)
        .arg(run.work.p95, 0, 'f', 2)
        .arg(run.cpuPerFrame, 0, 'f', 1);
}

// What the stage drew in its last frames: draw calls and vertices, from the view's extended
// render statistics, switched on only for this (they cost time of their own).
QString drawn(QQuickWindow& window, QObject* stage)
{
    auto* stats = stage->property("renderStats").value<QObject*>();
    if (!stats || !stage->property("visible").toBool())
        return QString();
    stats->setProperty("extendedDataCollectionEnabled", true);
    for (int i = 0; i < 5; ++i) {
        window.update();
        QTest::qWait(120);
    }
    const QString figures = QStringLiteral("  %1  %2 draw calls, %3 vertices a frame")
                                .arg(QString(), -44)
                                .arg(stats->property("drawCallCount").toInt())
                                .arg(stats->property("drawVertexCount").toLongLong());
    stats->setProperty("extendedDataCollectionEnabled", false);
    return figures;
}

// With QUILLORA_BENCH_PICTURES naming a folder, the window as drawn is saved there, to look at
// what the reduced level's upscale shows.
void savePicture(QQuickWindow& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUILLORA_BENCH_PICTURES");
    if (!folder.isEmpty())
        window.grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QObject* findNamed(QObject* root, const char* name)
{
    return root->findChild<QObject*>(QString::fromLatin1(name));
}

// The frames the window swaps in ten seconds with nothing asked of it (long enough to take in
// an idle flourish, which comes every 5 to 10 s on the legal step), and the process's processor
// time meanwhile, each a second.
struct Rest
{
    double framesPerSecond = 0;
    double cpuSecondsPerSecond = 0;
};

Rest atRest(QQuickWindow& window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processCpuMs();
    QTest::qWait(10000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return {swapped.count() / seconds, (processCpuMs() - cpuStart) / 1e3 / seconds};
}

// Waits until the robot has said its lines, and the monitor has played its section out (or has
// none).
void waitForRest(QQuickWindow& window)
{
    QObject* robot = findNamed(&window, "onboardingRobotController");
    QObject* monitor = findNamed(&window, "monitorScreen");
    const bool rested = QTest::qWaitFor([&] {
        return (!robot || !robot->property("busy").toBool()) && (!monitor || monitor->property("watched").toBool());
    }, 60000);
    if (!rested)
        say(QStringLiteral("  (the narration or the monitor's section never ended)"));
    QTest::qWait(1000);
}

constexpr char StartOnly[] = "--start-only";
constexpr int FirstStartGoalMs = 2000;
constexpr char WithoutPipelineFile[] = "--without-pipeline-file";

// One start in a process of its own with the cache folder given: the milliseconds from show to
// the scene ready, or a negative number, and where the time went.
struct Start
{
    double readyMs = -1;
    QString steps;
};

Start startInProcess(const QString& cacheFolder, bool pipelineFile)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    child.setProcessEnvironment(environment);
    QStringList arguments{QString::fromLatin1(StartOnly)};
    if (!pipelineFile)
        arguments << QString::fromLatin1(WithoutPipelineFile);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    Start start;
    if (!child.waitForFinished(600000))
        return start;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("ready "))
            start.readyMs = line.mid(6).toDouble();
        else if (line.startsWith("steps "))
            start.steps = QString::fromUtf8(line.mid(6));
    }
    return start;
}

// The starts, each in a process of its own.
void measureStarts()
{
    // Two starts on one cache folder, with the pipeline file (the application's) and with Qt's
    // own caches only: the first is a new user's first start, on an empty cache.
    for (const bool pipelineFile : {true, false}) {
        QTemporaryDir cache;
        const Start first = startInProcess(cache.path(), pipelineFile);
        const Start second = startInProcess(cache.path(), pipelineFile);
        say(QStringLiteral("  %1  scene ready %2 ms after show the first time (an empty cache)   | goal <= %3 ms: %4;"
                           " reference: the second start, on the first one's caches, %5 ms")
                .arg(pipelineFile ? QStringLiteral("first start, as the application has it")
                                  : QStringLiteral("start, Qt's own shader caches only"),
                     -44)
                .arg(first.readyMs, 0, 'f', 0)
                .arg(FirstStartGoalMs)
                .arg(first.readyMs >= 0 && first.readyMs <= FirstStartGoalMs ? QStringLiteral("met")
                                                                             : QStringLiteral("not met"))
                .arg(second.readyMs, 0, 'f', 0));
        say(QStringLiteral("  %1  the first: %2").arg(QString(), -44).arg(first.steps));
        say(QStringLiteral("  %1  the second: %2").arg(QString(), -44).arg(second.steps));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QUILLORA_LOG_LEVEL", "ERROR");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
    QCoreApplication::setApplicationName(QStringLiteral("quillora-bench"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    prepareInterfaceModule();

    TestQmlServices services;
    QQmlEngine engine;
    services.provideTo(engine);
    // The window's comparison switches, empty for the figures as a user has them.
    engine.rootContext()->setContextProperty(QStringLiteral("onboardingBenchmarkOptions"), QVariantMap());
    const QStringList arguments = QCoreApplication::arguments();
    const bool startOnly = arguments.contains(QString::fromLatin1(StartOnly));
    // Only the starts.
    if (arguments.contains(QStringLiteral("--starts"))) {
        measureStarts();
        return 0;
    }
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/Onboarding.qml")));
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    if (!window) {
        say(component.errorString());
        return 1;
    }
    if (!arguments.contains(QString::fromLatin1(WithoutPipelineFile)))
        PipelineCache::keepBetweenRuns(window, QStringLiteral("onboarding"));
    // As the application does: the materials' shaders the build generated.
    PipelineCache::seedGeneratedShaders(QStringLiteral(":/stage/q3dshadercache.qsbc"));
    // The walkthrough window has a fixed size; the benchmark takes it to the whole screen.
    window->setMinimumSize(QSize(1920, 1080));
    window->setMaximumSize(QSize(1920, 1080));
    window->resize(1920, 1080);
    window->setPosition(0, 0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window, 30000)) {
        say(QStringLiteral("The window was never shown"));
        return 1;
    }
    QObject* startup = findNamed(window, "onboardingStartup");
    QObject* stage = findNamed(window, "robotStage");
    if (!startup || !stage) {
        say(QStringLiteral("The onboarding window has no staged scene"));
        return 1;
    }
    QElapsedTimer loading;
    loading.start();
    // Where a start's time goes: the start-up's milestones and the frames it asked for, in
    // milliseconds after show.
    QStringList milestones;
    int startupFrames = 0;
    QSignalSpy milestoneSpy(startup, SIGNAL(milestone(QString)));
    QSignalSpy frameSpy(startup, SIGNAL(frameRequested(int)));
    const auto noteMilestones = [&] {
        while (!milestoneSpy.isEmpty()) {
            milestones << QStringLiteral("%1 %2").arg(milestoneSpy.takeFirst().at(0).toString()).arg(loading.elapsed());
        }
        startupFrames = int(frameSpy.count());
    };
    if (!QTest::qWaitFor([&] {
        noteMilestones();
        return startup->property("ready").toBool();
    }, 300000)) {
        say(QStringLiteral("The scene never became ready (phase %1)").arg(startup->property("phase").toString()));
        return 1;
    }
    const double readyMs = loading.nsecsElapsed() / 1e6;
    if (startOnly) {
        noteMilestones();
        std::printf("ready %.0f\nsteps %s, %d frames\n", readyMs, qPrintable(milestones.join(QStringLiteral(", "))),
                    startupFrames);
        // The scene graph ends with the window, which is when the pipeline file is written.
        delete window;
        return 0;
    }
    // A follower of our own, so that the window's start-up sees none of these tickets.
    QQmlComponent followerComponent(&engine);
    followerComponent.setData("import com.bramblecove.components\nOnboardingFrames {}", QUrl());
    std::unique_ptr<QObject> follower(followerComponent.create());
    follower->setProperty("window", QVariant::fromValue(window));

    say(QStringLiteral(
            "Onboarding window at 1920x1080, reduced tier, %1 frames per case (scene ready %2 ms after show); "
            "goal a frame of 33 ms or less, p95 50 ms or less")
            .arg(Frames)
            .arg(readyMs, 0, 'f', 0));
    QTest::qWait(500);
    say(row(QStringLiteral("legal step, desk framing"), timeFrames(*window, follower.get())));
    savePicture(*window, QStringLiteral("onboarding-desk"));
    say(drawn(*window, stage));
    const auto restRow = [](const QString& what, const Rest& rest) {
        return QStringLiteral("  %1  %2 frames drawn a second, %3 s of processor time a second")
            .arg(what, -44)
            .arg(rest.framesPerSecond, 0, 'f', 1)
            .arg(rest.cpuSecondsPerSecond, 0, 'f', 3);
    };
    const auto sayAtRest = [&](const QString& what) {
        waitForRest(*window);
        say(restRow(what, atRest(*window)));
    };
    // The legal step at rest, beside the same window at rest with its 3D view hidden: what the
    // stage itself costs while the robot idles.
    waitForRest(*window);
    const Rest legalAtRest = atRest(*window);
    stage->setProperty("visible", false);
    const Rest legalHidden = atRest(*window);
    stage->setProperty("visible", true);
    say(restRow(QStringLiteral("at rest, desk framing (legal step)"), legalAtRest));
    say(QStringLiteral("  %1  %2 frames drawn a second, %3 s of processor time a second")
            .arg(QStringLiteral("reference: the same at rest, 3D view hidden"), -44)
            .arg(legalHidden.framesPerSecond, 0, 'f', 1)
            .arg(legalHidden.cpuSecondsPerSecond, 0, 'f', 3));

    // The longest frame of a move to another step: from the request until the camera has
    // settled and a little after.
    struct Switch
    {
        double frame = 0;
        double work = 0;
    };
    // What the connections below write lives as long as the run: a frame swapped or rendered
    // just before they are cut reaches it afterwards (queued to this thread, or still running
    // on the render thread).
    struct Timing
    {
        QList<double> frames;
        QElapsedTimer sinceSwap;
        QElapsedTimer work;
        std::atomic<double> longestWork{0};
    } timing;
    const auto longestFrameOfMoveTo = [&](int step) {
        timing.frames.clear();
        timing.longestWork = 0;
        const auto swapping = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&timing] {
            timing.frames.append(timing.sinceSwap.nsecsElapsed() / 1e6);
            timing.sinceSwap.restart();
        });
        // The render thread's own work of each frame, from the start of its synchronisation to
        // the end of its rendering (the 3D view renders in between).
        const auto syncing = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                                              [&timing] { timing.work.start(); }, Qt::DirectConnection);
        const auto rendered = QObject::connect(window, &QQuickWindow::afterRendering, window, [&timing] {
            timing.longestWork = std::max(timing.longestWork.load(), timing.work.nsecsElapsed() / 1e6);
        }, Qt::DirectConnection);
        timing.sinceSwap.start();
        QMetaObject::invokeMethod(window, "goToStep", Q_ARG(QVariant, step), Q_ARG(QVariant, true));
        QTest::qWait(50);
        if (!QTest::qWaitFor([&] { return !window->property("framingTransition").toBool(); }, 30000))
            say(QStringLiteral("The camera never settled on step %1").arg(step));
        QTest::qWait(300);
        QObject::disconnect(swapping);
        QObject::disconnect(syncing);
        QObject::disconnect(rendered);
        const QList<double>& frames = timing.frames;
        return Switch{frames.isEmpty() ? 0.0 : *std::max_element(frames.cbegin(), frames.cend()),
                      timing.longestWork.load()};
    };
    // Out of the legal step into the first section: the rim light comes on as the camera moves.
    // Whatever the stage's shaders lack for it is built in one of these frames.
    const Switch leaving = longestFrameOfMoveTo(1);
    say(QStringLiteral("  %1  longest frame %2 ms; longest render work %3 ms")
            .arg(QStringLiteral("leave the legal step"), -44)
            .arg(leaving.frame, 0, 'f', 1)
            .arg(leaving.work, 0, 'f', 1));
    // A framing once the camera has settled there: its frames, its picture, what the stage
    // draws, and the window at rest.
    const auto sayFraming = [&](const QString& what, const QString& picture, const QString& atRestWhat) {
        QTest::qWait(500);
        say(row(what, timeFrames(*window, follower.get())));
        savePicture(*window, picture);
        say(drawn(*window, stage));
        sayAtRest(atRestWhat);
    };
    sayFraming(QStringLiteral("first section, monitor framing"), QStringLiteral("onboarding-monitor"),
               QStringLiteral("at rest, monitor framing (section played)"));
    // What re-grabbing the playing monitor's screen costs there: the same with its refresh off.
    engine.rootContext()->setContextProperty(QStringLiteral("onboardingBenchmarkOptions"),
                                             QVariantMap{{QStringLiteral("monitor-refresh-off"), true}});
    say(restRow(QStringLiteral("reference: the same, monitor refresh off"), atRest(*window)));
    engine.rootContext()->setContextProperty(QStringLiteral("onboardingBenchmarkOptions"), QVariantMap());

    // Into the closeup twice, by way of the monitor framing: the longest frame of each switch.
    // The screen takes its baked material there; anything built for it at the first switch
    // shows as a first switch slower than the second.
    const int monitorStep = window->property("currentStep").toInt();
    const int closeupStep = window->property("lastMonitorStep").toInt() + 1;
    const Switch firstSwitch = longestFrameOfMoveTo(closeupStep);
    longestFrameOfMoveTo(monitorStep);
    const Switch secondSwitch = longestFrameOfMoveTo(closeupStep);
    say(QStringLiteral("  %1  longest frame %2 ms the first time, %3 ms the second; longest render work %4 ms, %5 ms")
            .arg(QStringLiteral("switch into the closeup"), -44)
            .arg(firstSwitch.frame, 0, 'f', 1)
            .arg(secondSwitch.frame, 0, 'f', 1)
            .arg(firstSwitch.work, 0, 'f', 1)
            .arg(secondSwitch.work, 0, 'f', 1));
    sayFraming(QStringLiteral("closing section, closeup framing"), QStringLiteral("onboarding-closeup"),
               QStringLiteral("at rest, closeup framing"));

    stage->setProperty("visible", false);
    QTest::qWait(300);
    say(row(QStringLiteral("reference: same window, 3D view hidden"), timeFrames(*window, follower.get())));
    window->close();
    delete window;

    measureStarts();
    return 0;
}
