// The preview folder on a real display, built as the application builds it: the real window
// manager, capture history over a save folder of real documents, platform layer and image
// provider. The pointer is moved and clicked with XTest, so hover comes through the global
// mouse monitor as it does for users; the clipboard is read back by another process, and copy,
// save and share take the capture drawn anew at full resolution.
#include "DialogItems.h"
#include "EditorTestSetup.h"
#include "ShareTestViewer.h"

#include "capture/CaptureImageProvider.h"
#include "core/SettingsManager.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "export/DocumentRenderer.h"
#include "export/ExportManager.h"
#include "export/ShareManager.h"
#include "history/CaptureHistoryImageProvider.h"
#include "history/CaptureHistoryModel.h"
#include "history/tests/HistoryFixture.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "test-support/ImageDifference.h"
#include "test-support/SharePicker.h"
#include "test-support/XDesktop.h"
#include "windows/WindowGeometry.h"
#include "windows/WindowManager.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The share picker's application: a viewer in the test's own XDG data folder (main()) that
// writes down the arguments it is started with.
QTemporaryDir* s_xdg = nullptr;

QStringList viewerArguments()
{
    return ShareTestViewer::recordedArguments(*s_xdg);
}

// Device motion through XTest, as a mouse makes it (a pointer warp would not reach the global
// mouse monitor). Two moves, so that there is motion even when the pointer is already there.
void moveTo(const QPointF& p)
{
    const QString x = QString::number(qRound(p.x()));
    const QString y = QString::number(qRound(p.y()));
    QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(qRound(p.x()) + 1).arg(y),
                                              QStringLiteral("mousemove %1 %2").arg(x, y)});
}

// A window of the test's own, beneath the folder's: it counts the presses it gets.
class PressCounter : public QRasterWindow
{
public:
    explicit PressCounter(const QRect& geometry)
    {
        setFlags(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkGreen); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QColor nearestPrimary(const QColor& c)
{
    return QColor(c.red() > 127 ? 255 : 0, c.green() > 127 ? 255 : 0, c.blue() > 127 ? 255 : 0);
}

} // namespace

class PreviewFolderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_saves;
    std::unique_ptr<CrossPlatformManager> m_platform;
    std::unique_ptr<DocumentManager> m_documents;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<CaptureHistoryModel> m_history;
    std::unique_ptr<TestQmlServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<DocumentRenderer> m_renderer;
    RecordingAnalytics m_analytics;

    QQuickWindow* folder() const
    {
        return qobject_cast<QQuickWindow*>(m_windows->windowRoot(WindowManager::PreviewFolder));
    }
    QString state() const { return folder() ? folder()->property("folderState").toString() : QString(); }
    QRectF rectProperty(const char* name) const { return folder()->property(name).toRectF(); }

    // The card slot of row `index` in the current state, in global coordinates.
    static void collect(QQuickItem* item, QList<QQuickItem*>& into)
    {
        for (QQuickItem* child : item->childItems()) {
            into.append(child);
            collect(child, into);
        }
    }

    static QList<QQuickItem*> descendants(QQuickItem* item)
    {
        QList<QQuickItem*> all;
        collect(item, all);
        return all;
    }

    QQuickItem* card(int index) const
    {
        const QList<QQuickItem*> all = descendants(folder()->contentItem());
        for (QQuickItem* item : all) {
            if (item->property("cardIndex").isValid() && item->property("capturePath").isValid()
                && item->property("cardIndex").toInt() == index)
                return item;
        }
        return nullptr;
    }

    QQuickItem* named(QQuickItem* under, const QString& name) const
    {
        const QList<QQuickItem*> all = descendants(under);
        for (QQuickItem* item : all)
            if (item->objectName() == name && item->isVisible())
                return item;
        return nullptr;
    }

    // Whether the folder's window takes the mouse at a point of the desktop (its input region
    // follows what it shows; elsewhere the mouse goes to the windows below).
    bool takesMouseAt(const QPointF& global) const
    {
        QQuickWindow* window = folder();
        return window
               && WindowGeometry::instance()->inputRegion(window).contains((global - window->position()).toPoint());
    }

    // Moves onto a part of the folder and clicks once the window catches the mouse there.
    void clickAt(const QPointF& p)
    {
        moveTo(p);
        QTRY_VERIFY_WITH_TIMEOUT(takesMouseAt(p), 10000);
        QTest::qWait(100);
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseclick 1")});
    }

