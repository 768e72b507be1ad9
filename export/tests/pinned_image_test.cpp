#include "export/ExportManager.h"
#include "export/PinnedImageWidget.h"
#include "platform/linux/LinuxWindowHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

Q_IMPORT_QML_PLUGIN(com_bramblecove_componentsPlugin)

// The pinned-image window on the test's X server: its size rules, the resize from its edges and
// corners, the move with the pointer through its overlay, lock, the controls on hover and the
// close control, which removes its image file; the drag out of it into another program.
namespace {

QTemporaryDir* s_files = nullptr;

// A pin file: red on the left half, blue on the right.
QString pinFile(const QSize& size)
{
    static int n = 0;
    const QString path = s_files->filePath(QStringLiteral("pin-%1.png").arg(++n));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    image.save(path, "PNG");
    return path;
}

QQuickItem* overlayItem(PinnedImageWidget* widget, const char* name)
{
    QQuickItem* root = widget->overlay()->rootObject();
    return root ? root->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The item named `name` among the menu's entries.
QQuickItem* findItem(QObject* menu, const QString& name)
{
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        if (item && item->objectName() == name)
            return item;
    }
    return nullptr;
}

bool xte(const QStringList& commands)
{
    return QProcess::execute(QStringLiteral("xte"), commands) == 0;
}

QString recordOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The drag running in this process, or null.
QDrag* runningDrag()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (QDrag* drag = window->findChild<QDrag*>())
            return drag;
    return nullptr;
}

void saveScreenPicture(const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name);
}

void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name);
}

} // namespace

class PinnedImageTest : public QObject
{
    Q_OBJECT

private slots:
    void startsAtTheImagesLogicalSizeWithinTheScreen()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        PinnedImageWidget small(pinFile({400, 300}), 400, 300);
        QVERIFY(small.isOverlayLoaded());
        QCOMPARE(small.size(), QSize(400, 300));
        QCOMPARE(small.scalePercent(), 100);
        QCOMPARE(small.geometry().center().x(), available.center().x());
        QVERIFY(small.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(small.windowFlags() & Qt::FramelessWindowHint);

        const QSize huge(available.width() * 2, available.height());
        PinnedImageWidget large(pinFile({8, 4}), huge.width(), huge.height());
        QCOMPARE(large.width(), int(available.width() * 0.8));
        QCOMPARE(large.scalePercent(), 100);
        PinnedImageWidget dot(pinFile({1, 1}), 1, 1);
        QCOMPARE(dot.size(), QSize(1, 1));
    }

