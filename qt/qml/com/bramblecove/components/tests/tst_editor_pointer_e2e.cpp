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
#include "ColourWindow.h"

#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "document/CompositionModel.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationFactory.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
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
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
        && qAbs(a.blue() - b.blue()) < tolerance;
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

// The pixel size of the image on the clipboard, as another process reads it.
QSize clipboardImageSize()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                          QStringLiteral("image/png"), QStringLiteral("-o")});
    if (!xclip.waitForFinished(10000))
        return {};
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG").size();
}

struct Drawn {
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

    QDir saveFolder() const { return QDir(m_saves.filePath(QStringLiteral("captures"))); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_saves.isValid());
        QVERIFY(QDir().mkpath(saveFolder().path()));
        // The saved document is read back here with the annotation types the executable has.
        AnnotationFactory::initialize();
        m_desk = std::make_unique<ColourWindow>(kDesk, QGuiApplication::primaryScreen()->geometry(), QStringLiteral("Desk"));
        m_paper = std::make_unique<MarkedPaper>(m_paperRect);
        m_sample = std::make_unique<ColourWindow>(kSample, m_sampleRect, QStringLiteral("Sample"));
        for (QWindow* window : std::initializer_list<QWindow*>{m_desk.get(), m_paper.get(), m_sample.get()}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
            window->raise();
        }
        QTest::qWait(500);
        QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
        settings.clear();
        settings.setValue(QStringLiteral("legal/accepted"), true);
        settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
        settings.setValue(QStringLiteral("capture/saveDirectory"), saveFolder().path());
        settings.setValue(QStringLiteral("capture/afterCaptureMode"), QStringLiteral("edit"));
        settings.sync();
    }

    void captureAnnotateExportAndReload()
    {
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), 30000);

        // The region hotkey, then a drag over the paper from corner to corner.
        const int shown = app.count(QStringLiteral("Window visibility changed: true"));
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Window visibility changed: true")) > shown,
                                  qPrintable(app.log.right(3000)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Started async capture")), 10000);
        QTest::qWait(600);
        dragWithThePointer(m_paperRect.topLeft(), m_paperRect.topLeft() + QPoint(kPaperSize.width(), kPaperSize.height()));
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Editor drew its first frame")), qPrintable(app.log.right(3000)),
                                  30000);
        const QString editor = XDesktop::waitForVisibleWindow(QStringLiteral("^quillora [0-9]"), 20000);
        QVERIFY2(!editor.isEmpty(), qPrintable(app.log.right(3000)));
        const QRect frame = XDesktop::windowGeometry(editor);
        QVERIFY(!frame.intersects(m_sampleRect));
        QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}), 0);
        // The first save of the capture runs in the background; the editor is then at rest.
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Document saved successfully")), 30000);
        QTest::qWait(800);

        // Capture pixels to screen pixels, by the corner marks as the canvas shows them.
        std::optional<QRectF> shownCapture;
        QTRY_VERIFY_WITH_TIMEOUT((shownCapture = captureOnScreen(XDesktop::screenPicture(), frame)).has_value(), 10000);
        const QRectF onScreen = *shownCapture;
        const double zoom = onScreen.width() / kPaperSize.width();
        QVERIFY2(std::abs(onScreen.height() / kPaperSize.height() - zoom) < 0.02,
                 qPrintable(QStringLiteral("%1 x %2").arg(onScreen.width()).arg(onScreen.height())));
        const auto screenPoint = [&](const QPointF& capturePoint) {
            return (onScreen.topLeft() + capturePoint * zoom).toPoint();
        };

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
        QTRY_VERIFY_WITH_TIMEOUT(countNear(XDesktop::screenPicture(),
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
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Pointer typed")});
        QTest::qWait(300);
        keys(QStringLiteral("Return"));
        keys(QStringLiteral("v"));
        const QDir shots(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
        QDir().mkpath(shots.path());
        QVERIFY(XDesktop::screenPicture().copy(frame).save(shots.filePath(QStringLiteral("editor-pointer-e2e.png"))));

        // Export through the dialog, which opens in the save folder with the document's title
        // as the name, the keys in the name field: Enter writes the file.
        const QRegularExpressionMatch created
            = QRegularExpression(QStringLiteral("Created new document: ([^\\n]+)")).match(app.log);
        QVERIFY2(created.hasMatch(), qPrintable(app.log.right(3000)));
        const QString title = created.captured(1).trimmed();
        keys(QStringLiteral("ctrl+e"));
        const QString dialog = XDesktop::waitForVisibleWindow(QStringLiteral("Export Image"), 15000);
        QVERIFY2(!dialog.isEmpty(), qPrintable(app.log.right(3000)));
        QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog}), 0);
        QTest::qWait(400);
        keys(QStringLiteral("Return"));
        const QString exported = saveFolder().filePath(title + QStringLiteral(".png"));
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(exported) && !QImage(exported).isNull(),
                                  qPrintable(saveFolder().entryList().join(u' ') + u'\n' + app.log.right(3000)), 20000);

        // Ctrl+S in the editor writes the document with the annotations.
        QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}), 0);
        const int saves = app.count(QStringLiteral("Document saved successfully"));
        keys(QStringLiteral("ctrl+s"));
        QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Document saved successfully")) > saves,
                                  qPrintable(app.log.right(3000)), 20000);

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
        const QStringList documents = saveFolder().entryList({QStringLiteral("*.quillpack")}, QDir::Files);
        QCOMPARE(documents.size(), 1);
        QList<Drawn> drawn = readSavedDocument(saveFolder().filePath(documents.first()), [](Document* document) {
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
        QVERIFY2(std::abs(drawn[1].bounds.left() - origin.x() - 320) < 3, qPrintable(QString::number(drawn[1].bounds.left())));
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
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), 30000);
        const QString editor = XDesktop::waitForVisibleWindow(QStringLiteral("^Page$"), 30000);
        QVERIFY2(!editor.isEmpty(), qPrintable(app.log.right(3000)));
        QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}), 0);
        QTest::qWait(1500);
        const QRect frame = XDesktop::windowGeometry(editor);

        // The OCR button ends the tool bar, which is centred at the bottom of the editor.
        const QPoint ocrButton(frame.center().x() + 282, frame.bottom() - 57);
        pointerTo(ocrButton);
        QTest::qWait(1200);
        const QImage before = XDesktop::screenPicture();
        XDesktop::click(ocrButton);
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("OCR completed")), qPrintable(app.log.right(3000)), 30000);
        QTest::qWait(600);
        const QImage after = XDesktop::screenPicture();

        // The title strip, caption buttons and all, is as it was (the toast's soft shadow may
        // reach its lowest rows).
        const QRect strip(frame.left(), frame.top(), frame.width(), 32);
        QCOMPARE(after.copy(strip), before.copy(strip));
        // The toast: what changed in the top-right corner, below the strip.
        const QRect corner(frame.right() - 420, frame.top(), 420, 160);
        QRect toast;
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y))
                    toast |= QRect(x, y, 1, 1);
        QVERIFY2(toast.width() > 250 && toast.height() > 30,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(toast.x()).arg(toast.y()).arg(toast.width()).arg(toast.height())));
        QVERIFY2(toast.top() > frame.top() + 30, qPrintable(QString::number(toast.top() - frame.top())));
        after.copy(toast.adjusted(-8, -8, 8, 8)).save(
            QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/editor-ocr-toast.png"));
        // The icon slot at the left of the toast's title row (the changed area's upper half,
        // its soft shadow included; the countdown bar runs along the bottom) holds the success
        // mark.
        const QRect iconSlot(toast.left(), toast.top(), 120, toast.height() / 2);
        QVERIFY2(countNear(after, iconSlot, QColor(0x10, 0xB9, 0x81), 40) > 20,
                 qPrintable(QString::number(countNear(after, iconSlot, QColor(0x10, 0xB9, 0x81), 40))));
    }
};

QTEST_MAIN(EditorPointerEndToEnd)
#include "tst_editor_pointer_e2e.moc"