    QPointF globalCentre(QQuickItem* item) const
    {
        return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2));
    }

    void showFolderWithCursorAway()
    {
        moveTo(QPointF(1500, 200));
        m_windows->showPreviewFolder();
        QVERIFY(folder());
        QVERIFY(QTest::qWaitForWindowExposed(folder(), 30000));
        QTRY_COMPARE(state(), QStringLiteral("condensed"));
        QTRY_COMPARE(folder()->property("_topHoveredCardIndex").toInt(), -1);
    }

    // The history read again, the folder shown, then the pointer over its slid-out newest card,
    // which is `capturePath`'s.
    void pointAtTheNewestCard(const QString& capturePath)
    {
        m_history->refresh();
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        moveTo(QPointF(200, 950));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("rollover"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(card(0)->property("capturePath").toString(), capturePath, 10000);
    }

    // A document made from a picture and saved into the save folder, as a capture is, or null.
    Document* saveRealDocument(const QString& name, QSize size = QSize(640, 400), const QVariantMap& annotation = {})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(250, 200, 0));
        const QString png = m_root.filePath(QStringLiteral("source.png"));
        if (!image.save(png))
            return nullptr;
        Document* document = m_documents->createDocumentFromImage(png);
        if (!document)
            return nullptr;
        if (!annotation.isEmpty())
            document->addAnnotation(annotation.value(QStringLiteral("type")).toString(), annotation);
        QSignalSpy saved(document, &Document::documentSaved);
        document->saveAsync(m_saves + QLatin1Char('/') + name);
        return saved.wait(20000) ? document : nullptr;
    }

    // Where the folder's body lies on the screen, in the bottom-left corner: it covers the cards
    // behind it and holds the wordmark, the labels and the buttons. The fifth beside its slot,
    // where the cards behind it show through, is left out.
    QRect folderBody() const
    {
        for (QQuickItem* item : descendants(folder()->contentItem())) {
            if (!item->property("captureCount").isValid())
                continue;
            auto* outline = item->property("outline").value<QQuickItem*>();
            if (!outline)
                continue;
            const qreal inset = outline->property("radius").toReal();
            return outline->mapRectToScene(QRectF(0, 0, outline->width() * 0.8, outline->height()))
                .adjusted(inset, inset, -inset, -inset)
                .translated(folder()->position())
                .toAlignedRect();
        }
        return {};
    }

    // The screen's pixels over an area once two pictures of it in a row are the same (none if
    // they never are).
    static QImage settledPicture(const QRect& area)
    {
        QImage last;
        QImage now;
        const bool settled = QTest::qWaitFor([&] {
            now = QGuiApplication::primaryScreen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .toImage();
            const bool settled = !last.isNull() && now == last;
            last = now;
            return settled;
        }, 10000);
        return settled ? now : QImage();
    }

    void saveScreenshot(const QString& name)
    {
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name);
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        prepareInterfaceModule();
        AnnotationFactory::initialize();

        m_saves = m_root.filePath(QStringLiteral("captures"));
        QDir().mkpath(m_saves);
        SettingsManager* settings = SettingsManager::instance();
        settings->setSaveDirectory(m_saves);
        settings->setDeleteBehavior(SettingsManager::MoveToTrashWithoutAsking);
        const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < colours.size(); ++i) {
            const QString path = m_saves + QStringLiteral("/capture %1.quillpack").arg(i);
            QVERIFY(HistoryFixture::writeDocument(
                path, {.frames = i + 1, .thumbnail = QSize(400, 300), .color = colours[i]}));
            // The history lists the newest first.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-100 * (colours.size() - i)),
                                     QFileDevice::FileModificationTime));
        }

        m_platform = std::make_unique<CrossPlatformManager>();
        m_documents = std::make_unique<DocumentManager>(m_platform.get());
        m_windows = std::make_unique<WindowManager>();
        m_windows->setDocumentManager(m_documents.get());
        m_windows->setPlatformManager(m_platform.get());
        auto* captures = new CaptureImageProvider;
        m_windows->setImageProviders(captures, nullptr);
        m_history = std::make_unique<CaptureHistoryModel>(settings);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        auto* provider = new CaptureHistoryImageProvider;
        m_engine->addImageProvider(QStringLiteral("capturehistory"), provider);
        m_engine->addImageProvider(QStringLiteral("capture"), captures);
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*m_engine, {.captureHistory = m_history.get(),
                                          .windows = m_windows.get(),
                                          .documents = m_documents.get(),
                                          .platform = m_platform.get(),
                                          .analytics = &m_analytics});
        m_windows->setEngine(m_engine.get());
        m_renderer = std::make_unique<DocumentRenderer>(m_platform.get(), [this](QQmlEngine& engine) {
            provideQmlServices(engine, qmlServicesOf(m_engine.get()));
        });
        m_engine->singletonInstance<ExportManager*>("com.bramblecove.components", "ExportManager")
            ->setDocumentRenderer(m_renderer.get());
        m_history->refresh();
        QTRY_COMPARE_WITH_TIMEOUT(m_history->rowCount(), 3, 10000);
    }

    // The folder made ahead of the first capture plays its warp once, hidden off-screen at
    // 4 x 4, goes back to where it was and, hidden again, gives back the scene graph and the
    // graphics the run made; a hide request during a run changes nothing, a capture started
    // during a run ends it and brings no folder back when cancelled, a capture landing during
    // the run ends it at once before the folder takes its screen, and the folder then draws all
    // it draws.
    void aNewFolderWarmsItsWarpOffScreen()
    {
        QVERIFY(!folder());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        m_windows->prewarmPreviewFolderWindow();
        QQuickWindow* window = folder();
        QVERIFY(window);
        const QRect made = window->geometry();
        QTRY_VERIFY(window->property("_prewarmingShader").toBool());
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(4, 4));
        // Beyond the screen's corner; a window manager may keep one pixel of it on the screen.
        const QRect onScreen = window->geometry().intersected(screen);
        QVERIFY2(window->x() < 0 && window->y() < 0 && onScreen.width() * onScreen.height() <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(window->x()).arg(window->y())));
        QSignalSpy invalidated(window, &QQuickWindow::sceneGraphInvalidated);
        QTRY_VERIFY_WITH_TIMEOUT(!window->property("_prewarmingShader").toBool() && !window->isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!invalidated.isEmpty(), 10000);
        QCOMPARE(window->position(), made.topLeft());

        QVERIFY(QMetaObject::invokeMethod(window, "_prewarmWarpShader"));
        QVERIFY(window->property("_prewarmingShader").toBool() && window->isVisible());
        m_windows->togglePreviewFolder(QString());
        QVERIFY(folder() == window && window->isVisible());
        QTRY_VERIFY(!window->property("_prewarmingShader").toBool());
        QVERIFY(!window->isVisible());
        // Where it was, at its size (a window made at no size may count as a pixel).
        QCOMPARE(window->position(), made.topLeft());
        QVERIFY(window->width() <= qMax(1, made.width()) && window->height() <= qMax(1, made.height()));

        // A capture started during a run ends it at once: the folder, never shown to the user,
        // is not brought back when that capture is cancelled.
        QVERIFY(QMetaObject::invokeMethod(window, "_prewarmWarpShader"));
        QVERIFY(window->property("_prewarmingShader").toBool());
        emit m_windows->captureStarted();
        QVERIFY(!window->property("_prewarmingShader").toBool() && !window->isVisible());
        QCOMPARE(window->position(), made.topLeft());
        m_windows->requestCaptureCancel();
        QVERIFY(!window->isVisible());

        QVERIFY(QMetaObject::invokeMethod(window, "_prewarmWarpShader"));
        QVERIFY(window->property("_prewarmingShader").toBool());
        Document* document = saveRealDocument(QStringLiteral("during-prewarm.quillpack"));
        QVERIFY(document);
        m_windows->notifyCaptureCompleted(document, screen, QRect(600, 300, 640, 400));
        QVERIFY(!window->property("_prewarmingShader").toBool());
        QCOMPARE(window->geometry(), screen);
        QCOMPARE(state(), QStringLiteral("incoming"));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("condensed"), 10000);
        // Shown in a scene graph made anew, the folder draws whole: its body, wordmark, labels
        // and buttons as a folder made to be shown at once draws them.
        moveTo(QPointF(1500, 200));
        const QRect body = folderBody();
        QVERIFY(!body.isEmpty());
        const QImage drawn = settledPicture(body);
        QVERIFY(!drawn.isNull());
        m_windows->destroyPreviewFolderWindow();
        QTRY_VERIFY(!folder());
        showFolderWithCursorAway();
        QCOMPARE(folderBody(), body);
        // A compositing manager may blend a few pixels of an edge otherwise.
        const QImage again = settledPicture(body);
        QCOMPARE(again.size(), drawn.size());
        int unlike = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                unlike += coloursNear(again.pixelColor(x, y), drawn.pixelColor(x, y), 24) ? 0 : 1;
        QVERIFY2(unlike <= drawn.width() * drawn.height() / 100, qPrintable(imageDifference(again, drawn)));
        saveScreenshot(QStringLiteral("preview_folder_after_its_graphics_went.png"));
        m_windows->destroyPreviewFolderWindow();
        QTRY_VERIFY(!folder());
        // The save folder holds the captures the later tests expect, and no more.
        m_documents->closeDocument(document);
        QVERIFY(QFile::remove(m_saves + QStringLiteral("/during-prewarm.quillpack")));
        m_history->refresh();
        QTRY_COMPARE_WITH_TIMEOUT(m_history->rowCount(), 3, 10000);
    }

    // The folder that warms its warp off-screen follows no cursor: a pointer resting on a screen
    // while the hidden run plays neither shows the folder there nor gives it that screen (as
    // when the folder is made at start-up, before it has a screen).
    void aWarmingFolderFollowsNoCursor()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        QQuickWindow* window = folder();
        window->setVisible(false);
        QVERIFY(QMetaObject::invokeMethod(window, "_prewarmWarpShader"));
        QVERIFY(window->property("_prewarmingShader").toBool());
        window->setProperty("_captureScreen", QVariant::fromValue<QObject*>(nullptr));
        QSignalSpy shown(window, &QWindow::visibleChanged);
        const QPoint cursor = QGuiApplication::primaryScreen()->geometry().center();
        window->setProperty("_globalCursor", QPointF(cursor));
        window->setProperty("_hasGlobalCursor", true);
        QVERIFY(QMetaObject::invokeMethod(window, "_followCursorIfIdle"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->property("_prewarmingShader").toBool(), 10000);
        QCOMPARE(shown.count(), 1); // hidden as the run ends, never shown on a screen
        QVERIFY(!window->isVisible());
        QVERIFY(window->property("_captureScreen").value<QObject*>() == nullptr);
        m_windows->destroyPreviewFolderWindow();
        QTRY_VERIFY(!folder());
    }

    // The folder, its cards and its hit areas at interface scale 1 on a 1920 x 1080 screen,
    // in the bottom-left corner, worked out from the folder's layout rules: the folder graphic is 136 x 197,
    // 17 from the screen's left and bottom edges; a card is 0.72 of the folder high (142) at
    // 4:3 (189 wide); the folder's body spans 12/149 to 124/149 of its width and reaches
    // 191/216 of its height down.
    void layoutFollowsTheScreen()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        QQuickWindow* window = folder();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(window->geometry(), screen);
        const qreal margin = 17, folderHeight = 197, cardHeight = 142, cardWidth = 189;
        const qreal graphicX = margin, graphicY = screen.height() - folderHeight - margin; // 866
        QCOMPARE(window->property("chromeBaseX").toReal(), graphicX);
        QCOMPARE(window->property("chromeBaseY").toReal(), graphicY);
        // The condensed stack starts 17 past the body's left edge (round(12/149 * 136) = 11),
        // the rolled-over card 8 short of its right edge (round(124/149 * 136) = 113).
        const qreal condensedX = 11 + 17, rolloverX = 113 - 8;
        // Hovering covers the folder and half a card above it, as far right as a card reaches.
        QCOMPARE(rectProperty("_hoverRect"),
                 QRectF(graphicX, graphicY - cardHeight / 2, rolloverX + cardWidth, folderHeight + cardHeight / 2));
        // The condensed folder takes the mouse 9 beyond the folder and its card and 20 above.
        QCOMPARE(rectProperty("_uiHitRect"),
                 QRectF(graphicX - 9, graphicY - 20, condensedX + cardWidth + 2 * 9, folderHeight + 20));
        // As many cards fan out as fit above, 142 + 3 apart, each 2.5 degrees more turned, the
        // topmost at least 10 below the screen's top: six on this screen.
        QCOMPARE(window->property("expandedCardCount").toInt(), 6);
        // Cards sit at the stack's slot, centred on the folder's body (866 to 866 + 174); the
        // second and later lean by their fixed angles.
        QTRY_VERIFY(card(2));
        QTRY_COMPARE(card(0)->x(), graphicX + condensedX);
        QCOMPARE(card(0)->y(), (graphicY + graphicY + 174) / 2 - cardHeight / 2);
        QCOMPARE(card(0)->rotation(), 0.0);
        QVERIFY(qAbs(card(1)->rotation() - (-5.855)) < 0.01);
        QVERIFY(qAbs(card(2)->rotation() - 2.995) < 0.01);
        // The window takes the mouse over the folder and its card, and nowhere else.
        QTRY_VERIFY(takesMouseAt(QPointF(graphicX + 20, graphicY + folderHeight / 2)));
        QVERIFY(takesMouseAt(card(0)->mapToGlobal(QPointF(card(0)->width() / 2, card(0)->height() / 2))));
        for (const QPointF& away : {QPointF(900, 500), QPointF(graphicX + 20, graphicY - cardHeight),
                                    QPointF(graphicX + condensedX + cardWidth + 40, graphicY + folderHeight / 2)})
            QVERIFY2(!takesMouseAt(away), qPrintable(QStringLiteral("%1,%2").arg(away.x()).arg(away.y())));
    }

    void hoverSlidesTheCardsOutAndAClickFansThem()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        QQuickWindow* window = folder();
        moveTo(QPointF(80, 1000)); // over the folder graphic
        QTRY_VERIFY2_WITH_TIMEOUT(state() == QStringLiteral("rollover"),
                                  qPrintable(QStringLiteral("cursor %1 %2,%3 hovered %4")
                                                 .arg(window->property("_hasGlobalCursor").toBool())
                                                 .arg(window->property("_globalCursor").toPointF().x())
                                                 .arg(window->property("_globalCursor").toPointF().y())
                                                 .arg(window->property("_globalHovered").toBool())),
                                  5000);
        QCOMPARE(rectProperty("_uiHitRect"), QRectF(8, 846, 312, 217));
        QTRY_VERIFY(takesMouseAt(QPointF(80, 1000)));
        QTRY_COMPARE(card(0)->x(), 122.0);

        moveTo(QPointF(900, 500));
        QTRY_VERIFY2_WITH_TIMEOUT(state() == QStringLiteral("condensed"),
                                  qPrintable(QStringLiteral("%1 cursor %2,%3 hovered %4")
                                                 .arg(state())
                                                 .arg(window->property("_globalCursor").toPointF().x())
                                                 .arg(window->property("_globalCursor").toPointF().y())
                                                 .arg(window->property("_globalHovered").toBool())),
                                  5000);

        clickAt(QPointF(80, 1000));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("expanded"), 10000);
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(card(i)->x(), 122.0 + 3 * i * i);
            QTRY_COMPARE(card(i)->y(), 882.0 - 145 * i);
            QTRY_COMPARE(card(i)->rotation(), 2.5 * i);
        }
        QTest::qWait(400);
        saveScreenshot(QStringLiteral("preview_folder_expanded.png"));

        // Leaving the fan keeps it open; a press outside the footprint closes it.
        moveTo(QPointF(1200, 300));
        QTest::qWait(300);
        QCOMPARE(state(), QStringLiteral("expanded"));
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseclick 1")});
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("condensed"), 10000);
    }

    // A pointer placed rather than moved (a warp, as remote desktops, absolute tablets and
    // xdotool make) gives no raw motion; the folder's hover follows it all the same.
    void aPlacedPointerIsFollowed()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(XDesktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("80"), QStringLiteral("1000")}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("rollover"), 5000);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("500")}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("condensed"), 5000);
    }

    void cardsShowTheirThumbnailsAndTheBarActs()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        moveTo(QPointF(200, 950)); // over the slid-out newest card
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("rollover"), 10000);
        QTRY_COMPARE(folder()->property("_topHoveredCardIndex").toInt(), 0);
        QQuickItem* newest = card(0);
        QTRY_VERIFY(newest->property("isHovered").toBool());
        QTRY_VERIFY(named(newest, QStringLiteral("previewFolderCardThumbnail")));
        QTRY_VERIFY(named(newest, QStringLiteral("previewFolderAction_copy")));
        for (const char* kind : {"edit", "copy", "save", "share", "trash"})
            QVERIFY2(named(newest, QStringLiteral("previewFolderAction_") + QLatin1String(kind)), kind);
        QTest::qWait(300);
        saveScreenshot(QStringLiteral("preview_folder_rollover.png"));
        // The newest card is the last document written: blue.
        const QImage shown = folder()->grabWindow();
        QCOMPARE(nearestPrimary(shown.pixelColor(globalCentre(newest).toPoint() + QPoint(0, -30))), QColor(Qt::blue));
    }

    // With "move to the Trash without asking", the bar's trash button moves that capture to the
    // Trash, the card goes, and the finished batch is recorded.
    void deleteMovesTheCaptureToTheTrash()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        moveTo(QPointF(200, 950));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("rollover"), 10000);
        QQuickItem* newest = card(0);
        QTRY_VERIFY(named(newest, QStringLiteral("previewFolderAction_trash")));
        const QString target = newest->property("capturePath").toString();
        QVERIFY(QFile::exists(target));
        m_analytics.clear();
        clickAt(globalCentre(named(newest, QStringLiteral("previewFolderAction_trash"))));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(target), 10000);
        const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                + QStringLiteral("/Trash/files/") + QFileInfo(target).fileName();
        QVERIFY2(QFile::exists(trashed), qPrintable(trashed));
        QTRY_COMPARE_WITH_TIMEOUT(m_history->rowCount(), 2, 10000);
        QTRY_VERIFY(([&] {
            for (const QVariant& entry : m_analytics.events()) {
                const QVariantMap event = entry.toMap();
                const QVariantMap properties = event.value(QStringLiteral("properties")).toMap();
                if (event.value(QStringLiteral("name")) == QStringLiteral("ui_action")
                    && properties.value(QStringLiteral("action")) == QStringLiteral("delete_capture"))
                    return properties.value(QStringLiteral("type")) == QStringLiteral("move_to_trash")
                           && properties.value(QStringLiteral("count")) == QStringLiteral("1");
            }
            return false;
        }()));
    }

    // Copy and Save As take the capture drawn anew at full resolution with its annotations, not
    // its stored thumbnail (at most 2048 pixels wide): the clipboard, read by another process,
    // holds it; the save dialog starts in the save folder with the first offered format, and a
    // name typed without an extension takes the selected filter's.
    void copyAndSaveTakeTheFullResolutionRender()
    {
        const QColor magenta(255, 0, 255);
        const QVariantMap rectangle{{"type", "rectangle"},
                                    {"startPoint", QPointF(2000, 200)},
                                    {"endPoint", QPointF(2300, 800)},
                                    {"strokeWidth", 16},
                                    {"color", magenta},
                                    {"shadowEnabled", false}};
        Document* document = saveRealDocument(QStringLiteral("wide capture.quillpack"), QSize(2600, 1000), rectangle);
        QVERIFY(document);
        pointAtTheNewestCard(document->filePath());
        if (QTest::currentTestFailed())
            return;
        QQuickItem* newest = card(0);
        QTRY_VERIFY(newest->property("isHovered").toBool());
        QTRY_VERIFY(named(newest, QStringLiteral("previewFolderAction_copy")));
        const auto showsTheCapture = [&](const QImage& image) {
            return image.size() == QSize(2600, 1000) && nearestPrimary(image.pixelColor(2000, 500)) == QColor(magenta)
                   && image.pixelColor(1000, 500) == QColor(250, 200, 0);
        };

        m_analytics.clear();
        clickAt(globalCentre(named(newest, QStringLiteral("previewFolderAction_copy"))));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("expanded"), 10000);
        // This process owns the clipboard: it must keep serving it while xclip reads.
        QImage pasted;
        for (int attempt = 0; attempt < 40 && !showsTheCapture(pasted); ++attempt) {
            QProcess xclip;
            xclip.start(QStringLiteral("xclip"),
                        {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                         QStringLiteral("image/png"), QStringLiteral("-o")});
            QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 10000);
            pasted = QImage::fromData(xclip.readAllStandardOutput(), "PNG");
            if (!showsTheCapture(pasted))
                QTest::qWait(250);
        }
        QVERIFY2(showsTheCapture(pasted), qPrintable(QStringLiteral("%1x%2").arg(pasted.width()).arg(pasted.height())));
        QVERIFY(!m_analytics.events().isEmpty());
        const QVariantMap copied = m_analytics.events().first().toMap();
        QCOMPARE(copied.value(QStringLiteral("name")).toString(), QStringLiteral("copy_to_clipboard"));
        QCOMPARE(copied.value(QStringLiteral("properties")).toMap().value(QStringLiteral("source")).toString(),
                 QStringLiteral("preview_folder"));

        // The user last worked in another program's window: the dialog opened from the folder,
        // which never takes the focus, takes the keyboard from it.
        XDesktop::OtherProgram other(QRect(1300, 150, 300, 100));
        QVERIFY(!other.focus(20000).isEmpty());
        m_analytics.clear();
        moveTo(QPointF(200, 950));
        QTRY_VERIFY_WITH_TIMEOUT(named(newest, QStringLiteral("previewFolderAction_save")), 10000);
        clickAt(globalCentre(named(newest, QStringLiteral("previewFolderAction_save"))));
        QQuickItem* field = nullptr;
        QVERIFY(
            QTest::qWaitFor([&] { return (field = DialogItems::inDialog("fileNameTextField")) != nullptr; }, 20000));
        QObject* dialog = folder()->findChild<QObject*>(QStringLiteral("previewFolderSaveAsDialog"));
        QVERIFY(dialog);
        QCOMPARE(QDir(dialog->property("currentFolder").toUrl().toLocalFile()).absolutePath(),
                 QDir(m_saves).absolutePath());
        QVERIFY(m_analytics.events().isEmpty());
        QQuickWindow* popup = field->window();
        const QPointer<QQuickWindow> dialogWindow(popup);
        const QString dialogWindowId = QString::number(popup->winId());
        popup->grabWindow().save(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/preview_folder_save_dialog.png"));
        // No name is suggested and the keys are in the field: what is typed there is the name,
        // Enter saves, and a name typed without an extension is saved as a JPEG.
        QTRY_COMPARE(field->property("text").toString(), QString());
        QVERIFY(QTest::qWaitForWindowActive(popup, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(XDesktop::focusedWindow(), dialogWindowId, 10000);
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(XDesktop::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                    QStringLiteral("saved wide")}),
                 0);
        QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
        QTRY_VERIFY(!m_analytics.events().isEmpty());
        const QVariantMap exported = m_analytics.events().last().toMap();
        QCOMPARE(exported.value(QStringLiteral("name")).toString(), QStringLiteral("image_exported"));
        QCOMPARE(exported.value(QStringLiteral("properties")).toMap().value(QStringLiteral("format")).toString(),
                 QStringLiteral("jpg"));
        QCOMPARE(exported.value(QStringLiteral("properties")).toMap().value(QStringLiteral("source")).toString(),
                 QStringLiteral("preview_folder"));
        const QString written = m_saves + QStringLiteral("/saved wide.jpg");
        const auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12
                   && qAbs(a.blue() - b.blue()) <= 12;
        };
        QImage saved;
        QTRY_VERIFY_WITH_TIMEOUT(!(saved = QImage(written, "JPEG")).isNull(), 20000);
        QCOMPARE(saved.size(), QSize(2600, 1000));
        QVERIFY(near(saved.pixelColor(2000, 500), QColor(magenta)));
        QVERIFY(near(saved.pixelColor(1000, 500), QColor(250, 200, 0)));

        // Share hands the same render to the application chosen in the picker; the share is
        // recorded at the press on the share button. The dialog's window is gone from the
        // screen first: a click while the server still shows it would land on it.
        QTRY_VERIFY_WITH_TIMEOUT(!dialogWindow || !dialogWindow->isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!XDesktop::isViewable(dialogWindowId), 10000);
        // The copy's tap was a click on the card too, which spread the fan; with the dialog gone
        // the program is no longer the active one, and the fan folds back.
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("condensed"), 10000);
        moveTo(QPointF(900, 500));
        QTRY_VERIFY_WITH_TIMEOUT(!folder()->property("_globalHovered").toBool(), 10000);
        m_analytics.clear();
        QFile::remove(s_xdg->filePath(QStringLiteral("viewer.args")));
        moveTo(QPointF(200, 950));
        // The save rescanned the folder, which may have made the cards anew: the newest card is
        // looked up again.
        QTRY_VERIFY_WITH_TIMEOUT(card(0) && card(0)->property("capturePath").toString() == document->filePath()
                                     && card(0)->property("isHovered").toBool(),
                                 10000);
        newest = card(0);
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("rollover"), 10000);
        QTRY_COMPARE(newest->x(), 122.0); // slid out from under the folder
        QTRY_VERIFY_WITH_TIMEOUT(named(newest, QStringLiteral("previewFolderAction_share")), 10000);
        clickAt(globalCentre(named(newest, QStringLiteral("previewFolderAction_share"))));
        auto* share = m_engine->singletonInstance<ShareManager*>("com.bramblecove.components", "ShareManager");
        QVERIFY(share);
        QTRY_VERIFY2_WITH_TIMEOUT(shownSharePicker(),
                                  qPrintable(QStringLiteral("folder %1, %2 cards").arg(state()).arg(card(1) ? 2 : 1)),
                                  20000);
        QMenu* picker = shownSharePicker();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        QAction* viewer = nullptr;
        for (QAction* action : picker->actions())
            if (action->text() == u"Folder Viewer")
                viewer = action;
        QVERIFY(viewer);
        QCOMPARE(m_analytics.events().size(), 1);
        const QVariantMap shared = m_analytics.events().first().toMap();
        QCOMPARE(shared.value(QStringLiteral("name")).toString(), QStringLiteral("shared_via_os"));
        QCOMPARE(shared.value(QStringLiteral("properties")).toMap().value(QStringLiteral("source")).toString(),
                 QStringLiteral("preview_folder"));
        saveScreenshot(QStringLiteral("preview_folder_share_picker.png"));
        const QPoint item = picker->mapToGlobal(picker->actionGeometry(viewer).center());
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(item.x()).arg(item.y()),
                                                  QStringLiteral("usleep 80000"), QStringLiteral("mouseclick 1")});
        QTRY_COMPARE_WITH_TIMEOUT(viewerArguments().size(), 1, 10000);
        const QString handed = viewerArguments().first();
        QVERIFY2(handed.endsWith(QStringLiteral("/wide capture.png")), qPrintable(handed));
        QVERIFY(showsTheCapture(QImage(handed)));
        QCOMPARE(m_analytics.events().size(), 1);
        m_documents->closeDocument(document);
    }

    // The folder is drawn over the card stack: a click on it fans the cards out and reaches no
    // button of a card beneath it, as the newest card's are while they slide out from under it.
    void aClickOnTheFolderReachesNoButtonBeneathIt()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        const QPointF onTheFolder(80, 1000);
        moveTo(onTheFolder);
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("rollover"), 10000);
        QTRY_COMPARE(card(0)->x(), 122.0);
        card(0)->setX(40);   // caught in its slide: its edit button lies under the folder's body
        moveTo(onTheFolder); // the card under the pointer shows its buttons
        QQuickItem* edit = nullptr;
        QTRY_VERIFY((edit = named(card(0), QStringLiteral("previewFolderAction_edit"))));
        const QRectF button = edit->mapRectToScene(edit->boundingRect()).translated(folder()->position());
        QVERIFY2(button.contains(onTheFolder), qPrintable(QStringLiteral("%1,%2").arg(button.x()).arg(button.y())));
        QTRY_VERIFY(takesMouseAt(onTheFolder));
        m_analytics.clear();
        QSignalSpy editorOpened(m_windows.get(), &WindowManager::editorOpenedForDocument);
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseclick 1")});
        // The folder's tap and any beneath it run in the same release.
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("expanded"), 10000);
        for (const QVariant& event : m_analytics.events())
            QVERIFY(event.toMap().value(QStringLiteral("properties")).toMap().value(QStringLiteral("action")).toString()
                    != QStringLiteral("edit"));
        QCOMPARE(editorOpened.count(), 0);
    }

    // A double-click on a card of the fan opens its capture in the editor, which dims the folder
    // until the editor goes.
    void aDoubleClickInTheFanOpensTheEditor()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        Document* document = saveRealDocument(QStringLiteral("opened.quillpack"));
        QVERIFY(document);
        const QString opened = document->filePath();
        m_history->refresh();
        QTRY_COMPARE_WITH_TIMEOUT(card(0)->property("capturePath").toString(), opened, 10000);
        // The folder's input region follows it a frame behind its drawing.
        QTRY_VERIFY_WITH_TIMEOUT(takesMouseAt(QPointF(80, 1000)), 10000);
        clickAt(QPointF(80, 1000));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("expanded"), 10000);
        QSignalSpy editorOpened(m_windows.get(), &WindowManager::editorOpenedForDocument);
        moveTo(QPointF(216, 920));
        QTRY_VERIFY_WITH_TIMEOUT(takesMouseAt(QPointF(216, 920)), 10000);
        QTest::qWait(300);
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseclick 1"), QStringLiteral("mouseclick 1")});
        QTRY_COMPARE_WITH_TIMEOUT(editorOpened.count(), 1, 20000);
        QTRY_VERIFY(folder()->property("_disabled").toBool());
        QCOMPARE(state(), QStringLiteral("condensed"));
        m_windows->destroyEditorWindow();
        QTRY_VERIFY(!folder()->property("_disabled").toBool());
    }

    // The close button dismisses the folder: the window goes, and the dismissal is recorded.
    void theCloseButtonDismissesTheFolder()
    {
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(takesMouseAt(QPointF(80, 1000)), 10000);
        moveTo(QPointF(80, 1000));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("rollover"), 10000);
        QQuickItem* close = named(folder()->contentItem(), QStringLiteral("previewFolderDismiss"));
        QTRY_VERIFY(close);
        m_analytics.clear();
        QPointer<QQuickWindow> window = folder();
        clickAt(globalCentre(close));
        QTRY_VERIFY_WITH_TIMEOUT(!window, 10000);
        QVERIFY(!m_windows->windowRoot(WindowManager::PreviewFolder));
        QVERIFY(!m_analytics.events().isEmpty());
        QCOMPARE(m_analytics.events()
                     .last()
                     .toMap()
                     .value(QStringLiteral("properties"))
                     .toMap()
                     .value(QStringLiteral("action"))
                     .toString(),
                 QStringLiteral("dismiss_folder"));
    }

    // The tooltips of the folder's own buttons show whole on the screen with the folder in the
    // screen's bottom-left corner, where they are wider than the room left of their button, also
    // where the window is shaped to what it shows.
    void theFolderButtonsTooltipsShowWhole_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::newRow("open save folder")
            << QStringLiteral("previewFolderOpenFolder") << QStringLiteral("Open save folder");
        QTest::newRow("delete all") << QStringLiteral("previewFolderDeleteAll")
                                    << QStringLiteral("Delete all captures in the save folder");
    }
    void theFolderButtonsTooltipsShowWhole()
    {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        QQuickWindow* window = folder();
        moveTo(QPointF(80, 1000));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("rollover"), 10000);
        QQuickItem* target = named(window->contentItem(), button);
        QVERIFY(target);
        QObject* popup = nullptr;
        for (QObject* child : target->children()) {
            if (child->inherits("QQuickToolTip"))
                popup = child;
        }
        QVERIFY(popup);
        QCOMPARE(popup->property("text").toString(), tip);
        moveTo(globalCentre(target));
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), 10000);
        auto* drawn = popup->property("background").value<QQuickItem*>();
        QVERIFY(drawn);
        const QRect inWindow = drawn->mapRectToScene(drawn->boundingRect()).toAlignedRect();
        const QRect onScreen = inWindow.translated(window->position());
        QVERIFY2(window->screen()->geometry().contains(onScreen), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                 .arg(onScreen.x())
                                                                                 .arg(onScreen.y())
                                                                                 .arg(onScreen.width())
                                                                                 .arg(onScreen.height())));
        // The screen shows it to its left end, just inside its rounded corners.
        const QColor fill = drawn->property("color").value<QColor>();
        const QPoint leftEnd(onScreen.left() + qCeil(drawn->property("radius").toReal()) + 1, onScreen.center().y());
        QColor seen;
        const auto showsTheTip = [&] {
            seen = window->screen()->grabWindow(0, leftEnd.x(), leftEnd.y(), 1, 1).toImage().pixelColor(0, 0);
            return coloursNear(seen, fill, 16);
        };
        QTRY_VERIFY2(showsTheTip(), qPrintable(seen.name()));
        saveScreenshot(
            QStringLiteral("preview_folder_tooltip_%1%2.png")
                .arg(button, linuxCompositingManagerRunning() ? QString() : QStringLiteral("_no_compositor")));
        moveTo(QPointF(900, 500));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("condensed"), 10000);
    }

    // However a capture ends, the folder that comes back takes the mouse only where it shows: a
    // click beside it reaches the window below, also where a window manager frames the folder
    // anew at each show and a compositing manager leaves it unshaped.
    void aClickBesideTheFolderReachesTheWindowBelowAfterACapture_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("ended without a card") << QStringLiteral("no card");
        QTest::newRow("completed") << QStringLiteral("completed");
    }

    void aClickBesideTheFolderReachesTheWindowBelowAfterACapture()
    {
        QFETCH(QString, ending);
        // One window beneath the folder for the clicks before the capture, another for those
        // after it, so that a press still on its way from before never counts for after.
        PressCounter before(QRect(1200, 600, 400, 300));
        PressCounter after(QRect(1200, 150, 400, 300));
        for (PressCounter* below : {&before, &after}) {
            below->show();
            QVERIFY(QTest::qWaitForWindowExposed(below, 30000));
        }
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        // Each try clicks again: the window manager learns the folder's input region a little
        // after the folder shows.
        const auto clickReaches = [](const QPoint& point, const PressCounter& below) {
            return QTest::qWaitFor([&] { return XDesktop::click(point), below.presses > 0; }, 20000);
        };
        QVERIFY(clickReaches(QPoint(1400, 750), before));

        emit m_windows->captureStarted();
        QTRY_VERIFY(!folder()->isVisible());
        if (ending == QStringLiteral("escape")) {
            m_windows->requestCaptureCancel();
        } else if (ending == QStringLiteral("no card")) {
            m_windows->notifyCaptureEndedWithoutCard();
        } else {
            Document* document = saveRealDocument(QStringLiteral("after-%1.quillpack").arg(QTest::currentDataTag()));
            QVERIFY(document);
            m_windows->notifyCaptureCompleted(document, QGuiApplication::primaryScreen()->geometry(),
                                              QRect(600, 300, 640, 400));
        }
        QVERIFY(QTest::qWaitForWindowExposed(folder(), 30000));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("condensed"), 10000);
        QVERIFY(clickReaches(QPoint(1400, 300), after));
    }

    // A capture for the folder warps in, lands as the newest card and reports the landing once.
    void aCaptureWarpsInAndReportsTheLanding()
    {
        moveTo(QPointF(1500, 200));
        Document* document = saveRealDocument(QStringLiteral("landed.quillpack"));
        QVERIFY(document);

        QSignalSpy settled(m_windows.get(), &WindowManager::captureRevealSettled);
        m_windows->notifyCaptureCompleted(document, QGuiApplication::primaryScreen()->geometry(),
                                          QRect(600, 300, 640, 400));
        QTRY_COMPARE(state(), QStringLiteral("incoming"));
        QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("condensed"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(card(0)->property("capturePath").toString(),
                                  m_saves + QStringLiteral("/landed.quillpack"), 10000);
        QCOMPARE(settled.count(), 1); // and no second time while the card took its saved path
    }

    // Dragging a card carries the capture out as an image file, once it is drawn and while the
    // card is still held; a card let go before that carries nothing. A press on a button of the
    // card's bar is the card's too: dragged on, it drags the card out and taps no button.
    void aCardDragsItsImageOut_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("from the card") << QString();
        QTest::newRow("from a button of its bar") << QStringLiteral("copy");
    }

    void aCardDragsItsImageOut()
    {
        QFETCH(QString, button);
        Document* document = saveRealDocument(QStringLiteral("dragged.quillpack"));
        QVERIFY(document);
        pointAtTheNewestCard(document->filePath());
        if (QTest::currentTestFailed())
            return;
        QPointF from(200, 950);
        QTRY_VERIFY(card(0)->property("isHovered").toBool());
        if (!button.isEmpty()) {
            QTRY_COMPARE(card(0)->x(), 122.0); // slid out from under the folder
            QQuickItem* pressed = nullptr;
            QTRY_VERIFY((pressed = named(card(0), QStringLiteral("previewFolderAction_") + button)));
            from = globalCentre(pressed);
            moveTo(from);
        }
        QTRY_VERIFY_WITH_TIMEOUT(takesMouseAt(from), 10000);
        const auto dragOut = [&](const QStringList& afterTheMoves) {
            QStringList steps{QStringLiteral("mousedown 1"),
                              QStringLiteral("mousemove %1 %2").arg(qRound(from.x()) + 10).arg(qRound(from.y())),
                              QStringLiteral("mousemove 400 600")};
            return steps + afterTheMoves;
        };
        m_analytics.clear();
        // The pointer moves while this process answers the drag, so it runs beside the event loop.
        QProcess drag;
        drag.start(QStringLiteral("xte"),
                   dragOut({QStringLiteral("mousemove 700 400"), QStringLiteral("usleep 1500000"),
                            QStringLiteral("mousemove 705 405"), QStringLiteral("usleep 1500000"),
                            QStringLiteral("mouseup 1")}));
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            for (const QVariant& entry : m_analytics.events())
                if (entry.toMap().value(QStringLiteral("name")) == QStringLiteral("drag_exported"))
                    return entry.toMap().value(QStringLiteral("properties")).toMap().value(QStringLiteral("source"))
                           == QStringLiteral("preview_folder");
            return false;
        }()),
                                 10000);
        // The drag ended (dropped on nothing) and the folder takes input again.
        QTRY_VERIFY_WITH_TIMEOUT(drag.state() == QProcess::NotRunning, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton), 10000);
        QCOMPARE(m_analytics.count(QStringLiteral("copy_to_clipboard")), 0);

        // A flick, let go before the capture is drawn: once it is drawn, nothing is dragged.
        moveTo(from);
        QTRY_VERIFY_WITH_TIMEOUT(card(0)->property("isHovered").toBool(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(takesMouseAt(from), 10000);
        auto* exporter = m_engine->singletonInstance<ExportManager*>("com.bramblecove.components", "ExportManager");
        QVERIFY(exporter);
        QSignalSpy drawn(exporter, &ExportManager::documentRendered);
        m_analytics.clear();
        QProcess::execute(QStringLiteral("xte"), dragOut({QStringLiteral("mouseup 1")}));
        QVERIFY(drawn.wait(20000));
        QCoreApplication::processEvents();
        for (const QVariant& entry : m_analytics.events())
            QVERIFY(entry.toMap().value(QStringLiteral("name")) != QStringLiteral("drag_exported"));
        QCOMPARE(m_analytics.count(QStringLiteral("copy_to_clipboard")), 0);
        QVERIFY(!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
    }

    // A capture listed before its first save has written its file has no size yet: the folder's
    // size line stays empty rather than reading "0 bytes", and shows the size once the file is in.
    void theSizeLineWaitsForTheFirstFile()
    {
        const QString stored =
            QDir(m_saves).entryInfoList({QStringLiteral("*.quillpack")}, QDir::Files).value(0).absoluteFilePath();
        QVERIFY(!stored.isEmpty());
        const int listed = m_history->rowCount();
        QTemporaryDir fresh;
        SettingsManager::instance()->setSaveDirectory(fresh.path());
        QTRY_COMPARE_WITH_TIMEOUT(m_history->rowCount(), 0, 10000);
        const QString path = fresh.filePath(QStringLiteral("pending.quillpack"));
        // As a capture brings it: its picture kept for the card until the file has one.
        auto* pictures =
            static_cast<CaptureHistoryImageProvider*>(m_engine->imageProvider(QStringLiteral("capturehistory")));
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(0, 140, 200));
        pictures->setPendingThumbnail(path, picture);
        m_history->addPendingEntry(path);
        showFolderWithCursorAway();
        if (QTest::currentTestFailed())
            return;
        QQuickItem* size = named(folder()->contentItem(), QStringLiteral("previewFolderSize"));
        QVERIFY(size);
        QCOMPARE(size->property("text").toString(), QString());
        QVERIFY(QFile::copy(stored, path));
        m_history->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(m_history->totalBytes() > 0, 10000);
        QCOMPARE(size->property("text").toString(), m_history->totalSizeText());
        pictures->clearPendingThumbnail(path);
        m_windows->destroyPreviewFolderWindow();
        QTRY_VERIFY(!folder());
        SettingsManager::instance()->setSaveDirectory(m_saves);
        QTRY_COMPARE_WITH_TIMEOUT(m_history->rowCount(), listed, 10000);
    }

    // A press on a card's button and its release with the pointer kept still act on that button
    // however far the card moved meanwhile (it slides out and fans under a pointer that stays),
    // and the button drawn under the still pointer follows the card; a release where the pointer
    // itself slipped off the button acts on none.
    void aButtonActsOnAPressReleasedAfterItsCardMoved_data()
    {
        QTest::addColumn<qreal>("cardMoves");
        QTest::addColumn<int>("pointerMoves");
        QTest::addColumn<QString>("drawnHovered");
        QTest::addColumn<bool>("copies");
        QTest::newRow("the card slides on by a button") << 28.0 << 0 << QStringLiteral("edit") << true;
        QTest::newRow("the card slides back by a button") << -28.0 << 0 << QStringLiteral("save") << true;
        QTest::newRow("the pointer slips off the button") << 0.0 << 4 << QString() << false;
    }

    void aButtonActsOnAPressReleasedAfterItsCardMoved()
    {
        QFETCH(qreal, cardMoves);
        QFETCH(int, pointerMoves);
        QFETCH(QString, drawnHovered);
        QFETCH(bool, copies);
        // The newest card a capture saved as the program saves one, which copies cleanly.
        static QPointer<Document> document;
        if (!document) {
            document = saveRealDocument(QStringLiteral("still pointer.quillpack"));
            QVERIFY(document);
        }
        pointAtTheNewestCard(document->filePath());
        if (QTest::currentTestFailed())
            return;
        QQuickItem* newest = card(0);
        QTRY_COMPARE(newest->x(), 122.0);
        QQuickItem* copy = nullptr;
        QTRY_VERIFY((copy = named(newest, QStringLiteral("previewFolderAction_copy"))));
        QObject* tap = nullptr;
        for (QObject* child : copy->children())
            if (child->inherits("QQuickTapHandler"))
                tap = child;
        QVERIFY(tap);
        // The pointer at the copy button's middle, or at its right edge when it slips off it.
        const QPointF at =
            copy->mapToGlobal(QPointF(pointerMoves > 0 ? copy->width() - 1 : copy->width() / 2, copy->height() / 2));
        moveTo(at);
        QTRY_VERIFY(takesMouseAt(at));
        QTRY_VERIFY(copy->property("_hovered").toBool());

        m_analytics.clear();
        const qreal restX = newest->x();
        // However the row ends, the button is let go and the card goes back to its binding's place.
        const auto restore = qScopeGuard([&] {
            if (tap->property("pressed").toBool())
                QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseup 1")});
            newest->setX(restX);
            moveTo(QPointF(1500, 200));
            // The tap is also a click on its card, which fans the cards out.
            QMetaObject::invokeMethod(named(folder()->contentItem(), QStringLiteral("previewFolderStage")),
                                      "transitionTo", Q_ARG(QVariant, QStringLiteral("condensed")));
        });
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousedown 1")});
        QTRY_VERIFY(tap->property("pressed").toBool());
        if (pointerMoves > 0)
            QProcess::execute(
                QStringLiteral("xte"),
                {QStringLiteral("mousemove %1 %2").arg(qRound(at.x()) + pointerMoves).arg(qRound(at.y()))});
        newest->setX(restX + cardMoves);
        if (!drawnHovered.isEmpty()) {
            // The pointer has not moved: the button under it now is the one drawn so.
            QStringList hovered;
            for (const char* kind : {"edit", "copy", "save", "share", "trash"})
                if (named(newest, QStringLiteral("previewFolderAction_") + QLatin1String(kind))
                        ->property("_hovered")
                        .toBool())
                    hovered << QLatin1String(kind);
            QCOMPARE(hovered.join(u' '), drawnHovered);
        }
        QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mouseup 1")});
        QTRY_VERIFY(!tap->property("pressed").toBool());
        QCOMPARE(m_analytics.count(QStringLiteral("copy_to_clipboard")), copies ? 1 : 0);
        QCOMPARE(m_analytics.count(QStringLiteral("ui_action")), 0);
    }

    void cleanupTestCase()
    {
        m_windows->destroyPreviewFolderWindow();
        QCoreApplication::processEvents();
    }
};

int main(int argc, char** argv)
{
    static QTemporaryDir xdg;
    s_xdg = &xdg;
    ShareTestViewer::install(xdg, "Folder Viewer");
    QApplication app(argc, argv);
    PreviewFolderTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "preview_folder_test.moc"
