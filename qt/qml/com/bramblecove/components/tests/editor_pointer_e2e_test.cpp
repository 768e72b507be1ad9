// The Quillora executable on its own display with a window manager, used as a person uses it,
// with the real pointer and keys (XTest): a region captured with a drag opens in the editor;
// there a rectangle is drawn with a drag and given, with the eyedropper, the colour of a window
// the test shows beside the editor (Escape leaves the eyedropper without a pick); a text is
// typed into a new text annotation; the image is exported through the export dialog (Enter on
// the name it proposes, the document's title), copied from the rail at 100 % and 200 % (read
// back with another process) and the document saved with Ctrl+S. The exported pixels show what
// was drawn, and the saved document reloads with it. A picture of the annotated editor lands
// under screenshots/. An image opened with text in it is read with the tool bar's OCR button,
// whose toast keeps clear of the caption buttons and shows its icon.
// A second capture is given, with the artboard tool's options and handles, a gradient
// background with a wider padding, a shadow turned by its dial, corners rounded by their knob, a
// window chrome and a typed size with the aspect locked; the export shows each, the saved
// document holds each, and opened again in the executable it exports the same picture. Pictures
// of every step and of both exports land under screenshots/.
#include "ColourWindow.h"

#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "document/BackgroundFill.h"
#include "document/CompositionModel.h"
#include "document/Shadow.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationFactory.h"
#include "test-support/ImageDifference.h"
#include "test-support/ReadClipboard.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

const QColor kDesk(70, 70, 80);
const QColor kPaper(250, 250, 245);
const QColor kCornerMark(255, 0, 255);
const QColor kSample(150, 60, 200);
// The text colour a new text annotation starts with.
const QColor kTextColour(0xA2, 0xEA, 0xEB);
const QSize kPaperSize(600, 400);
const int kMark = 16;

bool near(const QColor& a, const QColor& b, int tolerance = 14)
{
    return coloursNear(a, b, tolerance);
}

// The paper the test captures: one colour with a mark in two opposite corners, by which the
// test finds the capture on the editor's canvas.
class MarkedPaper : public ColourWindow
{
public:
    explicit MarkedPaper(const QRect& geometry)
        : ColourWindow(kPaper, geometry, QStringLiteral("Paper"))
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ColourWindow::paintEvent(event);
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, kMark, kMark), kCornerMark);
        painter.fillRect(QRect(width() - kMark, height() - kMark, kMark, kMark), kCornerMark);
    }
};

using XDesktop::xdotool;

void pointerTo(const QPoint& at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

void dragWithThePointer(const QPoint& from, const QPoint& to)
{
    pointerTo(from);
    QTest::qWait(120);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 6; ++i) {
        pointerTo(from + (to - from) * i / 6);
        QTest::qWait(40);
    }
    QTest::qWait(100);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void keys(const QString& sequence)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), sequence});
    QTest::qWait(150);
}

// Where the capture shows on the screen: the rectangle from the first corner mark's top-left
// to the second's bottom-right, inside `area`.
std::optional<QRectF> captureOnScreen(const QImage& screen, const QRect& area)
{
    QRect marks;
    const QRect inside = area.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (near(screen.pixelColor(x, y), kCornerMark, 30))
                marks |= QRect(x, y, 1, 1);
        }
    }
    if (marks.width() < kMark)
        return std::nullopt;
    return QRectF(marks);
}

int countNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
}

// The colours of the first gradient preset, "Dawn", span this box; a padding drawn with it
// shows colours inside it, unlike the paper or the desk.
bool inDawn(const QColor& c)
{
    return c.red() >= 90 && c.green() >= 75 && c.green() <= 180 && c.blue() >= 100 && c.blue() <= 235;
}

int countInDawn(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += inDawn(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// The light surfaces of the interface (the options bar, a popover).
int countLight(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += qMin(c.red(), qMin(c.green(), c.blue())) > 215 ? 1 : 0;
        }
    }
    return count;
}

double meanLightness(const QImage& image, const QRect& area)
{
    double sum = 0;
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            sum += 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

// The mean difference of two pictures of one size over every channel, alpha included.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                   + qAbs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * x.width() * x.height());
}

