#include <QtTest>

#include <sys/stat.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "capture/CaptureStorage.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

// Whole captures on the real capture engine, on the test's private X server, against windows
// the test draws: the rolling buffer confirmed with a selection, collapsed, stored and read back
// through image://capture; one-shot screen and window captures; the screen freeze. Run at scale
// 1 and, with --scale2, at a pinned scale factor of 2.
namespace {

// Longer than the model's 5 s wait for a refreshed capture, so a false timeout would show.
constexpr int kSpaceRefreshGraceMs = 5500;

// Every grab, decode and frame write started so far has finished and its result has reached
// this thread: what those would have done has been done.
bool backgroundWorkSettled()
{
    for (int round = 0; round < 2; ++round) { // a result may start one more job
        if (!QThreadPool::globalInstance()->waitForDone(30000) || !CaptureStorage::workerPool()->waitForDone(30000))
            return false;
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

// The file at `path` as its file system knows it: a frame file written again is a new file,
// committed over the old one under its name.
ino_t fileIdentity(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

class ColourWindow : public QRasterWindow
{
public:
    ColourWindow(const QColor& colour, const QRect& geometry)
        : m_colour(colour)
    {
        setFlag(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

    void showAndWait()
    {
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this, 30000));
        QTest::qWait(200);
    }

    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
        QTest::qWait(200);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
    }

private:
    QColor m_colour;
};

bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

} // namespace

class CaptureModelLiveTest : public QObject
{
    Q_OBJECT

private:
    CrossPlatformManager* m_platform = nullptr;
    CaptureImageProvider m_provider;
    QRect m_windowRect{200, 150, 240, 160};

    QImage currentImage(CaptureModel& model)
    {
        const QString id = model.imageProviderUrl().mid(QStringLiteral("image://capture/").size());
        return m_provider.requestImage(id, nullptr, QSize());
    }

    // The stream's newest frame at a native pixel; invalid while the stream has no frame that
    // large yet.
    QColor colourOfLatestFrame(QPoint native)
    {
        const QImage frame = m_platform->capture()->latestFrameImage();
        return frame.rect().contains(native) ? frame.pixelColor(native) : QColor();
    }

    // The pixel of a global logical point inside a frame of the captured screen.
    QColor colourAt(CaptureModel& model, const QImage& frame, QPoint globalLogical)
    {
        const QPointF local = globalLogical - model.capturedScreenGeometry().topLeft();
        return frame.pixelColor(model.toNativePixels(local).toPoint());
    }

    static bool hasStrayFrameFiles(CaptureModel& model)
    {
        QSet<int> kept;
        for (const FrameData& frame : model.frames())
            kept.insert(frame.diskIndex);
        const QStringList files = QDir(model.ensureTempFramesDir())
                                      .entryList({QStringLiteral("*.png"), QStringLiteral("*.webp")}, QDir::Files);
        for (const QString& name : files) {
            bool ok = false;
            const int index = QFileInfo(name).completeBaseName().toInt(&ok);
            if (ok && !kept.contains(index))
                return true;
        }
        return false;
    }

    static CaptureModel::Options pngStorage()
    {
        CaptureModel::Options options;
        options.storage.format = QStringLiteral("png");
        options.capture.includeWindowShadows = false;
        return options;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_platform = new CrossPlatformManager(this);
        QVERIFY(m_platform->capture()->getCaptureEngine());
    }

    void cleanupTestCase() { CaptureModel::waitForBackgroundWork(); }

    // What the capture model tells QML of the screens: this display's one screen, at the scale of
    // the screen under the pointer while no capture says otherwise.
    void theModelTellsTheScreensAsTheyAre()
    {
        CaptureModel model(m_platform, pngStorage());
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QCOMPARE(model.getAllScreenGeometries(), QList<QRect>{screen->geometry()});
        QCOMPARE(model.getVirtualDesktopGeometry(), screen->geometry());
        QCOMPARE(model.cursorScreenScaleFactor(), screen->devicePixelRatio());
    }

    void rollingBufferCaptureRunsToFinalFrames_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("png") << QStringLiteral("png");
        QTest::newRow("webp") << QStringLiteral("webp");
    }

    void rollingBufferCaptureRunsToFinalFrames()
    {
        QFETCH(QString, format);
        ColourWindow window(Qt::red, m_windowRect);
        window.showAndWait();

        CaptureModel::Options options = pngStorage();
        options.storage.format = format;
        // A reach wide enough that the red frames are still in the buffer when the stream shows
        // green, however long a loaded machine takes to repaint.
        options.rollingWindowMs = 10000;
        CaptureModel model(m_platform, options);
        model.setImageProvider(&m_provider);
        QSignalSpy ready(&model, &CaptureModel::framesReadyChanged);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);

        model.startAsyncCapture(false, true);
        QVERIFY(model.isCapturing());
        model.startAsyncCapture(false, true); // a second start changes nothing
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        // On a loaded machine the stream can trail the repaint: change the colour once the
        // stream shows red, confirm once it shows green.
        const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
        const QPoint centre = (m_windowRect.center() - QGuiApplication::primaryScreen()->geometry().topLeft()) * dpr;
        QTRY_VERIFY_WITH_TIMEOUT(near(colourOfLatestFrame(centre), Qt::red), 5000);
        // Red long enough for the buffer to keep a frame of it.
        QTest::qWait(1000);
        window.setColour(Qt::green);
        QTRY_VERIFY_WITH_TIMEOUT(near(colourOfLatestFrame(centre), Qt::green), 5000);
        QTest::qWait(500);

        const QRect screen = model.getScreenGeometry();
        model.setSelection(m_windowRect.x(), m_windowRect.y(), m_windowRect.width(), m_windowRect.height());
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 5000);
        QCOMPARE(editor.first().first().toRect(), m_windowRect.translated(-screen.topLeft()));
        QVERIFY(!model.isCapturing());
        QVERIFY(model.captureFinalizationPending());
        // The stream showed the window red, then green: the buffer holds frames of both.
        const int buffered = model.frameCount();
        QVERIFY2(buffered >= 2, qPrintable(QString::number(buffered)));
        QVERIFY(near(colourAt(model, currentImage(model), m_windowRect.center()), Qt::green));

