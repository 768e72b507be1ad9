// The Quillora executable on its own display: the composite hotkey takes the screen apart into
// the desktop and the three windows the test drew, the editor opens with them as image
// annotations in the screen's stacking order at their places, and a window dragged in the
// editor with the real pointer is where it was dragged to in the saved document and in the
// picture the save renders of it.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "capture/CaptureModel.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/annotations/AnnotationFactory.h"
#include "platform/CrossPlatformManager.h"
#include "test-support/ImageDifference.h"

#include "ColourWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QColor kRed(210, 40, 40);
const QColor kGreen(40, 170, 70);
const QColor kBlue(40, 70, 210);

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return coloursNear(a, b, tolerance);
}

// The bounding box of the pixels of one colour in an image; empty without any.
QRect boxOf(const QImage& image, const QColor& colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixelColor(x, y), colour))
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

// Where the red window's top-left corner is, in screen pixels from the green window's, in a
// rendered picture of the arrangement (the green window is 400 px wide on the screen).
QPointF redFromGreen(const QImage& picture)
{
    const QRect red = boxOf(picture, kRed);
    const QRect green = boxOf(picture, kGreen);
    if (red.isEmpty() || green.isEmpty())
        return QPointF(qQNaN(), qQNaN());
    const double scale = green.width() / 400.0;
    return QPointF(red.topLeft() - green.topLeft()) / scale;
}

int xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

} // namespace

class CompositeCaptureEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;
    std::vector<std::unique_ptr<ColourWindow>> m_windows;

    QDir saveFolder() const { return QDir(m_saves.filePath(QStringLiteral("captures"))); }

    QString savedDocument() const
    {
        const QStringList documents = saveFolder().entryList({QStringLiteral("*.quillpack")}, QDir::Files);
        return documents.size() == 1 ? saveFolder().filePath(documents.first()) : QString();
    }

    // The media annotations of the saved document, bottom to top, as (width, position).
    QList<QPair<int, QPointF>> savedArrangement()
    {
        return readSavedDocument(savedDocument(), [](Document* document) {
            QList<QPair<int, QPointF>> arrangement;
            CompositionModel* model = document->compositionModel();
            for (const QString& id : model->getAnnotationOrder()) {
                if (document->getAnnotationType(id) != QLatin1String("media"))
                    continue;
                const QTransform t = model->getAnnotationTransform(id);
                arrangement.append({document->getAnnotationProperty(id, QStringLiteral("originalWidth")).toInt(),
                                    QPointF(t.dx(), t.dy())});
            }
            return arrangement;
        });
    }

    // The thumbnail the last save stored in the document.
    QImage savedThumbnail()
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), savedDocument(), QStringLiteral("thumbnail.jpg")});
        if (!unzip.waitForFinished(10000))
            return {};
        return QImage::fromData(unzip.readAllStandardOutput()).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        // Front to back: red over green over blue, overlapping.
        m_windows.push_back(std::make_unique<ColourWindow>(kBlue, QRect(500, 300, 500, 350), QStringLiteral("Blue")));
        m_windows.push_back(std::make_unique<ColourWindow>(kGreen, QRect(800, 450, 400, 300), QStringLiteral("Green")));
        m_windows.push_back(std::make_unique<ColourWindow>(kRed, QRect(200, 150, 360, 240), QStringLiteral("Red")));
        for (auto& window : m_windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
            window->raise();
            QTest::qWait(200);
        }
        writeFreshSettings({
            {QStringLiteral("capture/saveDirectory"), saveFolder().path()},
            {QStringLiteral("features/experimentalFeatures"), true},
            {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("edit")},
        });
    }

    void compositeOpensAsMovableWindows()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        QTest::qWait(1000);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("100")}), 0);
        // Pressed again if no capture starts: a press made while the hotkeys are being grabbed
        // again after a keyboard mapping change (one comes at start) can be lost.
        bool started = false;
        for (int press = 0; press < 2 && !started; ++press) {
            QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+0")}), 0);
            started = QTest::qWaitFor([&] { return app.logged(QStringLiteral("Starting capture session")); }, 8000);
        }
        QVERIFY2(started, qPrintable(app.log.right(4000)));
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Composite screen capture complete")),
                                  qPrintable(app.log.right(4000)), 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved successfully to: ")),
                                  qPrintable(app.log.right(4000)), 30000);
        QVERIFY(app.logged(QStringLiteral("+ 3 windows")));

        // The desktop at the bottom, then blue, green and red (the front-most) on top, each at
        // its place less the 90 px shadow margin.
        const QList<QPair<int, QPointF>> arrangement = savedArrangement();
        QCOMPARE(arrangement.size(), 4);
        QCOMPARE(arrangement.at(0), qMakePair(1920, QPointF(0, 0)));
        QCOMPARE(arrangement.at(1), qMakePair(500 + 180, QPointF(500 - 90, 300 - 90)));
        QCOMPARE(arrangement.at(2), qMakePair(400 + 180, QPointF(800 - 90, 450 - 90)));
        QCOMPARE(arrangement.at(3), qMakePair(360 + 180, QPointF(200 - 90, 150 - 90)));
        // The thumbnail composed from the pieces shows the windows where they were.
        const QImage firstPicture = savedThumbnail();
        firstPicture.save(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/composite-thumbnail-before.png"));
        const QPointF before = redFromGreen(firstPicture);
        QVERIFY(!qIsNaN(before.x()));
        QVERIFY2(qAbs(before.x() + 600) < 12 && qAbs(before.y() + 300) < 12,
                 qPrintable(QStringLiteral("%1, %2").arg(before.x()).arg(before.y())));

        // Only the editor is left on screen: find the red window in it and drag it right and
        // down with the real pointer.
        for (auto& window : m_windows)
            window->hide();
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Editor drew its first frame")),
                                  qPrintable(app.log.right(4000)), 60000);
        for (auto& window : m_windows)
            QTRY_VERIFY_WITH_TIMEOUT(!window->isExposed(), 30000);
        QImage screen;
        QPoint red;
        const bool redShown = QTest::qWaitFor([&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            red = boxOf(screen, kRed).center();
            return red.x() > 0;
        }, 30000);
        const QDir shots(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
        QDir().mkpath(shots.path());
        screen.save(shots.filePath(QStringLiteral("composite-editor.png")));
        QVERIFY2(redShown, "the red window is not shown in the editor");
        const QPoint to = red + QPoint(150, 100);
        QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(red.x()), QString::number(red.y())}), 0);
        QCOMPARE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
        for (int step = 1; step <= 6; ++step) {
            const QPoint at = red + (to - red) * step / 6;
            QCOMPARE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}), 0);
            QTest::qWait(30);
        }
        QCOMPARE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
        QTest::qWait(500);
        const int saves = app.count(QStringLiteral("Document saved successfully to: "));
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Document saved successfully to: ")) > saves,
                                  qPrintable(app.log.right(4000)), 30000);

        const QList<QPair<int, QPointF>> moved = savedArrangement();
        QCOMPARE(moved.size(), 4);
        QCOMPARE(moved.at(1), arrangement.at(1));
        QCOMPARE(moved.at(2), arrangement.at(2));
        const QPointF shift = moved.at(3).second - arrangement.at(3).second;
        QVERIFY2(shift.x() > 50 && shift.y() > 30,
                 qPrintable(QStringLiteral("moved by %1, %2").arg(shift.x()).arg(shift.y())));
        // The picture the save rendered of the editor's content shows it there too.
        const QImage secondPicture = savedThumbnail();
        secondPicture.save(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/composite-thumbnail-after.png"));
        const QPointF after = redFromGreen(secondPicture);
        QVERIFY(!qIsNaN(after.x()));
        QVERIFY2(qAbs(after.x() - before.x() - shift.x()) < 30 && qAbs(after.y() - before.y() - shift.y()) < 30,
                 qPrintable(QStringLiteral("red from green %1, %2 before, %3, %4 after")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(after.x())
                                .arg(after.y())));
    }
};

QTEST_MAIN(CompositeCaptureEndToEnd)
#include "composite_capture_e2e_test.moc"