// Where an exported picture holds the capture: from the top-left corner mark, at the capture's
// size.
QRect captureIn(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!near(image.pixelColor(x, y), kCornerMark, 30)
                || !near(image.pixelColor(x + 4, y + 4), kCornerMark, 30))
                continue;
            // The export may blend the capture's outermost pixels a little with what lies
            // around it.
            QPoint corner(x, y);
            while (corner.x() > 0 && near(image.pixelColor(corner.x() - 1, corner.y() + 4), kCornerMark, 90))
                corner.rx() -= 1;
            while (corner.y() > 0 && near(image.pixelColor(corner.x() + 4, corner.y() - 1), kCornerMark, 90))
                corner.ry() -= 1;
            return QRect(corner, kPaperSize);
        }
    }
    return {};
}

// The height of the first window chrome's title bar at one device pixel a pixel.
const int kChrome = 28;

// What the artboard test asked for beyond what it reads back from the pictures.
struct Effects
{
    QSize lockedSize;
    int typedWidth = 0;
};

// The editor a region capture opened in, and where its canvas shows the capture.
struct CaptureInEditor
{
    QString window;
    QRect frame;
    QRectF onScreen;
    double zoom = 1;

    QPoint screenPoint(const QPointF& capturePoint) const
    {
        return (onScreen.topLeft() + capturePoint * zoom).toPoint();
    }
};

// The pixel size of the image on the clipboard, as another process reads it.
QSize clipboardImageSize()
{
    return clipboardPng().size();
}

struct Drawn
{
    QString type;
    QColor colour;
    QString text;
    QRectF bounds;
};

} // namespace

class EditorPointerEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;
    const QRect m_paperRect{QPoint(260, 200), kPaperSize};
    const QRect m_sampleRect{20, 20, 160, 110};
    std::unique_ptr<ColourWindow> m_desk;
    std::unique_ptr<MarkedPaper> m_paper;
    std::unique_ptr<ColourWindow> m_sample;

    // The folder the next executable saves its captures in, made empty.
    QDir useSaveFolder(const QString& name)
    {
        const QDir folder(m_saves.filePath(name));
        folder.mkpath(QStringLiteral("."));
        QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
        settings.setValue(QStringLiteral("capture/saveDirectory"), folder.path());
        settings.sync();
        return folder;
    }

    // The region hotkey, then a drag over the paper from corner to corner: the capture opens in
    // the editor, which is activated once its first save has run. `shown` tells where the
    // canvas shows the capture, by the corner marks.
    void capturePaperIntoEditor(RunningQuillora& app, CaptureInEditor& shown)
    {
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        const int visible = app.count(QStringLiteral("Window visibility changed: true"));
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Window visibility changed: true")) > visible,
                                  qPrintable(app.log.right(3000)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Started async capture")), 10000);
        QTest::qWait(600);
        dragWithThePointer(m_paperRect.topLeft(),
                           m_paperRect.topLeft() + QPoint(kPaperSize.width(), kPaperSize.height()));
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Editor drew its first frame")),
                                  qPrintable(app.log.right(3000)), 30000);
        shown.window = XDesktop::waitForVisibleWindow(QStringLiteral("^quillora [0-9]"), 20000);
        QVERIFY2(!shown.window.isEmpty(), qPrintable(app.log.right(3000)));
        shown.frame = XDesktop::windowGeometry(shown.window);
        QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), shown.window}), 0);
        // The first save of the capture runs in the background; the editor is then at rest.
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved successfully")), 30000);
        QTest::qWait(800);

        std::optional<QRectF> found;
        QTRY_VERIFY_WITH_TIMEOUT((found = captureOnScreen(XDesktop::screenPicture(), shown.frame)).has_value(), 10000);
        shown.onScreen = *found;
        shown.zoom = shown.onScreen.width() / kPaperSize.width();
        QVERIFY2(std::abs(shown.onScreen.height() / kPaperSize.height() - shown.zoom) < 0.02,
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.onScreen.width()).arg(shown.onScreen.height())));
    }

    // How the export dialog is answered after a name is typed over the proposed one.
    enum class TypedThen { Save, Enter };

    // Ctrl+E opens the export dialog in the save folder with the document's title as the name
    // and the keys in its name field: Enter on that name (an empty `name`), or a name typed over
    // it and Save or Enter, writes the file, whose path comes back.
    QString exportThroughDialog(RunningQuillora& app, const QString& editor, const QDir& folder, const QString& name,
                                TypedThen then = TypedThen::Save)
    {
        QString written;
        [&] {
            QString file = name;
            if (file.isEmpty()) {
                const QRegularExpressionMatch created =
                    QRegularExpression(QStringLiteral("Created new document: ([^\\n]+)")).match(app.log);
                QVERIFY2(created.hasMatch(), qPrintable(app.log.right(3000)));
                file = created.captured(1).trimmed() + QStringLiteral(".png");
            }
            QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}), 0);
            keys(QStringLiteral("ctrl+e"));
            const QString dialog = XDesktop::waitForVisibleWindow(QStringLiteral("Export Image"), 15000);
            QVERIFY2(!dialog.isEmpty(), qPrintable(app.log.right(3000)));
            QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog}), 0);
            QTest::qWait(400);
            const QRect dialogFrame = XDesktop::windowGeometry(dialog);
            if (name.isEmpty()) {
                keys(QStringLiteral("Return"));
            } else {
                // The name field sits at the bottom left, beside its label, above the filter;
                // Save stands right of the filter, at the bottom.
                XDesktop::click(dialogFrame.bottomLeft() + QPoint(220, -72));
                QTest::qWait(200);
                keys(QStringLiteral("ctrl+a"));
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), name});
                QTest::qWait(200);
                if (then == TypedThen::Enter)
                    keys(QStringLiteral("Return"));
                else
                    XDesktop::click(dialogFrame.topLeft() + QPoint(417, dialogFrame.height() - 28));
            }
            const auto pictureOnFailure = qScopeGuard([&] {
                if (QTest::currentTestFailed())
                    XDesktop::screenPicture().save(
                        QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/export-dialog-failed.png"));
            });
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(folder.filePath(file)) && !QImage(folder.filePath(file)).isNull(),
                                      qPrintable(folder.entryList().join(u' ') + u'\n' + app.log.right(3000)), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(XDesktop::visibleWindow(QStringLiteral("Export Image")).isEmpty(), 10000);
            written = folder.filePath(file);
        }();
        return written;
    }

    // Ctrl+S in the editor writes the document.
    void saveWithCtrlS(RunningQuillora& app, const QString& editor)
    {
        QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}), 0);
        const int saves = app.count(QStringLiteral("Document saved successfully"));
        keys(QStringLiteral("ctrl+s"));
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Document saved successfully")) > saves,
                                  qPrintable(app.log.right(3000)), 20000);
    }

    // The export with every effect, against the export made with the gradient and padding alone.
    void showsEffects(const QImage& plainPicture, const QImage& picture, const Effects& made)
    {
        const QImage plain = plainPicture.convertToFormat(QImage::Format_ARGB32);
        const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        // The gradient around the capture, the padding dragged wider than the first 75 pixels
        // and even on both sides.
        const QRect plainCrop = captureIn(plain);
        QVERIFY(!plainCrop.isEmpty());
        const int padding = plainCrop.left();
        QVERIFY2(padding > 85, qPrintable(QString::number(padding)));
        // The drag widens it about the centre: the capture stands in the middle, to a pixel
        // or two of the rounding.
        const QRect paddings(plainCrop.left(), plainCrop.top(), plain.width() - 1 - plainCrop.right(),
                             plain.height() - 1 - plainCrop.bottom());
        QVERIFY2(qAbs(paddings.left() - paddings.width()) <= 2 && qAbs(paddings.top() - paddings.height()) <= 2
                     && qAbs(paddings.left() - paddings.top()) <= 2,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(paddings.left())
                                .arg(paddings.top())
                                .arg(paddings.width())
                                .arg(paddings.height())));
        for (const QPoint& at :
             {QPoint(padding / 2, padding / 2), QPoint(plain.width() - padding / 2, padding / 2),
              QPoint(padding / 2, plain.height() - padding / 2), QPoint(plain.width() / 2, padding / 3)})
            QVERIFY2(inDawn(plain.pixelColor(at)), qPrintable(plain.pixelColor(at).name()));
        QVERIFY(!near(plain.pixelColor(padding / 2, padding / 2),
                      plain.pixelColor(padding / 2, plain.height() - padding / 2), 30));

        // The typed width with the height the locked aspect gives.
        const int expectedHeight = qRound(made.typedWidth * double(made.lockedSize.height()) / made.lockedSize.width());
        QCOMPARE(image.size(), QSize(made.typedWidth, expectedHeight));
        const QRect crop = captureIn(image);
        QVERIFY(!crop.isEmpty());
        QVERIFY(near(image.pixelColor(crop.center()), kPaper));

        // The chrome's title bar stands above the crop: light grey, with its red button near
        // the left.
        const QRect bar(crop.left(), crop.top() - kChrome, crop.width(), kChrome);
        QVERIFY2(near(image.pixelColor(crop.center().x(), bar.center().y()), QColor(0xE2, 0xE2, 0xE2), 16),
                 qPrintable(image.pixelColor(crop.center().x(), bar.center().y()).name()));
        QVERIFY(countNear(image, bar.adjusted(0, 0, -crop.width() / 2, 0), QColor(0xFF, 0x5F, 0x57), 20) > 40);
        QVERIFY2(inDawn(image.pixelColor(crop.center().x(), bar.top() - 6)),
                 qPrintable(image.pixelColor(crop.center().x(), bar.top() - 6).name()));

        // Rounded corners: the capture's bottom-right corner shows what lies behind it, a
        // little further in the paper; the picture's corner is transparent, its edge not.
        QVERIFY2(!near(image.pixelColor(crop.right() - 1, crop.bottom() - 1), kPaper, 30)
                     && !near(image.pixelColor(crop.right() - 1, crop.bottom() - 1), kCornerMark, 30),
                 qPrintable(image.pixelColor(crop.right() - 1, crop.bottom() - 1).name()));
        QVERIFY(near(image.pixelColor(crop.right() - 60, crop.bottom() - 2), kPaper));
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
        QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2).alpha(), 0);
        QCOMPARE(image.pixelColor(image.width() / 2, 1).alpha(), 255);

        // The shadow: turned from below the capture to its right, it darkens the padding on
        // the right and leaves the one below lighter than before.
        const auto change = [&](const QRect& plainArea, const QRect& area) {
            return meanLightness(image, area) / meanLightness(plain, plainArea);
        };
        const int middle = 100;
        const double right = change(QRect(plainCrop.right() + 4, plainCrop.top() + middle, 16, 200),
                                    QRect(crop.right() + 4, crop.top() + middle, 16, 200));
        const double left = change(QRect(plainCrop.left() - 20, plainCrop.top() + middle, 16, 200),
                                   QRect(crop.left() - 20, crop.top() + middle, 16, 200));
        const double below = change(QRect(plainCrop.left() + 150, plainCrop.bottom() + 4, 300, 16),
                                    QRect(crop.left() + 150, crop.bottom() + 4, 300, 16));
        const QString changes = QStringLiteral("right %1 left %2 below %3").arg(right).arg(left).arg(below);
        QVERIFY2(right < left - 0.08, qPrintable(changes));
        QVERIFY2(right < below - 0.08, qPrintable(changes));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_saves.isValid());
        // The saved document is read back here with the annotation types the executable has.
        AnnotationFactory::initialize();
        m_desk =
            std::make_unique<ColourWindow>(kDesk, QGuiApplication::primaryScreen()->geometry(), QStringLiteral("Desk"));
        m_paper = std::make_unique<MarkedPaper>(m_paperRect);
        m_sample = std::make_unique<ColourWindow>(kSample, m_sampleRect, QStringLiteral("Sample"));
        for (QWindow* window : std::initializer_list<QWindow*>{m_desk.get(), m_paper.get(), m_sample.get()}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
            window->raise();
        }
        QTest::qWait(500);
        writeFreshSettings({{QStringLiteral("capture/afterCaptureMode"), QStringLiteral("edit")}});
    }

    void captureAnnotateExportAndReload()
    {
        const QDir saves = useSaveFolder(QStringLiteral("captures"));
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        CaptureInEditor shown;
        capturePaperIntoEditor(app, shown);
        if (QTest::currentTestFailed())
            return;
        const QString editor = shown.window;
        const QRect frame = shown.frame;
        QVERIFY(!frame.intersects(m_sampleRect));
        const auto screenPoint = [&](const QPointF& capturePoint) { return shown.screenPoint(capturePoint); };

        // A rectangle dragged with the rectangle tool, selected once drawn.
        keys(QStringLiteral("r"));
        dragWithThePointer(screenPoint(QPointF(80, 80)), screenPoint(QPointF(280, 220)));
        QTest::qWait(300);

        // The eyedropper's key switches it on: its loupe follows the pointer, right of and below
        // it. Escape leaves it, and the loupe goes.
        const QPoint overDesk(420, 60);
        const QRect loupeArea(overDesk + QPoint(25, 25), QSize(150, 80));
        const auto deskShown = [&] { return countNear(XDesktop::screenPicture(), loupeArea, kDesk, 6); };
        pointerTo(overDesk);
        QCOMPARE(deskShown(), loupeArea.width() * loupeArea.height());
        keys(QStringLiteral("i"));
        pointerTo(overDesk + QPoint(1, 0));
        pointerTo(overDesk);
        QTRY_VERIFY_WITH_TIMEOUT(deskShown() < loupeArea.width() * loupeArea.height() * 7 / 10, 10000);
        keys(QStringLiteral("Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(deskShown(), loupeArea.width() * loupeArea.height(), 10000);

        // Again, and a click on the sample window beside the editor gives the selected
        // rectangle that window's colour.
        const QPoint sampled = m_sampleRect.topLeft() + QPoint(24, 20);
        keys(QStringLiteral("i"));
        pointerTo(sampled + QPoint(3, 2));
        QTest::qWait(300);
        XDesktop::click(sampled);
        QTest::qWait(500);
        // The rectangle's outline now shows in the sample's colour on the canvas.
        QTRY_VERIFY_WITH_TIMEOUT(
            countNear(XDesktop::screenPicture(),
                      QRect(screenPoint(QPointF(80, 80)), screenPoint(QPointF(280, 220))).adjusted(-6, -6, 6, 6),
                      kSample, 20)
                > 100,
            10000);

        // The click went to the sample window: the editor takes the keys again.
        QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}), 0);
        QTest::qWait(200);

        // A text annotation: the tool's key, a click, the text typed, Return.
        keys(QStringLiteral("t"));
        XDesktop::click(screenPoint(QPointF(320, 280)));
        QTest::qWait(400);
        xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Pointer typed")});
        QTest::qWait(300);
        keys(QStringLiteral("Return"));
        keys(QStringLiteral("v"));
        const QDir shots(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
        QDir().mkpath(shots.path());
        QVERIFY(XDesktop::screenPicture().copy(frame).save(shots.filePath(QStringLiteral("editor-pointer-e2e.png"))));

        // Export through the dialog with Enter on the name it proposes, then Ctrl+S in the editor
        // writes the document with the annotations.
        const QString exported = exportThroughDialog(app, editor, saves, QString());
        if (QTest::currentTestFailed())
            return;
        saveWithCtrlS(app, editor);
        if (QTest::currentTestFailed())
            return;

        // Copies from the rail, read back by another process: at its "100%" the capture's own
        // pixels on this screen of pixel ratio 1, at "200%" twice as many each way. The rail
        // stands at the editor's left edge, centred: the scale chip 70 pixels above the middle
        // (its choices open to its right), the copy button 6 below.
        const QPoint rail(frame.left() + 18, frame.center().y());
        XDesktop::click(rail + QPoint(0, 6));
        QTRY_COMPARE_WITH_TIMEOUT(clipboardImageSize(), kPaperSize, 15000);
        XDesktop::click(rail + QPoint(0, -70));
        QTest::qWait(500);
        XDesktop::click(rail + QPoint(122, -70));
        QTest::qWait(500);
        XDesktop::click(rail + QPoint(0, 6));
        QTRY_COMPARE_WITH_TIMEOUT(clipboardImageSize(), kPaperSize * 2, 15000);

        // The exported image: the capture at its own size, the rectangle's outline in the sampled
        // colour along its left edge, the typed text inside the text's box.
        const QImage image = QImage(exported).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), kPaperSize);
        QVERIFY(near(image.pixelColor(40, 200), kPaper));
        QVERIFY2(countNear(image, QRect(74, 100, 12, 100), kSample, 20) > 200,
                 qPrintable(image.pixelColor(80, 150).name()));
        QVERIFY(countNear(image, QRect(320, 280, 200, 40), kTextColour, 40) > 40);
        QVERIFY(near(image.pixelColor(kMark / 2, kMark / 2), kCornerMark, 30));

        // The saved document reloads with the two annotations as drawn.
        const QStringList documents = saves.entryList({QStringLiteral("*.quillpack")}, QDir::Files);
        QCOMPARE(documents.size(), 1);
        QList<Drawn> drawn = readSavedDocument(saves.filePath(documents.first()), [](Document* document) {
            QList<Drawn> all;
            CompositionModel* composition = document->compositionModel();
            for (const QString& id : composition->getAnnotationIdsForFrame(0)) {
                const Annotation* annotation = document->getAnnotation(id);
                all.append({annotation->type(), annotation->property("color").value<QColor>(),
                            annotation->property("text").toString(), composition->getGlobalBounds(id)});
            }
            return all;
        });
        QCOMPARE(drawn.size(), 2);
        if (drawn[0].type != QStringLiteral("rectangle"))
            std::swap(drawn[0], drawn[1]);
        QCOMPARE(drawn[0].type, QStringLiteral("rectangle"));
        QVERIFY2(near(drawn[0].colour, kSample, 4), qPrintable(drawn[0].colour.name()));
        // The canvas keeps the captured region where it was on the screen.
        const QPointF origin = m_paperRect.topLeft();
        QVERIFY2(std::abs(drawn[0].bounds.left() - origin.x() - 80) < 3 && std::abs(drawn[0].bounds.width() - 200) < 4,
                 qPrintable(QStringLiteral("%1 %2").arg(drawn[0].bounds.left()).arg(drawn[0].bounds.width())));
        QCOMPARE(drawn[1].type, QStringLiteral("text"));
        QCOMPARE(drawn[1].text, QStringLiteral("Pointer typed"));
        QVERIFY2(std::abs(drawn[1].bounds.left() - origin.x() - 320) < 3,
                 qPrintable(QString::number(drawn[1].bounds.left())));
    }

    // The artboard tool's options made with the pointer: a gradient background, its padding
    // dragged wider by the background's corner handle, the shadow turned by its dial, the
    // corners rounded by their knob, a window chrome and a typed size with the aspect locked.
    // The export shows each; the saved document opens again in the executable with all of it.
    void artboardEffectsExportAndReload()
    {
        const QDir saves = useSaveFolder(QStringLiteral("artboard"));
        const QDir shots(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
        QDir().mkpath(shots.path());
        QString documentPath;
        Effects made;
        QImage plain;
        QImage exported;
        {
            RunningQuillora app({}, QStringLiteral("DEBUG"));
            CaptureInEditor shown;
            capturePaperIntoEditor(app, shown);
            if (QTest::currentTestFailed())
                return;
            const QRect frame = shown.frame;
            const auto shot = [&](const QString& name) {
                QVERIFY(XDesktop::screenPicture().copy(frame).save(
                    shots.filePath(QStringLiteral("artboard-e2e-%1.png").arg(name))));
            };
            const auto inWindow = [&](int x, int y) { return frame.topLeft() + QPoint(x, y); };
            const auto onFailure = qScopeGuard([&] {
                if (QTest::currentTestFailed()) {
                    XDesktop::screenPicture().save(shots.filePath(QStringLiteral("artboard-e2e-failed.png")));
                    qInfo().noquote() << app.log.right(4000);
                }
            });
            // The options bar stands centred at the window's bottom: its controls by their
            // offset from the bottom centre.
            const auto option = [&](int dx) { return QPoint(frame.center().x() + dx, frame.bottom() + 1 - 45); };

            // The artboard tool has no options of its own: once the selection is emptied under
            // it, the tool manager clears its rows and says so.
            app.expectOutput(
                QStringLiteral("\\[AnnotationToolManager\\] No configurableProperties found, clearing model$"));
            keys(QStringLiteral("b"));
            QTest::qWait(600);
            shot(QStringLiteral("1-artboard-tool"));

            // Gradient: the background comes with the first preset and a padding, and the
            // gradient's popover opens above its button.
            XDesktop::click(option(16));
            const QRect leftPadding(shown.screenPoint(QPointF(-50, 100)), QSize(20, 100));
            QTRY_VERIFY_WITH_TIMEOUT(countInDawn(XDesktop::screenPicture(), leftPadding) > 1800, 20000);
            // The popover's top edge crosses a band of the canvas above the tool bar.
            const QRect popoverTop(inWindow(150, 413), QSize(600, 4));
            QTRY_VERIFY_WITH_TIMEOUT(countLight(XDesktop::screenPicture(), popoverTop) > 300, 10000);
            shot(QStringLiteral("2-gradient"));
            // Escape closes the popover and leaves the artboard tool on.
            keys(QStringLiteral("Escape"));
            QTRY_VERIFY2_WITH_TIMEOUT(countLight(XDesktop::screenPicture(), popoverTop) < 100,
                                      qPrintable(app.log.right(2000)), 10000);
            QTest::qWait(300);
            const QRect optionsBar(option(-250) - QPoint(0, 6), QSize(500, 12));
            QVERIFY(countLight(XDesktop::screenPicture(), optionsBar) > 3000);
            shot(QStringLiteral("3-popover-closed"));

            // The background's bottom-right handle dragged out widens the padding about the
            // centre.
            const QPoint backgroundCorner =
                shown.screenPoint(QPointF(kPaperSize.width() + 75, kPaperSize.height() + 75));
            dragWithThePointer(backgroundCorner, backgroundCorner + QPoint(20, 20));
            QTest::qWait(800);
            shot(QStringLiteral("4-padding"));
            plain = QImage(
                exportThroughDialog(app, shown.window, saves, QStringLiteral("artboard-plain.png"), TypedThen::Enter));
            plain.save(shots.filePath(QStringLiteral("artboard-e2e-export-plain.png")));
            if (QTest::currentTestFailed())
                return;

            // The shadow's dial: a drag from near its centre to the right turns the shadow to
            // 0 degrees at half the dial's distance.
            const QPoint dial = option(175) + QPoint(0, 1);
            dragWithThePointer(dial + QPoint(1, 0), dial + QPoint(4, 0));
            QTest::qWait(600);
            shot(QStringLiteral("5-shadow"));

            // The crop's bottom-right radius knob, dragged inwards with Shift: both radii.
            const QPoint knob = shown.screenPoint(QPointF(kPaperSize.width(), kPaperSize.height())) - QPoint(12, 12);
            pointerTo(knob);
            QTest::qWait(150);
            xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
            dragWithThePointer(knob, knob - QPoint(30, 30));
            xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
            QTest::qWait(600);
            shot(QStringLiteral("6-corners"));

            // The first window chrome.
            XDesktop::click(option(201));
            QTest::qWait(800);
            shot(QStringLiteral("7-chrome"));

            // The aspect lock, then a width typed into the width field.
            XDesktop::click(option(-171));
            QTest::qWait(300);
            made.lockedSize = QSize(plain.width(), plain.height() + kChrome);
            made.typedWidth = plain.width() - 40;
            XDesktop::click(option(-263));
            QTest::qWait(200);
            keys(QStringLiteral("ctrl+a"));
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                     QString::number(made.typedWidth)});
            keys(QStringLiteral("Return"));
            QTest::qWait(800);
            shot(QStringLiteral("8-typed-size"));

            exported = QImage(exportThroughDialog(app, shown.window, saves, QStringLiteral("artboard-effects.png")));
            exported.save(shots.filePath(QStringLiteral("artboard-e2e-export-effects.png")));
            if (QTest::currentTestFailed())
                return;
            saveWithCtrlS(app, shown.window);
            if (QTest::currentTestFailed())
                return;
            const QStringList documents = saves.entryList({QStringLiteral("*.quillpack")}, QDir::Files);
            QCOMPARE(documents.size(), 1);
            documentPath = saves.filePath(documents.first());
        }
        showsEffects(plain, exported, made);
        if (QTest::currentTestFailed())
            return;

        // The saved document holds each setting as made.
        struct Stored
        {
            BackgroundFill fill;
            Shadow shadow;
            int cornerRadius = 0, backgroundCornerRadius = 0;
            QVariantList chrome;
            QSize paddings;
        };
        const std::optional<Stored> stored = readSavedDocument(documentPath, [](Document* document) {
            return std::optional<Stored>(Stored{document->backgroundFill(), document->artboardShadow(),
                                                document->cornerRadius(), document->backgroundCornerRadius(),
                                                document->windowChrome().indices,
                                                QSize(document->paddingLeft() + document->paddingRight(),
                                                      document->paddingTop() + document->paddingBottom())});
        });
        QVERIFY(stored.has_value());
        QCOMPARE(stored->fill.type, 1);
        QCOMPARE(stored->fill.presetIndex, 0);
        QCOMPARE(stored->fill.gradientColors.size(), 4);
        QVERIFY2(qAbs(stored->shadow.angle) < 15 && stored->shadow.distance > 30 && stored->shadow.distance < 70,
                 qPrintable(QStringLiteral("%1 degrees, %2").arg(stored->shadow.angle).arg(stored->shadow.distance)));
        QVERIFY2(stored->cornerRadius > 20, qPrintable(QString::number(stored->cornerRadius)));
        QVERIFY(qAbs(stored->backgroundCornerRadius - qRound(stored->cornerRadius * 1.4)) <= 1);
        QCOMPARE(stored->chrome, QVariantList{0});
        QVERIFY2(qAbs(stored->paddings.width() + kPaperSize.width() - exported.width()) <= 1
                     && qAbs(stored->paddings.height() + kPaperSize.height() + kChrome - exported.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(stored->paddings.width()).arg(stored->paddings.height())));

        // The document opened again in the executable: its export is the same picture.
        {
            RunningQuillora app({documentPath}, QStringLiteral("DEBUG"));
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Editor drew its first frame")), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
            const QString editor = XDesktop::waitForVisibleWindow(
                QRegularExpression::escape(QFileInfo(documentPath).completeBaseName()), 20000);
            QVERIFY2(!editor.isEmpty(), qPrintable(app.log.right(3000)));
            QTest::qWait(1500);
            QVERIFY(XDesktop::screenPicture()
                        .copy(XDesktop::windowGeometry(editor))
                        .save(shots.filePath(QStringLiteral("artboard-e2e-9-reopened.png"))));
            const QImage again(exportThroughDialog(app, editor, saves, QStringLiteral("artboard-reopened.png")));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(again.size(), exported.size());
            QVERIFY2(meanDifference(again, exported) < 3, qPrintable(QString::number(meanDifference(again, exported))));
        }
    }

    // The text recognition's toast, after the tool bar's OCR button: it stands below the title
    // strip (the caption buttons stay as they were) and shows its kind's icon in the kind's
    // colour in its icon slot.
    void recognitionToastLeavesTheCaptionAndShowsItsIcon()
    {
        QImage page(1200, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            QFont font = painter.font();
            font.setPixelSize(48);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(80, 200), QStringLiteral("Quillora reads this line"));
        }
        const QString file = m_saves.filePath(QStringLiteral("Page.png"));
        QVERIFY(page.save(file));
        RunningQuillora app({file}, QStringLiteral("DEBUG"));
        // The desktop here has no application for text: the recognised text stays on the
        // clipboard, and the user is told.
        app.expectOutput(QStringLiteral("Failed to launch text editor; text is in clipboard"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        const QString editor = XDesktop::waitForVisibleWindow(QStringLiteral("^Page$"), 30000);
        QVERIFY2(!editor.isEmpty(), qPrintable(app.log.right(3000)));
        QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}), 0);
        // The picture before the toast is taken once the editor's first frame, which draws all
        // of it, is on the screen.
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Editor drew its first frame")),
                                  qPrintable(app.log.right(3000)), 60000);
        const QRect frame = XDesktop::windowGeometry(editor);

        // The OCR button ends the tool bar, which is centred at the bottom of the editor.
        const QPoint ocrButton(frame.center().x() + 282, frame.bottom() - 57);
        pointerTo(ocrButton);
        const QImage before = XDesktop::screenPicture();
        XDesktop::click(ocrButton);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("OCR completed")), qPrintable(app.log.right(3000)), 180000);

        // The toast: what changed in the top-right corner, below the strip, once it has come in
        // whole (its icon slot, at the left of its title row, holds the success mark: the
        // changed area's upper half, its soft shadow included; the countdown bar runs along the
        // bottom).
        const QRect corner(frame.right() - 420, frame.top(), 420, 160);
        const QColor success(0x10, 0xB9, 0x81);
        QImage after;
        QRect toast;
        const auto toastShown = [&] {
            after = XDesktop::screenPicture();
            toast = QRect();
            for (int y = corner.top(); y <= corner.bottom(); ++y)
                for (int x = corner.left(); x <= corner.right(); ++x)
                    if (after.pixel(x, y) != before.pixel(x, y))
                        toast |= QRect(x, y, 1, 1);
            return toast.width() > 250 && toast.height() > 30
                   && countNear(after, QRect(toast.left(), toast.top(), 120, toast.height() / 2), success, 40) > 20;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            toastShown(),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(toast.x()).arg(toast.y()).arg(toast.width()).arg(toast.height())),
            30000);
        QVERIFY2(toast.top() > frame.top() + 30, qPrintable(QString::number(toast.top() - frame.top())));
        after.copy(toast.adjusted(-8, -8, 8, 8))
            .save(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/editor-ocr-toast.png"));
        // The title strip, caption buttons and all, is as it was (the toast's soft shadow may
        // reach its lowest rows).
        const QRect strip(frame.left(), frame.top(), frame.width(), 32);
        QCOMPARE(after.copy(strip), before.copy(strip));
    }
};

QTEST_MAIN(EditorPointerEndToEnd)
#include "editor_pointer_e2e_test.moc"