        model.beginPostCaptureWork();
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, 15000);
        QVERIFY(errors.isEmpty());
        // The buffer showed the window red, then green: near-duplicates collapsed, so every kept
        // frame differs from the one before it (the selection shows nothing else).
        QVERIFY2(model.frameCount() >= 2 && model.frameCount() <= buffered,
                 qPrintable(QString::number(model.frameCount())));
        QCOMPARE(model.currentFrameIndex(), model.frameCount() - 1);
        for (int i = 1; i < model.frameCount(); ++i)
            QVERIFY(colourAt(model, model.loadFrameImage(i - 1), m_windowRect.center())
                    != colourAt(model, model.loadFrameImage(i), m_windowRect.center()));
        QCOMPARE(model.selectionMask(), m_windowRect.translated(-screen.topLeft()));
        const QImage last = currentImage(model);
        QCOMPARE(last.size(), model.frameCanvasSize(model.currentFrameIndex()));
        QVERIFY(near(colourAt(model, last, m_windowRect.center()), Qt::green));

        // Stored WebP frames name their files; PNG at full resolution keeps the live files.
        for (const FrameData& frame : model.frames())
            QCOMPARE(frame.storageFileName.endsWith(QLatin1String(".webp")), format == QLatin1String("webp"));
        // The retirement left only the kept frames' rolling-buffer files in the frames folder.
        QTRY_VERIFY_WITH_TIMEOUT(!CaptureModelLiveTest::hasStrayFrameFiles(model), 5000);

        model.setCurrentFrame(0);
        QTRY_VERIFY(!currentImage(model).isNull());
        const QColor first = colourAt(model, currentImage(model), m_windowRect.center());
        QVERIFY2(near(first, Qt::red), qPrintable(first.name()));

        // The selection cut of the current frame is the window alone, in native pixels.
        const QImage cut = model.loadSelectionImage();
        QCOMPARE(cut.size(), model.getNativeSelectionMask().size());
        QVERIFY(near(cut.pixelColor(cut.width() / 2, cut.height() / 2), first));
        QVERIFY(qAbs(model.captureScaleFactor() - QGuiApplication::primaryScreen()->devicePixelRatio()) < 0.01);
    }

    // A screen that stays as it is: the buffer's frames go to the editor as they are, the last
    // one's file is written again from the confirmed screen, and the post-capture collapse makes
    // them one frame that shows it, with no frame file left over.
    void aStillScreenIsStoredAsOneFrame()
    {
        ColourWindow window(Qt::red, m_windowRect);
        window.showAndWait();
        CaptureModel::Options options = pngStorage();
        options.storage.format = QStringLiteral("webp");
        options.rollingWindowMs = 10000;
        CaptureModel model(m_platform, options);
        model.setImageProvider(&m_provider);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        QSignalSpy grabbed(&model, &CaptureModel::liveThumbnailVersionChanged);
        model.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        const QPoint centre = (m_windowRect.center() - QGuiApplication::primaryScreen()->geometry().topLeft())
                              * QGuiApplication::primaryScreen()->devicePixelRatio();
        QTRY_VERIFY_WITH_TIMEOUT(near(colourOfLatestFrame(centre), Qt::red), 5000);
        // Frames of the still red screen in the buffer, one after another.
        const qsizetype before = grabbed.count();
        QTRY_VERIFY_WITH_TIMEOUT(grabbed.count() >= before + 3, 15000);

        model.setSelection(m_windowRect.x(), m_windowRect.y(), m_windowRect.width(), m_windowRect.height());
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 5000);
        QVERIFY(model.frameCount() >= 1);
        QVERIFY(near(colourAt(model, currentImage(model), m_windowRect.center()), Qt::red));

        model.beginPostCaptureWork();
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, 15000);
        QCOMPARE(model.frameCount(), 1);
        QVERIFY(near(colourAt(model, model.loadFrameImage(0), m_windowRect.center()), Qt::red));
        QTRY_VERIFY_WITH_TIMEOUT(!CaptureModelLiveTest::hasStrayFrameFiles(model), 5000);
    }

    // A busy machine holds the stream's grabs back while earlier frames are still being written:
    // the confirm then takes the screen as it is, not the buffer's last frame from before.
    void confirmAfterTheStreamFellBehindShowsTheScreenNow()
    {
        ColourWindow window(Qt::red, m_windowRect);
        window.showAndWait();
        CaptureModel model(m_platform, pngStorage());
        model.setImageProvider(&m_provider);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);

        // Every frame writer held: the stream stops grabbing once its writes fill them.
        QSemaphore release;
        const int workers = CaptureStorage::workerPool()->maxThreadCount();
        for (int i = 0; i < workers; ++i)
            CaptureStorage::workerPool()->start([&release] { release.acquire(); });
        const auto freeWriters = qScopeGuard([&] {
            release.release(workers);
            CaptureStorage::workerPool()->waitForDone(30000);
        });
        // Long enough for the stream's few grabs to fill the held writers: it grabs no more.
        QTest::qWait(1000);
        window.setColour(Qt::green);
        const QPoint centre = (m_windowRect.center() - QGuiApplication::primaryScreen()->geometry().topLeft())
                              * QGuiApplication::primaryScreen()->devicePixelRatio();
        QTRY_VERIFY_WITH_TIMEOUT(
            near(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(centre), Qt::green), 10000);

        model.setSelection(m_windowRect.x(), m_windowRect.y(), m_windowRect.width(), m_windowRect.height());
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 10000);
        const QImage confirmed = currentImage(model);
        QVERIFY(near(colourAt(model, confirmed, m_windowRect.center()), Qt::green));
        model.beginPostCaptureWork();
    }

    void overlayHiddenWithoutSelectionDoesNotConfirm()
    {
        CaptureModel model(m_platform, pngStorage());
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        model.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        model.cancelCapture();
        model.stopAsyncCapture(); // the overlay hides after the capture was cancelled
        model.setSelection(0, 0, 10, 10);
        QVERIFY(backgroundWorkSettled());
        QCOMPARE(editor.count(), 0);
        QCOMPARE(errors.count(), 0);

        CaptureModel abandoned(m_platform);
        QSignalSpy abandonedEditor(&abandoned, &CaptureModel::showEditor);
        abandoned.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(abandoned.framesReady(), 5000);
        abandoned.stopAsyncCapture(); // hidden while capturing, no selection made
        QVERIFY(!abandoned.isCapturing());
        QVERIFY(backgroundWorkSettled());
        QCOMPARE(abandonedEditor.count(), 0);
        QVERIFY(!abandoned.captureFinalizationPending());
    }

    void fullScreenCaptureGivesTheDrawnPixels()
    {
        ColourWindow window(QColor(0, 0, 255), m_windowRect);
        window.showAndWait();
        CaptureModel model(m_platform, pngStorage());
        model.setImageProvider(&m_provider);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.captureFullScreen();
        QCOMPARE(editor.count(), 1);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(editor.first().first().toRect(), QRect(QPoint(0, 0), screen.size()));
        QCOMPARE(model.frameCount(), 1);
        const QImage image = currentImage(model);
        QCOMPARE(image.size(), screen.size() * QGuiApplication::primaryScreen()->devicePixelRatio());
        QVERIFY(near(colourAt(model, image, m_windowRect.center()), QColor(0, 0, 255)));

        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.beginPostCaptureWork();
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, 10000);
        QVERIFY(!model.resolveFramePath(0).isEmpty());
        QVERIFY(near(colourAt(model, model.loadFrameImage(0), m_windowRect.center()), QColor(0, 0, 255)));
    }

    void windowCaptureGivesTheWindowAlone()
    {
        ColourWindow window(QColor(255, 128, 0), m_windowRect);
        window.showAndWait();
        ColourWindow cover(Qt::black, QRect(m_windowRect.x() + 20, m_windowRect.y() + 20, 60, 60));
        cover.showAndWait();

        CaptureModel model(m_platform, pngStorage());
        model.setImageProvider(&m_provider);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.captureWindowById(qlonglong(window.winId()), m_windowRect.x(), m_windowRect.y(), m_windowRect.width(),
                                m_windowRect.height());
        QCOMPARE(editor.count(), 1);
        const QImage image = currentImage(model);
        const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
        QCOMPARE(image.size(), m_windowRect.size() * dpr);
        // Complete even where another window covers it.
        QVERIFY(near(image.pixelColor(int(40 * dpr), int(40 * dpr)), QColor(255, 128, 0)));
        QCOMPARE(model.capturedScreenGeometry().size(), m_windowRect.size());

        CaptureModel missing(m_platform);
        QSignalSpy errors(&missing, &CaptureModel::errorOccurred);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[LinuxCaptureEngine\\] Window with ID 2147483632 not found$"));
        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression("\\[CaptureModel\\] Capture error: Window capture failed for windowId 2147483632$"));
        missing.captureWindowById(0x7ffffff0, 0, 0, 10, 10);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(),
                 QStringLiteral("Window capture failed for windowId %1").arg(0x7ffffff0));
        QCOMPARE(missing.frameCount(), 0);
    }

    void freezeKeepsTheStillThroughConfirmation()
    {
        ColourWindow window(Qt::cyan, m_windowRect);
        window.showAndWait();
        CaptureModel model(m_platform, pngStorage());
        model.setImageProvider(&m_provider);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        model.freeze();
        QVERIFY(model.freezePending());
        QTRY_VERIFY_WITH_TIMEOUT(model.frozen(), 5000);
        QCOMPARE(model.frozenFrameUrl(), QStringLiteral("image://capture/frozen?1"));
        const QImage still = m_provider.requestImage(QStringLiteral("frozen?1"), nullptr, QSize());
        const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
        QCOMPARE(still.size(), model.getScreenGeometry().size() * dpr);
        QVERIFY(near(still.pixelColor(m_windowRect.center() * dpr), Qt::cyan));

        window.setColour(Qt::magenta); // the screen moves on; the still does not
        model.setSelection(m_windowRect.x(), m_windowRect.y(), m_windowRect.width(), m_windowRect.height());
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 5000);
        QCOMPARE(model.frameCount(), 1);
        QCOMPARE(model.frames().first().diskIndex, 1000000001);
        QVERIFY(near(colourAt(model, currentImage(model), m_windowRect.center()), Qt::cyan));

        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.beginPostCaptureWork();
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, 10000);
        QVERIFY(near(colourAt(model, model.loadFrameImage(0), m_windowRect.center()), Qt::cyan));
    }

    void stillTakenWithoutFileIsWrittenByTheConfirmation()
    {
        ColourWindow window(Qt::yellow, m_windowRect);
        window.showAndWait();
        CaptureModel model(m_platform, pngStorage());
        QVERIFY(model.freezeOnOpen(false));
        QVERIFY(model.frozen());
        QVERIFY(!model.freezeOnOpen(true)); // already frozen
        const QString dir = model.ensureTempFramesDir();
        QVERIFY(backgroundWorkSettled());
        QVERIFY(!QFile::exists(dir + QStringLiteral("/1000000001.png")));
        QVERIFY(!QFile::exists(dir + QStringLiteral("/1000000001.webp")));

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.startAsyncCapture(false, true);
        QVERIFY(model.frozen()); // the still taken at open is kept once
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        window.setColour(Qt::darkGreen);
        model.setSelection(m_windowRect.x(), m_windowRect.y(), 50, 50);
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 5000);

        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.beginPostCaptureWork();
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, 10000);
        QCOMPARE(model.frameCount(), 1);
        const QString path = model.resolveFramePath(0);
        QVERIFY2(!path.isEmpty() && QFile::exists(path), qPrintable(path));
        QVERIFY(near(colourAt(model, model.loadFrameImage(0), m_windowRect.center()), Qt::yellow));
    }

    // The still frozen as the overlay opens is written at once, and the confirmation stores
    // that write.
    void stillFrozenAtOpenIsWrittenOnce()
    {
        ColourWindow window(Qt::blue, m_windowRect);
        window.showAndWait();
        CaptureModel model(m_platform, pngStorage());
        QVERIFY(model.freezeOnOpen(true));
        const QString file = model.ensureTempFramesDir() + QStringLiteral("/1000000001.png");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 5000);
        const ino_t written = fileIdentity(file);
        QVERIFY(written != 0);

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        window.setColour(Qt::red);
        model.setSelection(m_windowRect.x(), m_windowRect.y(), 50, 50);
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 5000);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.beginPostCaptureWork();
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, 10000);
        QVERIFY(backgroundWorkSettled());
        QCOMPARE(fileIdentity(file), written);
        QCOMPARE(model.resolveFramePath(0), file);
        QVERIFY(near(colourAt(model, model.loadFrameImage(0), m_windowRect.center()), Qt::blue));
    }

    void spaceChangeWhileFrozenFreezesAgain()
    {
        ColourWindow window(Qt::darkCyan, m_windowRect);
        window.showAndWait();
        CaptureModel model(m_platform, pngStorage());
        model.setImageProvider(&m_provider);
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        model.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        model.freeze();
        QTRY_VERIFY_WITH_TIMEOUT(model.frozen(), 5000);

        model.refreshForActiveSpace(false, true);
        QVERIFY(model.spaceRefreshPending());
        QVERIFY(!model.framesReady());
        QVERIFY(!model.frozen());
        // The restarted thread's first frame freezes the screen again, which ends the refresh.
        QTRY_VERIFY_WITH_TIMEOUT(model.frozen() && model.framesReady(), 8000);
        QVERIFY(!model.spaceRefreshPending());
        QVERIFY(model.isCapturing());
        QCOMPARE(model.frozenFrameUrl(), QStringLiteral("image://capture/frozen?2"));
        QTest::qWait(kSpaceRefreshGraceMs);
        QCOMPARE(errors.count(), 0);
        model.discardCaptureBuffer();
        QVERIFY(!model.isCapturing());
    }

    void destroyedModelRemovesItsFrames()
    {
        QString dir;
        {
            CaptureModel model(m_platform, pngStorage());
            model.startAsyncCapture(false, true);
            QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
            dir = model.ensureTempFramesDir();
            QTRY_VERIFY(!QDir(dir).isEmpty());
        }
        CaptureModel::waitForBackgroundWork();
        QTRY_VERIFY(!QFileInfo::exists(dir));

        {
            CaptureModel idle(m_platform);
            dir = idle.ensureTempFramesDir();
            QVERIFY(QFileInfo::exists(dir));
        }
        CaptureModel::waitForBackgroundWork();
        QTRY_VERIFY(!QFileInfo::exists(dir));
    }

    void previewOnlyCaptureWritesNoFrames()
    {
        // A scrolling region: live preview images for the reticle, no rolling buffer.
        CaptureModel model(m_platform, pngStorage());
        model.setImageProvider(&m_provider);
        model.startAsyncCapture(true, false);
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(model.livePreviewVersion() > 0, 5000);
        QVERIFY(!m_provider
                     .requestImage(QStringLiteral("live_preview?%1").arg(model.livePreviewVersion()), nullptr, QSize())
                     .isNull());
        QVERIFY(QDir(model.ensureTempFramesDir()).entryList(QDir::Files).isEmpty());
        model.discardCaptureBuffer();
        QCOMPARE(model.livePreviewVersion(), 0);
        QVERIFY(!m_provider.hasScreenshot(QStringLiteral("live_preview")));
    }

    void unfreezeWhilePendingStaysLive()
    {
        CaptureModel model(m_platform, pngStorage());
        model.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(model.framesReady(), 5000);
        model.freeze();
        model.unfreeze();
        QVERIFY(!model.freezePending());
        // The freeze's grab runs on the global pool (the live stream keeps the storage's busy).
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::sendPostedEvents();
        QVERIFY(!model.frozen());
        model.discardCaptureBuffer();
    }
};

int main(int argc, char** argv)
{
    QList<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], "--scale2") == 0)
            qputenv("QT_SCALE_FACTOR", "2");
        else
            args.append(argv[i]);
    }
    int count = int(args.size());
    QGuiApplication app(count, args.data());
    CaptureModelLiveTest test;
    return QuilloraTest::exec(&test, count, args.data());
}

#include "capture_model_live_test.moc"