    void scalingKeepsTheAspectAndItsFloor_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("reported");
        // 800 x 200: aspect 4.
        QTest::newRow("half, below the minimum height") << 50 << QSize(480, 120) << 60;
        QTest::newRow("tenth, below the minimum height") << 10 << QSize(480, 120) << 60;
        QTest::newRow("three quarters") << 75 << QSize(600, 150) << 75;
        QTest::newRow("whole") << 100 << QSize(800, 200) << 100;
    }
    void scalingKeepsTheAspectAndItsFloor()
    {
        QFETCH(int, percent);
        QFETCH(QSize, size);
        QFETCH(int, reported);
        PinnedImageWidget widget(pinFile({8, 2}), 800, 200);
        QSignalSpy changed(&widget, &PinnedImageWidget::scalePercentChanged);
        widget.setScalePercent(percent);
        QCOMPARE(widget.size(), size);
        QCOMPARE(widget.scalePercent(), reported);
        QVERIFY(changed.count() >= 1);
        widget.toggleLock();
        widget.setScalePercent(100);
        QCOMPARE(widget.size(), size);
    }

    void edgeAndCornerResizesFollowTheirHandle_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("geometry");
        using H = PinnedImageWidget::ResizeHandle;
        // From 400 x 300 at (100, 100), aspect 4:3.
        QTest::newRow("right edge keeps the vertical centre")
            << int(H::Right) << QPoint(40, 0) << QRect(100, 85, 440, 330);
        QTest::newRow("bottom-right by height") << int(H::BottomRight) << QPoint(10, 30) << QRect(100, 100, 440, 330);
        QTest::newRow("tie follows dy") << int(H::BottomRight) << QPoint(30, 30) << QRect(100, 100, 440, 330);
        QTest::newRow("top-left keeps bottom-right") << int(H::TopLeft) << QPoint(40, 0) << QRect(140, 130, 360, 270);
        QTest::newRow("never below 40 wide") << int(H::Left) << QPoint(1000, 0) << QRect(460, 235, 40, 30);
        QTest::newRow("no handle") << int(H::None) << QPoint(50, 50) << QRect(100, 100, 400, 300);
    }
    void edgeAndCornerResizesFollowTheirHandle()
    {
        QFETCH(int, handle);
        QFETCH(QPoint, delta);
        QFETCH(QRect, geometry);
        PinnedImageWidget widget(pinFile({4, 3}), 400, 300);
        widget.setResizeStartGeometry(QRect(100, 100, 400, 300));
        QCOMPARE(widget.calculateNewGeometry(PinnedImageWidget::ResizeHandle(handle), delta), geometry);
    }

    void movesWithThePointerUnlessLockedAndClosesWithItsControl()
    {
        QPointer<PinnedImageWidget> widget = new PinnedImageWidget(pinFile({400, 300}), 400, 300);
        const QString file = widget->imagePath();
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QQuickWidget* overlay = widget->overlay();
        QQuickItem* image = overlayItem(widget, "pinnedImage");
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready

        // The pointer over the window shows the controls.
        QTest::mouseMove(overlay, QPoint(200, 150));
        QTRY_VERIFY(widget->showControls());
        QQuickItem* closeButton = overlayItem(widget, "closeButton");
        QQuickItem* bar = overlayItem(widget, "pinnedUtilityBar");
        QQuickItem* pill = overlayItem(widget, "scalePill");
        QVERIFY(closeButton && bar && pill);
        QTRY_VERIFY(closeButton->isVisible() && bar->isVisible() && pill->isVisible());
        QCOMPARE(overlayItem(widget, "scaleText")->property("text").toString(), QStringLiteral("100%"));
        saveScreenshot(widget, QStringLiteral("pinned_image.png"));

        // A press on the image and a drag with the real pointer move the window by the
        // pointer's movement; locked, the same drag leaves it where it is.
        const auto dragBy = [&](QPoint delta) {
            const QPoint grip = widget->mapToGlobal(QPoint(200, 100));
            QStringList commands{QStringLiteral("mousemove %1 %2").arg(grip.x()).arg(grip.y()),
                                 QStringLiteral("usleep 80000"), QStringLiteral("mousedown 1"),
                                 QStringLiteral("usleep 50000")};
            for (int step = 0; step < 5; ++step)
                commands << QStringLiteral("mousermove %1 %2").arg(delta.x() / 5).arg(delta.y() / 5)
                         << QStringLiteral("usleep 40000");
            commands << QStringLiteral("usleep 80000") << QStringLiteral("mouseup 1");
            return QProcess::execute(QStringLiteral("xte"), commands) == 0;
        };
        const QPoint start = widget->pos();
        QVERIFY(dragBy(QPoint(50, 30)));
        QTRY_COMPARE(widget->pos(), start + QPoint(50, 30));
        widget->toggleLock();
        QVERIFY(widget->isLocked());
        QVERIFY(dragBy(QPoint(60, 60)));
        QTest::qWait(100);
        QCOMPARE(widget->pos(), start + QPoint(50, 30));
        widget->toggleLock();

        // Resizing to half the width is shown in the pill.
        widget->resizeTo(200);
        QTRY_COMPARE(overlayItem(widget, "scaleText")->property("text").toString(), QStringLiteral("50%"));

        // The close control closes the window, and the window its file.
        QTest::mouseMove(overlay, QPoint(100, 75));
        QTRY_VERIFY(closeButton->isVisible());
        QTest::mouseClick(overlay, Qt::LeftButton, {}, centreOf(closeButton));
        QTRY_VERIFY(!widget);
        QVERIFY(!QFile::exists(file));
    }

    // The scale pill opens a menu of its own window, shown whole on the screen whatever the
    // pin's size; it offers the scales the pin can take (a pin is at least 40 wide and 120 high
    // and fits the screen), and each one chosen with the pointer is what the pin becomes.
    void theScaleMenuShowsWholeAndOffersWhatThePinBecomes_data()
    {
        QTest::addColumn<QSize>("pin");
        QTest::addColumn<QList<int>>("offered");
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QTest::newRow("400x300") << QSize(400, 300) << QList<int>{50, 100, 200};
        QTest::newRow("360x180, small") << QSize(360, 180) << QList<int>{100, 200};
        QTest::newRow("250x130, smaller than the menu") << QSize(250, 130) << QList<int>{100, 200};
        QTest::newRow("as wide as the screen")
            << QSize(screen.width() * 5 / 4, screen.height() / 2) << QList<int>{50, 100};
    }
    void theScaleMenuShowsWholeAndOffersWhatThePinBecomes()
    {
        QFETCH(QSize, pin);
        QFETCH(QList<int>, offered);
        const QList<int> presets{10, 25, 50, 100, 200};
        for (int percent : presets) {
            PinnedImageWidget widget(pinFile(pin), pin.width(), pin.height());
            widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&widget));
            // At the top of the screen, where a menu above the pill would leave it.
            widget.move(widget.x(), QGuiApplication::primaryScreen()->availableGeometry().top());
            QQuickWidget* overlay = widget.overlay();
            QTest::mouseMove(overlay, QPoint(widget.width() / 2, widget.height() / 2));
            QQuickItem* pill = overlayItem(&widget, "scalePill");
            QVERIFY(pill);
            QTRY_VERIFY(pill->isVisible());
            QTest::mouseClick(overlay, Qt::LeftButton, {}, centreOf(pill));
            QObject* menu = overlay->rootObject()->findChild<QObject*>(QStringLiteral("scaleMenu"));
            QVERIFY(menu);
            QTRY_VERIFY(menu->property("opened").toBool());

            // Every entry lies whole within the menu's own window, and that window within the
            // screen, wherever the pin's edges are.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            QQuickItem* item = nullptr;
            for (int preset : presets) {
                QQuickItem* entry = nullptr;
                QTRY_VERIFY((entry = findItem(menu, QStringLiteral("scaleMenuItem%1").arg(preset))));
                QTRY_VERIFY(entry->isVisible() && entry->width() > 0 && entry->window());
                QQuickWindow* window = entry->window();
                QVERIFY2(window != overlay->quickWindow(), "the menu is drawn inside the pin");
                QTRY_VERIFY(window->isExposed());
                const QRect inWindow =
                    entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height())).toAlignedRect();
                QVERIFY(QRect(QPoint(0, 0), window->size()).contains(inWindow));
                const QRect onScreen(window->mapToGlobal(inWindow.topLeft()), inWindow.size());
                QVERIFY2(screen.contains(onScreen),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(preset).arg(onScreen.x()).arg(onScreen.y())));
                QCOMPARE(entry->isEnabled(), offered.contains(preset));
                if (preset == percent)
                    item = entry;
            }
            if (percent == presets.first())
                saveScreenPicture(
                    QStringLiteral("pinned_image_scale_menu_%1x%2%3.png")
                        .arg(pin.width())
                        .arg(pin.height())
                        .arg(linuxCompositingManagerRunning() ? QString() : QStringLiteral("_no_compositor")));

            // The entry chosen with the pointer: an offered scale is what the pin becomes, one
            // that is not changes nothing.
            const QSize before = widget.size();
            QQuickWindow* window = item->window();
            const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            QTest::mouseMove(window, at);
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            if (offered.contains(percent)) {
                QTRY_COMPARE(widget.scalePercent(), percent);
                QTRY_VERIFY(!menu->property("visible").toBool());
                QTRY_COMPARE(overlayItem(&widget, "scaleText")->property("text").toString(),
                             QStringLiteral("%1%").arg(percent));
            } else {
                QCOMPARE(widget.size(), before);
                QVERIFY(QMetaObject::invokeMethod(menu, "close"));
                QTRY_VERIFY(!menu->property("visible").toBool());
            }
        }
    }

    // What the screen shows of a pin, run with and without a compositing manager: the image
    // wherever the window is not covered by a control, and the image again in the corners of
    // the rounded scale pill, never the black of an unblended transparent window.
    void theScreenShowsTheImageAroundItsControls()
    {
        PinnedImageWidget widget(pinFile({400, 300}), 400, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTRY_COMPARE(overlayItem(&widget, "pinnedImage")->property("status").toInt(), 1); // Image.Ready
        QTest::mouseMove(widget.overlay(), QPoint(200, 150));
        QQuickItem* pill = overlayItem(&widget, "scalePill");
        QVERIFY(pill);
        QTRY_VERIFY(pill->isVisible());
        QTest::qWait(300);

        const QRect frame = widget.frameGeometry();
        const QImage shot =
            widget.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const bool composited = linuxCompositingManagerRunning();
        shot.save(dir
                  + (composited ? QStringLiteral("/pinned_image_on_screen.png")
                                : QStringLiteral("/pinned_image_on_screen_no_compositor.png")));
        const QPoint inside = widget.geometry().topLeft() - frame.topLeft();
        const auto isRed = [](QColor c) { return c.red() > 110 && c.green() < 80 && c.blue() < 80; };
        const auto isBlue = [](QColor c) { return c.blue() > 110 && c.red() < 80 && c.green() < 80; };
        const QColor left = shot.pixelColor(inside + QPoint(60, 150));
        const QColor right = shot.pixelColor(inside + QPoint(340, 150));
        QVERIFY2(isRed(left), qPrintable(left.name()));
        QVERIFY2(isBlue(right), qPrintable(right.name()));
        const QPoint pillCorner = pill->mapToScene(QPointF(0, 0)).toPoint();
        QVERIFY2(pillCorner.x() < 200, "the pill's left corner lies over the red half");
        const QColor corner = shot.pixelColor(inside + pillCorner);
        QVERIFY2(isRed(corner), qPrintable(corner.name()));
    }

    void theExportManagerShowsOnePinAtATime()
    {
        ExportManager manager;
        const QString first = pinFile({300, 200});
        const QString second = pinFile({200, 100});
        QVERIFY(manager.showPinnedWidget(first, 300, 200));
        QPointer<PinnedImageWidget> shown = manager.pinnedWidget();
        QVERIFY(shown && shown->isVisible());
        QVERIFY(manager.showPinnedWidget(second, 200, 100));
        QTRY_VERIFY(!shown);
        QVERIFY(!QFile::exists(first));
        QVERIFY(QFile::exists(second));
        QCOMPARE(manager.pinnedWidget()->size(), QSize(200, 100));
        manager.pinnedWidget()->close();
        QTRY_VERIFY(!QFile::exists(second));
    }

    // The drag button of a pin pressed while another program has the keyboard focus (a pin
    // floats over the program in use): the drag starts from the pin's own window and the other
    // program gets the image dropped on it. Run with a window manager, which gives the pin the
    // focus as it is pressed, and without one, where the focus stays with the other program.
    void aDragFromAPinStartsFromItsWindowWhileAnotherProgramHasTheFocus()
    {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("drop.txt"));
        const QRect target(80, 80, 300, 260);
        QProcess other;
        other.start(QStringLiteral(QUILLORA_BINARY_DIR "/export/tests/drop_target"),
                    {record, QString::number(target.x()), QString::number(target.y()), QString::number(target.width()),
                     QString::number(target.height())});
        QVERIFY(other.waitForStarted());
        const auto stopOther = qScopeGuard([&] {
            other.kill();
            other.waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record + QStringLiteral(".shown")), 30000);

        PinnedImageWidget pin(pinFile({400, 300}), 400, 300);
        pin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pin));
        QVERIFY(!pin.geometry().intersects(target));
        QTRY_COMPARE(overlayItem(&pin, "pinnedImage")->property("status").toInt(), 1); // Image.Ready

        // A click in the other program gives it the focus (without a window manager it takes the
        // focus itself, as a program there does).
        QVERIFY(xte({QStringLiteral("mousemove %1 %2").arg(target.center().x()).arg(target.center().y()),
                     QStringLiteral("mouseclick 1")}));
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("^quillora drop target$"), QStringLiteral("windowfocus"),
                                    QStringLiteral("--sync")}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::focusWindow(), 10000);
        QProcess focus;
        focus.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowpid")});
        QVERIFY(focus.waitForFinished());
        QCOMPARE(focus.readAllStandardOutput().trimmed().toLongLong(), other.processId());

        const QPoint over = pin.mapToGlobal(QPoint(200, 150));
        QVERIFY(xte({QStringLiteral("mousemove %1 %2").arg(over.x()).arg(over.y())}));
        QTRY_VERIFY(pin.showControls());
        QQuickItem* button = overlayItem(&pin, "dragButton");
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible() && button->width() > 0);

        // Once the drag runs, the pointer goes over the other program and lets go there once it
        // has seen the drag.
        QPointer<QObject> dragSource;
        bool entered = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, &pin, [&] {
            QDrag* drag = runningDrag();
            if (!drag)
                return;
            watch.stop();
            dragSource = drag->parent();
            const QPoint drop = target.center();
            xte({QStringLiteral("mousemove %1 %2").arg(drop.x() - 5).arg(drop.y()),
                 QStringLiteral("mousemove %1 %2").arg(drop.x()).arg(drop.y())});
            entered = QTest::qWaitFor([&] { return recordOf(record).contains(QStringLiteral("enter")); }, 10000);
            xte({QStringLiteral("mouseup 1")});
        });
        watch.start();
        const QPoint press = pin.mapToGlobal(centreOf(button));
        QVERIFY(xte({QStringLiteral("mousemove %1 %2").arg(press.x()).arg(press.y()), QStringLiteral("mousedown 1")}));
        QTRY_VERIFY_WITH_TIMEOUT(recordOf(record).contains(QStringLiteral("done")), 15000);
        QVERIFY2(entered, "the drag never came over the other program");
        QCOMPARE(dragSource.data(), pin.windowHandle());
        QVERIFY2(recordOf(record).contains(QStringLiteral("image 400x300")), qPrintable(recordOf(record)));
        QVERIFY2(recordOf(record).contains(QStringLiteral("url ") + pin.imagePath()), qPrintable(recordOf(record)));
    }

    void copyFromAPinFindsItsFile()
    {
        PinnedImageWidget widget(pinFile({60, 40}), 60, 40);
        widget.copyToClipboard();
        QTRY_COMPARE(
            QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png"))).size(),
            QSize(60, 40));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QTemporaryDir files;
    s_files = &files;
    PinnedImageTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "pinned_image_test.moc"
