// The annotation renderers on a private X server: annotations of a real document drawn over a
// known image by a stand-in of the annotation canvas (tests/renderers/RendererStage.qml), grabbed
// and probed where each one must draw and where it must leave the image alone; redactions of each
// style hide what lies under them; shadows and outlines land where they should. A contact sheet
// of all renderers goes to screenshots/ in the build folder.
#include "QmlTestSetup.h"

#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/TextureBudget.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/PenAnnotation.h"
#include "document/annotations/StrokeRenderer.h"
#include "document/format/AssetManager.h"
#include "document/format/MediaImageProvider.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The grab is compared with sourceImage() at the same coordinates, so one image pixel has to land
// on one window pixel, and a probe must lie within 640 by 400.
constexpr int StageWidth = 640;
constexpr int StageHeight = 400;

// What a probe expects of the grabbed pixel.
enum class Expect {
    // The tolerance is check()'s argument, 40 unless a test passes a tighter one.
    Colour,    // the given colour, within a tolerance
    // The tolerance is fixed at 12 per channel, whatever check() was given.
    Source,    // the captured image unchanged
    // The tolerance is fixed at 14, and the alpha check() assumes is a new document's. A test that
    // sets another spotlight colour can't use this expectation.
    Darkened,  // the captured image under the default spotlight dimming
    // At least one channel must be more than 40 away from the captured pixel.
    Different, // clearly not the captured image
};

// A point in window pixels and what check() must find there. Probes are tested in list order, and
// the first that fails ends the attempt, so its message is the one reported.
struct Probe
{
    QPoint at;
    Expect expect;
    // Read for Expect::Colour alone; the other expectations derive their colour from the captured
    // image at the same point.
    QColor colour = {};
};

using Probes = QList<Probe>;

// The captured image: a warm grey ground, and a fine plaid of black and white on the right half
// whose every few pixels differ, so any copy of it can be recognised.
QImage sourceImage()
{
    // The same format as Stage::grab() returns, so the two can be compared pixel by pixel.
    QImage image(StageWidth, StageHeight, QImage::Format_RGB32);
    image.fill(QColor("#d8d0c0"));
    for (int y = 0; y < StageHeight; ++y) {
        // Columns below 340 stay plain, which lets tests compute exact blended colours there.
        // Redaction tests place their rectangles on the plaid, where a surviving copy would show.
        for (int x = 340; x < StageWidth; ++x) {
            // Three patterns are XORed: columns 3 wide, rows 5 high, and a slanted one that breaks
            // their regularity. In row 0, x = 340 gives 1, 0, 0 and is dark; x = 341 gives 1, 0, 1
            // and is light; x = 342 gives 0, 0, 0 and is light.
            const bool ink = ((x / 3) % 2) ^ ((y / 5) % 2) ^ ((x * 7 + y * 3) % 11 < 3);
            image.setPixel(x, y, ink ? qRgb(10, 10, 10) : qRgb(245, 245, 245));
        }
    }
    return image;
}

// Compares channel by channel with the limit included and ignores alpha. With tolerance 12 the
// ground's red of 216 accepts 204 to 228.
bool near(QRgb pixel, const QColor& colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

QString describe(QRgb pixel)
{
    // Gives "#rrggbb", the notation in which the tests write their own colours, so failures can be
    // compared by eye.
    return QColor(pixel).name();
}

// Pearson correlation of the grey levels of two same-sized patches; 0 for a flat patch.
double correlation(const QImage& a, const QImage& b)
{
    // The size is taken from `a` alone and `b` is read at the same coordinates, so callers must
    // cut both patches with the same rectangle.
    const int n = a.width() * a.height();
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const double va = qGray(a.pixel(x, y));
            const double vb = qGray(b.pixel(x, y));
            sa += va;
            sb += vb;
            saa += va * va;
            sbb += vb * vb;
            sab += va * vb;
        }
    }
    // Covariance is the mean of the products less the product of the means, and the variances
    // below follow the same form. For greys {0, 10} and {10, 0} the covariance is 0 - 25 = -25 and
    // both variances are 25, giving -1. An inverted copy is still a copy, so callers test the
    // absolute value.
    const double cov = sab / n - (sa / n) * (sb / n);
    const double da = saa / n - (sa / n) * (sa / n);
    const double db = sbb / n - (sb / n) * (sb / n);
    // A flat patch has no variance and would divide by zero. Returning 0 lets a solid black
    // redaction count as bearing no likeness to the capture.
    if (da < 1e-6 || db < 1e-6)
        return 0;
    return cov / std::sqrt(da * db);
}

// The standard deviation of a patch's grey levels, used to measure how much contrast a blur has
// left. A patch half 10 and half 245 has mean 127.5 and spread 117.5; a flat patch has 0.
double spread(const QImage& patch)
{
    const int n = patch.width() * patch.height();
    double s = 0, ss = 0;
    for (int y = 0; y < patch.height(); ++y) {
        for (int x = 0; x < patch.width(); ++x) {
            const double v = qGray(patch.pixel(x, y));
            s += v;
            ss += v * v;
        }
    }
    // Rounding can push the variance of a flat patch slightly below zero, and the square root
    // would then be NaN, so it is held at 0.
    return std::sqrt(std::max(0.0, ss / n - (s / n) * (s / n)));
}

// Flattens the points into the list the stroke annotations take, three numbers to a point: x, y
// and a constant 0.5. Points (1, 2) and (3, 4) become 1, 2, 0.5, 3, 4, 0.5.
QVariantList strokeData(const QList<QPointF>& points)
{
    QVariantList data;
    for (const QPointF& p : points)
        data << p.x() << p.y() << 0.5;
    return data;
}

// Returns steps + 1 evenly spaced points with both ends included, so `steps` must be at least 1.
// From (100, 300) to (300, 300) in 40 steps gives 41 points, 5 pixels apart.
QList<QPointF> straightStroke(QPointF from, QPointF to, int steps)
{
    QList<QPointF> points;
    // The cast keeps the fraction: as integers, i / steps would be 0 for every point but the last.
    for (int i = 0; i <= steps; ++i)
        points.append(from + (to - from) * (double(i) / steps));
    return points;
}

// An opaque black, unblurred shadow moved by (offset, offset): its edges can be probed exactly.
void castHardShadow(Document* document, double offset)
{
    document->setShadowColor(Qt::black);
    document->setShadowBlur(0);
    document->setShadowOffsetX(offset);
    document->setShadowOffsetY(offset);
}

// Walks the visual tree depth first, a parent before its children, and appends to `found` without
// clearing it. Invisible items are included. Renderers are recognised by a property they declare,
// so renaming that property in QML makes the tests that count items here fail.
void collectItems(QQuickItem* item, const char* property, QList<QQuickItem*>& found)
{
    // QObject::property() yields an invalid QVariant for a name the object does not have; a
    // declared property passes whatever its value.
    if (item->property(property).isValid())
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, property, found);
}

// The images of the media renderers in `window`.
QList<QQuickItem*> mediaImages(QQuickWindow* window)
{
    // `mirrorVertically` is a property of QML's Image, so this first gathers the images in the
    // window, among them ones that have nothing to do with media annotations.
    QList<QQuickItem*> images;
    collectItems(window->contentItem(), "mirrorVertically", images);
    // The source URL tells them apart: imported assets come through the "media" provider that
    // Stage registers, while the captured image is loaded from a file.
    images.removeIf(
        [](QQuickItem* image) { return !image->property("source").toUrl().toString().startsWith("image://media/"); });
    return images;
}

// Returns the first match, depth first with the item itself included, or null when no item bears
// the name. Only visual children are followed, so an object that is no QQuickItem is not found.
QQuickItem* findItem(QQuickItem* item, const char* objectName)
{
    if (item->objectName() == QLatin1String(objectName))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

// Lets Probes be stored in a QVariant, as the test data columns and QFETCH need. The macro
// specialises a global template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Probes)

// One stage: a document, its window and the captured image it shows.
class Stage
{
public:
    // Prepares the document, the image provider and the image file, but no window. Tests add their
    // annotations first and then call show().
    Stage()
        : m_manager(nullptr)
    {
        m_document = m_manager.createDocument();
        m_engine.addImageProvider(QStringLiteral("media"), new MediaImageProvider(m_document->assetManager()));
        // QML loads the picture by URL, so it is written to a file; the temporary directory
        // removes it when the stage goes. PNG is lossless, which Expect::Source depends on.
        const QString imagePath = m_dir.filePath(QStringLiteral("capture.png"));
        sourceImage().save(imagePath);
        m_imageUrl = QUrl::fromLocalFile(imagePath);
    }

    // Null after closeDocument().
    Document* document() const { return m_document; }
    QQuickWindow* window() const { return m_window.get(); }
    QQmlEngine* engine() { return &m_engine; }

    // Returns the new annotation's id, which the composition model's calls and removeAnnotation()
    // take. The keys of `properties` are property names as plain text, so the compiler won't catch
    // a misspelt one.
    QString add(const QString& type, const QVariantMap& properties)
    {
        return m_document->addAnnotation(type, properties);
    }

    // Returns false when the scene can't be created, when its root is no window, or when the
    // window is not exposed within 30 seconds. `stageProperties` sets properties of the scene,
    // such as its crop or exportable area.
    bool show(const QVariantMap& stageProperties = {})
    {
        // The editor session exists before the canvas, as in the editor window.
        setSession(QStringLiteral("currentDocument"), QVariant::fromValue<QObject*>(m_document));
        // The scene is read from the source tree through a local file URL, so it is loaded
        // synchronously and can be created at once, without waiting for a status change.
        QQmlComponent component(
            &m_engine, QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/renderers/RendererStage.qml")));
        QVariantMap initial = stageProperties;
        // Inserted after the caller's properties, so the stage's own image wins over an "imageUrl"
        // passed in.
        initial.insert(QStringLiteral("imageUrl"), m_imageUrl);
        QObject* object = component.createWithInitialProperties(initial);
        if (!object) {
            // The errors of the QML go to the log, as the caller sees no more than false.
            qWarning() << component.errors();
            return false;
        }
        m_window.reset(qobject_cast<QQuickWindow*>(object));
        if (!m_window)
            return false;
        // The document is assigned once the window exists, unlike the initial properties, which
        // are set before the scene's creation completes.
        m_window->setProperty("document", QVariant::fromValue<QObject*>(m_document));
        m_window->show();
        // A window not yet exposed may not have rendered, so grabs wait for this.
        return QTest::qWaitForWindowExposed(m_window.get(), 30000);
    }

    // Sets a property on the EditorSession singleton of this stage's engine, so one stage's
    // session does not reach another's. When the engine has no such singleton, nothing happens.
    void setSession(const QString& name, const QVariant& value)
    {
        QObject* session = m_engine.singletonInstance<QObject*>("com.bramblecove.components", "EditorSession");
        if (session)
            session->setProperty(name.toUtf8().constData(), value);
    }

    // Renders the window and reads it back, which needs a successful show() first. Converting to
    // RGB32 gives the pixels the layout of sourceImage().
    QImage grab() const { return m_window->grabWindow().convertToFormat(QImage::Format_RGB32); }

    // Closes the document as the editor does while its window still shows it, and waits for it
    // to be gone.
    void closeDocument()
    {
        // The guard turns null by itself when the document is destroyed. It is taken before
        // m_document is cleared, or there would be nothing left to watch.
        const QPointer<Document> document = m_document;
        QVERIFY(m_manager.closeDocument(m_document));
        // Cleared at once, so document() can't hand out a dangling pointer while the deletion is
        // pending.
        m_document = nullptr;
        // QTRY_VERIFY runs the event loop as it waits, which gives a deferred deletion its chance.
        // A failed macro here leaves only this helper; the test is marked as failed, but its
        // caller carries on.
        QTRY_VERIFY(document.isNull());
    }

    // Waits until every probe holds (renderers load and capture asynchronously), then reports the
    // first that does not.
    QString check(const Probes& probes, int tolerance = 40)
    {
        const QImage source = sourceImage();
        QString failure;
        // Tests one grab and stops at the first failing probe. `failure` is overwritten on each
        // failing attempt, so after a timeout it describes the last grab tested.
        const auto holds = [&](const QImage& image) {
            for (const Probe& probe : probes) {
                const QRgb pixel = image.pixel(probe.at);
                const QRgb under = source.pixel(probe.at);
                bool ok = false;
                switch (probe.expect) {
                case Expect::Colour: ok = near(pixel, probe.colour, tolerance); break;
                case Expect::Source: ok = near(pixel, QColor(under), 12); break;
                case Expect::Darkened: {
                    // The new document's spotlight colour: black at alpha 178 of 255.
                    const double keep = 1.0 - 178.0 / 255.0;
                    // Black over a pixel just scales it: with keep at about 0.302 the ground (216,
                    // 208, 192) becomes (65, 63, 58).
                    ok = near(
                        pixel,
                        QColor(qRound(qRed(under) * keep), qRound(qGreen(under) * keep), qRound(qBlue(under) * keep)),
                        14);
                    break;
                }
                case Expect::Different: ok = !near(pixel, QColor(under), 40); break;
                }
                if (!ok) {
                    failure = QStringLiteral("(%1, %2) is %3 over %4")
                                  .arg(probe.at.x())
                                  .arg(probe.at.y())
                                  .arg(describe(pixel), describe(under));
                    return false;
                }
            }
            return true;
        };
        QImage image;
        // Up to 300 grabs with 50 ms between them, so at least 15 seconds before giving up. The
        // first grab that holds returns at once, so what makes this wait for a drawing is a probe
        // that the bare image fails.
        for (int attempt = 0; attempt < 300; ++attempt) {
            image = grab();
            if (!image.isNull() && holds(image))
                return {};
            // qWait() runs the event loop; a plain sleep would hold up the image loads and
            // captures being waited for.
            QTest::qWait(50);
        }
        return failure;
    }

private:
    // Members are destroyed in reverse order: the window first, then the document manager, then
    // the engine, and the directory with the image last.
    QTemporaryDir m_dir;
    QQmlEngine m_engine;
    DocumentManager m_manager;
    // Not owned here: m_manager creates and closes it.
    Document* m_document = nullptr;
    QUrl m_imageUrl;
    // Last in the list and so the first to go: its items were created by m_engine and show
    // m_document, so both have to outlive it.
    std::unique_ptr<QQuickWindow> m_window;
};

// A slot with a `_data` partner runs once for each row of that table. The drawing tests build a
// Stage of their own, so documents, sessions and windows aren't shared between rows. The pixel
// budgets of StrokeRenderer and RedactionSamples are read through static calls and belong to the
// whole process.
class TestAnnotationRenderers : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"Failed to get image from provider: image://media/no-such-asset"};

private slots:
    // Qt Test runs this once before the other slots, so the QML module and the annotation factory
    // are set up before the first Stage adds an annotation by its type name.
    void initTestCase()
    {
        prepareInterfaceModule();
        AnnotationFactory::initialize();
    }

    // Each renderer draws its annotation where its geometry lies and leaves the image elsewhere.
    void drawsWhereItsGeometryLies_data()
    {
        // The values streamed into a row must follow the order and types of these columns, and
        // QFETCH reads them back by the same names and types.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<Probes>("probes");

        const QColor red(255, 0, 0);
        // The stroke is centred on the box's edges: at width 10 the left side covers x from 95 to
        // 105, so (97, 97) is painted and (90, 150) is not. Shadows are off so that pixels beside
        // the shape can be expected unchanged.
        const QVariantMap box{{"startPoint", QPointF(100, 100)},
                              {"endPoint", QPointF(300, 200)},
                              {"strokeWidth", 10},
                              {"color", red},
                              {"shadowEnabled", false}};

        QTest::newRow("open rectangle") << "rectangle" << box
                                        << Probes{{{100, 150}, Expect::Colour, red},
                                                  {{200, 150}, Expect::Source},
                                                  {{97, 97}, Expect::Colour, red},
                                                  {{90, 150}, Expect::Source}};
        // Start and end are swapped, as when dragging up and to the left. The same pixels must be
        // painted, so the renderer has to cope with an end point that lies before its start.
        QVariantMap reversed = box;
        reversed["startPoint"] = QPointF(300, 200);
        reversed["endPoint"] = QPointF(100, 100);
        QTest::newRow("rectangle dragged backwards") << "rectangle" << reversed
                                                     << Probes{{{100, 150}, Expect::Colour, red},
                                                               {{200, 150}, Expect::Source},
                                                               {{97, 97}, Expect::Colour, red},
                                                               {{303, 203}, Expect::Colour, red}};
        QVariantMap rounded = box;
        rounded["cornerStyle"] = 1;
        // A stroke of 20 reaches from 90 to 110, so a square corner would paint (92, 92). That
        // point is 8 off in both directions, 11.3 from the corner, and so just outside the
        // rounding. (108, 108) is still within the stroke on the inner side.
        rounded["strokeWidth"] = 20;
        // Round joins: the outer corner is a quarter circle of radius 10 about the corner.
        QTest::newRow("rounded rectangle") << "rectangle" << rounded
                                           << Probes{{{92, 92}, Expect::Source},
                                                     {{95, 150}, Expect::Colour, red},
                                                     {{100, 100}, Expect::Colour, red},
                                                     {{108, 108}, Expect::Colour, red}};
        // The middle of the box, bare in the open rectangle, must now be painted, while the fill
        // may not spill over to (90, 150).
        QVariantMap filled = box;
        filled["fillStyle"] = 1;
        QTest::newRow("filled rectangle")
            << "rectangle" << filled << Probes{{{200, 150}, Expect::Colour, red}, {{90, 150}, Expect::Source}};

        // The box gives half axes of 100 and 50 about (200, 150), and the stroke widens them to
        // about 105 and 55. For (110, 106) that makes (90/105)² + (44/55)², about 1.37, so it lies
        // outside the curve though inside the box.
        QTest::newRow("open ellipse") << "ellipse" << box
                                      << Probes{{{100, 150}, Expect::Colour, red},
                                                {{200, 100}, Expect::Colour, red},
                                                {{200, 150}, Expect::Source},
                                                {{110, 106}, Expect::Source},
                                                {{90, 150}, Expect::Source}};
        // (97, 150) lies 3 pixels outside the geometry's left end at 100, so it is red only if the
        // outline is drawn along with the fill.
        QVariantMap filledEllipse = box;
        filledEllipse["fillStyle"] = 1;
        QTest::newRow("filled ellipse") << "ellipse" << filledEllipse
                                        << Probes{{{200, 150}, Expect::Colour, red},
                                                  {{97, 150}, Expect::Colour, red},
                                                  {{110, 106}, Expect::Source}};

        // A control point midway between the ends keeps the line straight. At width 12 it covers y
        // from 94 to 106, which leaves (200, 110) alone; (96, 100) lies in the cap, before the
        // start point.
        const QVariantMap line{{"startPoint", QPointF(100, 100)},
                               {"endPoint", QPointF(300, 100)},
                               {"controlPoint", QPointF(200, 100)},
                               {"strokeWidth", 12},
                               {"color", red},
                               {"shadowEnabled", false}};
        // A round cap is a half disc of radius 6: (95, 105) lies 7.1 from the end, outside it.
        QTest::newRow("round-capped line") << "line" << line
                                           << Probes{{{200, 100}, Expect::Colour, red},
                                                     {{96, 100}, Expect::Colour, red},
                                                     {{95, 105}, Expect::Source},
                                                     {{200, 110}, Expect::Source}};
        // A square cap carries the full width 6 pixels past the end, to x = 94. It therefore
        // covers (95, 105), which the round cap leaves free, but not (90, 100).
        QVariantMap square = line;
        square["capStyle"] = 1;
        QTest::newRow("square-capped line")
            << "line" << square << Probes{{{95, 105}, Expect::Colour, red}, {{90, 100}, Expect::Source}};
        QVariantMap curved = line;
        // Halfway along a quadratic curve the ends count a quarter each and the control point
        // half: y = 25 + 0 + 25 = 50. The probe at (200, 100) makes sure the straight line between
        // the ends is not drawn as well.
        curved["controlPoint"] = QPointF(200, 0);
        // The curve's middle lies halfway to the control point, which it does not pass through.
        QTest::newRow("curved line") << "line" << curved
                                     << Probes{{{200, 50}, Expect::Colour, red},
                                               {{200, 100}, Expect::Source},
                                               {{200, 5}, Expect::Source}};

        // The probes lie on the shaft, in the head 10 pixels before the tip, 30 above the shaft
        // and 20 beyond either end, so neither the tip nor the tail may overshoot its point by
        // much.
        const QVariantMap arrow{{"startPoint", QPointF(60, 250)},
                                {"endPoint", QPointF(300, 250)},
                                {"controlPoint", QPointF(180, 250)},
                                {"strokeWidth", 12},
                                {"color", red},
                                {"shadowEnabled", false}};
        QTest::newRow("arrow") << "arrow" << arrow
                               << Probes{{{180, 250}, Expect::Colour, red},
                                         {{290, 250}, Expect::Colour, red},
                                         {{180, 220}, Expect::Source},
                                         {{40, 250}, Expect::Source},
                                         {{320, 250}, Expect::Source}};

        // The stroke runs level at y = 300 and is 10 wide. The probes 20 below it and 40 before
        // its start must stay untouched.
        QVariantMap pen{{"strokeWidth", 10},
                        {"color", red},
                        {"shadowEnabled", false},
                        {"strokeData", strokeData(straightStroke({100, 300}, {300, 300}, 40))}};
        QTest::newRow("pen stroke") << "pen" << pen
                                    << Probes{{{200, 300}, Expect::Colour, red},
                                              {{200, 320}, Expect::Source},
                                              {{60, 300}, Expect::Source}};

        // `position` is the top left corner of the counter, not its centre: the probes fit a disc
        // about (230, 130) with a radius near 30. (204, 104) is 36.8 from that centre and so
        // outside, though within the disc's square. (250, 130) and (210, 130) avoid the number in
        // the middle.
        QVariantMap counter{{"color", QColor("#F88020")},
                            {"counterStyle", 1},
                            {"shadowEnabled", false},
                            {"position", QPointF(200, 100)}};
        QTest::newRow("filled counter") << "counter" << counter
                                        << Probes{{{250, 130}, Expect::Colour, QColor("#F88020")},
                                                  {{210, 130}, Expect::Colour, QColor("#F88020")},
                                                  {{266, 130}, Expect::Source},
                                                  {{204, 104}, Expect::Source}};
        // Streaming a map into a row copies it, so changing `counter` for the next row leaves the
        // rows before it as they were. Here (259, 130) lies on the ring and (245, 145), 21 from
        // the centre, in its open inside.
        counter["counterStyle"] = 2;
        QTest::newRow("open counter") << "counter" << counter
                                      << Probes{{{259, 130}, Expect::Colour, QColor("#F88020")},
                                                {{245, 145}, Expect::Source},
                                                {{266, 130}, Expect::Source}};
        // The sticker's outer probe is at 264, two pixels nearer than the other styles', and (206,
        // 106) again lies in the square's corner outside the disc.
        counter["counterStyle"] = 0;
        QTest::newRow("sticker counter") << "counter" << counter
                                         << Probes{{{250, 130}, Expect::Colour, QColor("#F88020")},
                                                   {{245, 112}, Expect::Colour, QColor("#F88020")},
                                                   {{264, 130}, Expect::Source},
                                                   {{206, 106}, Expect::Source}};

        // (120, 110) lies inside the box but outside the ellipse: 0.8² + 0.8² = 1.28. It has to be
        // dimmed, which tells the ellipse from the rectangle of the next row.
        const QVariantMap spotlight{{"startPoint", QPointF(100, 100)}, {"endPoint", QPointF(300, 200)}, {"shape", 0}};
        QTest::newRow("elliptic spotlight") << "spotlight" << spotlight
                                            << Probes{{{200, 150}, Expect::Source},
                                                      {{120, 110}, Expect::Darkened},
                                                      {{20, 20}, Expect::Darkened},
                                                      {{600, 380}, Expect::Darkened}};
        QVariantMap rectSpotlight = spotlight;
        // (104, 104), close to the corner, is now inside the cut-out; an ellipse would leave it
        // dimmed.
        rectSpotlight["shape"] = 1;
        QTest::newRow("rectangular spotlight")
            << "spotlight" << rectSpotlight
            << Probes{{{200, 150}, Expect::Source}, {{104, 104}, Expect::Source}, {{96, 150}, Expect::Darkened}};
    }

    void drawsWhereItsGeometryLies()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, properties);
        QFETCH(Probes, probes);

        Stage stage;
        // An empty id means the document did not add the annotation. Checking it here keeps that
        // failure apart from a drawing that is wrong.
        QVERIFY(!stage.add(type, properties).isEmpty());
        QVERIFY(stage.show());
        const QString failure = stage.check(probes);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A translucent arrow and a self-crossing highlighter stroke cover every pixel once: the
    // head, the body and the crossing show the same translucency.
    void translucencyIsEven()
    {
        Stage stage;
        stage.add(QStringLiteral("arrow"), {{"startPoint", QPointF(60, 100)},
                                            {"endPoint", QPointF(300, 100)},
                                            {"controlPoint", QPointF(180, 100)},
                                            {"strokeWidth", 14},
                                            {"color", QColor(255, 0, 0, 128)},
                                            {"shadowEnabled", false}});
        // Two straight passes joined into one list make a single stroke, so it also runs from
        // (280, 320) up to (280, 200) between them. Two separate annotations would rightly blend
        // twice where they cross.
        QList<QPointF> cross = straightStroke({80, 200}, {280, 320}, 40);
        cross += straightStroke({280, 200}, {80, 320}, 40);
        stage.add(QStringLiteral("highlight"), {{"strokeWidth", 20},
                                                {"color", QColor(0, 0, 255, 102)},
                                                {"shadowEnabled", false},
                                                {"strokeData", strokeData(cross)}});
        QVERIFY(stage.show());
        const QColor ground("#d8d0c0");
        // Alpha 128 is about half, so red over the ground gives (235, 104, 96). If the head and
        // the shaft were both blended at (292, 100), green would drop to about 52, far outside the
        // tolerance of 12.
        const QColor halfRed((255 + ground.red()) / 2, ground.green() / 2, ground.blue() / 2);
        QString failure =
            stage.check({{{180, 100}, Expect::Colour, halfRed}, {{292, 100}, Expect::Colour, halfRed}}, 12);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QImage image = stage.grab();
        // The crossing at (180, 260) and a single pass at (120, 224) blend alike.
        const QRgb crossing = image.pixel(180, 260);
        // The second pass crosses x = 120 at y = 296, 72 pixels lower, so with a width of 20 only
        // the first pass covers this pixel.
        const QRgb single = image.pixel(120, 224);
        QVERIFY2(near(crossing, QColor(single), 6), qPrintable(describe(crossing) + " vs " + describe(single)));
        // Two bare ground pixels would also be alike, so this makes sure the stroke was drawn at
        // all.
        QVERIFY2(!near(single, ground, 30), qPrintable(describe(single)));
    }

    // A translucent pen or highlighter stroke that comes when other strokes' layers hold all but a
    // few thousand pixels of the layers' budget still blends once: its joints are no brighter than
    // its body.
    void aTranslucentStrokePastTheLayersBudgetBlendsOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("pen") << QStringLiteral("pen");
        QTest::newRow("highlighter") << QStringLiteral("highlight");
    }

    void aTranslucentStrokePastTheLayersBudgetBlendsOnce()
    {
        QFETCH(QString, type);
        // Strokes elsewhere, never drawn, whose layers take the budget but for a few thousand pixels.
        std::vector<std::unique_ptr<PenAnnotation>> held;
        // Declared after `held`, so the renderers are destroyed first, while the annotations they
        // were given still exist. Both lists live to the end of the test, since the budget stays
        // taken only as long as these renderers hold their layers.
        std::vector<std::unique_ptr<StrokeRenderer>> holders;
        // A straight stroke `length` long, and the pixels of its layer.
        const auto strokeOf = [&](double length) {
            // Adds an annotation and a renderer for it and returns the pixels its bounds cover,
            // each side rounded up. It asks for no layer yet, so a stroke of the wrong length can
            // be dropped before it takes from the budget.
            held.push_back(std::make_unique<PenAnnotation>());
            // Two points in the layout strokeData() builds: x, y and 0.5.
            held.back()->setStrokeDataVariant({0, 0, 0.5, length, 0, 0.5});
            holders.push_back(std::make_unique<StrokeRenderer>());
            holders.back()->setAnnotation(held.back().get());
            const QRectF bounds = holders.back()->strokeBounds();
            return qint64(std::ceil(bounds.width())) * qint64(std::ceil(bounds.height()));
        };
        const qint64 budget = StrokeRenderer::kLayerBudgetPixels;
        const qint64 piece = strokeOf(100000);
        // The strokes differ in length alone, so this height holds for all of them and turns
        // pixels into length by a division.
        const double height = std::ceil(holders.back()->strokeBounds().height());
        holders.back()->setWantsLayer(true);
        // Adds whole pieces while another still fits. Afterwards less than one piece of the budget
        // is left, which the shorter last stroke takes up.
        while (StrokeRenderer::layerPixelsGranted() + piece <= budget) {
            strokeOf(100000);
            holders.back()->setWantsLayer(true);
        }
        // The last one as long as leaves about a thousand pixels of the budget.
        const qint64 left = budget - StrokeRenderer::layerPixelsGranted();
        // A first guess that aims 1000 pixels short of the rest. It ignores what the bounds add
        // beyond the stroke's length, which the loop below corrects.
        double length = double(left - 1000) / height;
        // Each try measures the real area and shortens the stroke by the excess over the aim. With
        // 50000 pixels left, a height of 10 and bounds 100 longer than the stroke, the guess of
        // 4900 covers 50000. That is too much, so the length drops by 100 and the next try covers
        // 49000.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const qint64 area = strokeOf(length);
            // Accepts a stroke that leaves between 500 and 20000 pixels: it has to fit, yet take
            // nearly all of the rest.
            if (area <= left - 500 && area >= left - 20000)
                break;
            length -= double(area - (left - 1000)) / height;
            // The rejected renderer goes before its annotation, the same order as at the end of
            // the test.
            holders.pop_back();
            held.pop_back();
        }
        holders.back()->setWantsLayer(true);
        // The test is only meaningful with the budget nearly used up. This stops it if a layer was
        // refused or no try came close enough.
        QVERIFY2(budget - StrokeRenderer::layerPixelsGranted() < 20000,
                 qPrintable(QString::number(budget - StrokeRenderer::layerPixelsGranted())));

        Stage stage;
        // A zigzag on the plain ground, each turn a joint of its capsules.
        QList<QPointF> zigzag;
        // Even turns run down and odd ones up, each starting where the last ended: (60, 150) to
        // (100, 250), then on to (140, 150). The whole spans 240 by 100, at least 24000 pixels,
        // which is more than the 20000 at most that the budget has left.
        for (int turn = 0; turn < 6; ++turn)
            zigzag += straightStroke({60.0 + 40 * turn, turn % 2 ? 250.0 : 150.0},
                                     {100.0 + 40 * turn, turn % 2 ? 150.0 : 250.0}, 10);
        const QColor colour(255, 240, 31, 102);
        stage.add(
            type,
            {{"strokeWidth", 16}, {"color", colour}, {"shadowEnabled", false}, {"strokeData", strokeData(zigzag)}});
        QVERIFY(stage.show());
        const QColor ground("#d8d0c0");
        // Alpha is 102 / 255 = 0.4, so one pass gives a blue of 0.4 * 31 + 0.6 * 192 = 127.6 and a
        // second pass would bring it down to 89. The limit further down, 8 below the first value,
        // lies well between the two.
        const double alpha = colour.alphaF();
        // Blended once, the blue falls from the ground's to this; twice, well below it.
        const double once = alpha * colour.blue() + (1 - alpha) * ground.blue();
        // The zigzag with 20 pixels around it, so its caps and edges are examined too.
        const QRect area(40, 130, 280, 140);
        QImage image;
        // Keeps the grab in `image`, so the pixels examined afterwards are those of the very frame
        // in which the stroke was found.
        const auto strokeShown = [&] {
            image = stage.grab().copy(area);
            int body = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    body += std::abs(qBlue(image.pixel(x, y)) - once) <= 6 ? 1 : 0;
            }
            // More than 2000 pixels of the expected blend show that the stroke is there; a few
            // that happen to match would not do.
            return body > 2000;
        };
        QTRY_VERIFY2(strokeShown(), "the stroke is not drawn");
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Only too low a blue is an error. The ground and the smoothed edges lie above the
                // value of a single blend, so no upper limit is set.
                QVERIFY2(qBlue(pixel) >= once - 8, qPrintable(QStringLiteral("%1 at (%2, %3), blended once %4")
                                                                  .arg(describe(pixel))
                                                                  .arg(area.x() + x)
                                                                  .arg(area.y() + y)
                                                                  .arg(once)));
            }
        }
        // The stage's own stroke counts here as well: drawing it may not push the total over the
        // budget.
        QVERIFY(StrokeRenderer::layerPixelsGranted() <= budget);
    }

    // A stroke draws through a layer only while its colour is translucent.
    void strokeLayerOnlyWhenTranslucent()
    {
        Stage stage;
        const QString id =
            stage.add(QStringLiteral("pen"), {{"strokeWidth", 10},
                                              {"color", QColor(Qt::red)},
                                              {"shadowEnabled", false},
                                              {"strokeData", strokeData(straightStroke({100, 300}, {300, 300}, 40))}});
        QVERIFY(stage.show());
        QString failure = stage.check({{{200, 300}, Expect::Colour, Qt::red}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QList<QQuickItem*> pens;
        // `penColor` marks the stroke renderers, and the count of one makes sure the item watched
        // below is the pen just added.
        collectItems(stage.window()->contentItem(), "penColor", pens);
        QCOMPARE(pens.size(), 1);
        // `layer.enabled` is a grouped property, which QObject::property() can't read by its
        // dotted name; QQmlProperty resolves it. It is read afresh at each call.
        const auto layered = [&] { return QQmlProperty::read(pens.first(), QStringLiteral("layer.enabled")).toBool(); };
        QCOMPARE(layered(), false);
        // The colour changes while the stroke is on screen, and the layer must follow at once: the
        // comparison after it does not wait.
        stage.document()->compositionModel()->getAnnotation(id)->setProperty("color", QColor(255, 0, 0, 128));
        QCOMPARE(layered(), true);
        // The colour's alpha has become the opacity of the whole item, 128 / 255 or about 0.502.
        // The stroke is thus blended as one finished picture, whatever overlaps inside it.
        QVERIFY(std::abs(pens.first()->opacity() - 128.0 / 255.0) < 0.005);
        const QColor ground("#d8d0c0");
        failure = stage.check(
            {{{200, 300}, Expect::Colour, QColor((255 + ground.red()) / 2, ground.green() / 2, ground.blue() / 2)}},
            12);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Going back to an opaque colour must release the layer again, not leave it on once it has
        // been used.
        stage.document()->compositionModel()->getAnnotation(id)->setProperty("color", QColor(Qt::red));
        QCOMPARE(layered(), false);
    }

    // Removing a spotlight takes its cut-out and, with the last one, the dimming and its mask.
    void spotlightGoesWithItsAnnotation()
    {
        Stage stage;
        const QString id = stage.add(QStringLiteral("spotlight"),
                                     {{"startPoint", QPointF(100, 100)}, {"endPoint", QPointF(300, 200)}});
        QVERIFY(stage.show());
        QString failure = stage.check({{{20, 20}, Expect::Darkened}, {{200, 150}, Expect::Source}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The pointer is used again after the removal. The mask item therefore has to outlive the
        // last spotlight; only what it captures goes.
        QQuickItem* mask = findItem(stage.window()->contentItem(), "spotlightMaskSource");
        QVERIFY(mask);
        // Tells a mask in use from an idle one, so that the null compared at the end is a change
        // and not the state it began in.
        QVERIFY(mask->property("sourceItem").value<QQuickItem*>());
        stage.document()->removeAnnotation(id);
        failure = stage.check({{{20, 20}, Expect::Source}, {{200, 150}, Expect::Source}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(mask->property("sourceItem").value<QQuickItem*>(), nullptr);
    }

    // Every redaction style hides what lies under its rectangle: the pixels there differ from the
    // capture and carry no recognisable copy of it; outside the rectangle the capture shows. A
    // blur at intensity 0 hides as well.
    void redactionHidesTheCapture_data()
    {
        // A plain number rather than an enumerator, which lets the last row pass a style the
        // renderer does not know.
        QTest::addColumn<int>("effectType");
        QTest::addColumn<double>("intensity");
        QTest::newRow("pixelate, intensity 0") << 0 << 0.0;
        QTest::newRow("pixelate, default") << 0 << 10.0;
        QTest::newRow("pixelate, intensity 100") << 0 << 100.0;
        QTest::newRow("blur, intensity 0") << 1 << 0.0;
        QTest::newRow("blur, default") << 1 << 10.0;
        QTest::newRow("blur, intensity 100") << 1 << 100.0;
        QTest::newRow("secure") << 2 << 10.0;
        QTest::newRow("unknown style draws as secure") << 7 << 10.0;
    }

    void redactionHidesTheCapture()
    {
        QFETCH(int, effectType);
        QFETCH(double, intensity);

        Stage stage;
        // Lies wholly on the plaid, which begins at x = 340. The annotation's points run from (0,
        // 0) and `position` moves them here.
        const QRect region(380, 60, 200, 120);
        stage.add(QStringLiteral("redact"), {{"startPoint", QPointF(0, 0)},
                                             {"endPoint", QPointF(200, 120)},
                                             {"effectType", effectType},
                                             {"intensity", intensity},
                                             {"position", QPointF(region.topLeft())}});
        // A green box over the lower part of the region: drawn above the redaction, and never
        // sampled into it.
        stage.add(QStringLiteral("rectangle"), {{"startPoint", QPointF(380, 150)},
                                                {"endPoint", QPointF(580, 200)},
                                                {"fillStyle", 1},
                                                {"color", QColor(0, 255, 0)},
                                                {"shadowEnabled", false}});
        QVERIFY(stage.show());
        // The first two probes lie 10 pixels to the left and right of the redaction, where the
        // plaid must be intact. The third is in the part the green box shares with it.
        const QString failure = stage.check({{{370, 120}, Expect::Source},
                                             {{590, 120}, Expect::Source},
                                             {{480, 170}, Expect::Colour, QColor(0, 255, 0)}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The part of the redaction to be examined: 2 pixels in from its edges, and down to y =
        // 141, clear of the green box that starts at 150.
        const QRect clear(region.x() + 2, region.y() + 2, region.width() - 4, 80);
        const QImage source = sourceImage().copy(clear);
        QImage shown;
        // Starts at the value of a perfect copy, so it can't pass before something has been
        // measured.
        double corr = 1;
        // A loop of its own, as check() compares single pixels and can't wait for a correlation.
        // It has the same limit, 300 grabs with 50 ms between them.
        for (int attempt = 0; attempt < 300; ++attempt) {
            shown = stage.grab().copy(clear);
            corr = correlation(shown, source);
            // A blur has to flatten the contrast as well, to below 35 % of the plaid's. The other
            // styles are not held to that.
            if (std::abs(corr) < 0.35 && (effectType != 1 || spread(shown) < spread(source) * 0.35))
                break;
            QTest::qWait(50);
        }
        QVERIFY2(std::abs(corr) < 0.35, qPrintable(QStringLiteral("correlation %1").arg(corr)));
        // Correlation compares patterns and not values, so the pixels that kept their colour are
        // counted too. The patch has 196 * 80 = 15680 of them, and fewer than 9408 may match.
        int same = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                same += near(shown.pixel(x, y), QColor(source.pixel(x, y)), 8) ? 1 : 0;
        }
        QVERIFY2(same < shown.width() * shown.height() * 0.6,
                 qPrintable(QStringLiteral("%1 pixels unchanged").arg(same)));
        // Asked again after the loop, which also ends when its attempts run out.
        if (effectType == 1)
            QVERIFY2(spread(shown) < spread(source) * 0.35, qPrintable(QStringLiteral("spread %1").arg(spread(shown))));
        // The plaid has only greys, so a pixel with green well above both red and blue could only
        // have come from the box drawn over the redaction.
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                QVERIFY2(!(qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40),
                         qPrintable(QStringLiteral("green at (%1, %2)").arg(x).arg(y)));
            }
        }
        // Style 2 and the unknown style have to be solid black. The points count from the corner
        // of `clear`, so (2, 2) is (384, 64) in the window.
        if (effectType != 0 && effectType != 1) {
            for (const QPoint& at : {QPoint(2, 2), QPoint(100, 40), QPoint(190, 75)})
                QVERIFY2(near(shown.pixel(at), Qt::black, 2), qPrintable(describe(shown.pixel(at))));
        }
    }

    // Beyond the crop a pixelate or secure redaction is transparent in the artboard's padding and
    // black beyond the exportable area.
    void redactionOutsideTheCrop_data()
    {
        QTest::addColumn<int>("effectType");
        QTest::newRow("pixelate") << 0;
        QTest::newRow("secure") << 2;
    }

    void redactionOutsideTheCrop()
    {
        QFETCH(int, effectType);
        Stage stage;
        // Covers x from 400 to 600, and so all three zones: the capture up to 500, the padding up
        // to 550, and what lies beyond.
        stage.add(QStringLiteral("redact"), {{"startPoint", QPointF(0, 0)},
                                             {"endPoint", QPointF(200, 100)},
                                             {"effectType", effectType},
                                             {"position", QPointF(400, 100)}});
        QVERIFY(stage.show({{"crop", QRectF(0, 0, 500, 400)}, {"exportable", QRectF(0, 0, 550, 400)}}));
        // Outside the crop the stand-in layer shows nothing, so the window's white shows through.
        const QString failure = stage.check({{{520, 150}, Expect::Colour, Qt::white},
                                             {{580, 150}, Expect::Colour, Qt::black},
                                             {{560, 90}, Expect::Colour, Qt::white}},
                                            6);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Redactions read from a file that reach far past the capture on every side draw as those the
    // editor makes: what they cover of the capture is hidden, the artboard's padding is left
    // alone, and beyond the artboard a mosaic or solid redaction is black; the samples of them
    // all stay within their budget.
    void redactionsReachingFarPastTheArtboard_data()
    {
        // `beyond` is the colour right of the artboard. For the blur it is the window's white, so
        // a blur must draw nothing there, where the other two styles are black.
        QTest::addColumn<int>("effectType");
        QTest::addColumn<QColor>("beyond");
        QTest::newRow("pixelate") << 0 << QColor(Qt::black);
        QTest::newRow("blur") << 1 << QColor(Qt::white);
        QTest::newRow("secure") << 2 << QColor(Qt::black);
    }

    void redactionsReachingFarPastTheArtboard()
    {
        QFETCH(int, effectType);
        QFETCH(QColor, beyond);
        Stage stage;
        // Twelve squares, 131072 to a side, are about 17 billion pixels each. Samples sized by the
        // annotation and not by what shows of it could not stay within a budget.
        for (int i = 0; i < 12; ++i) {
            stage.add(QStringLiteral("redact"), {{"startPoint", QPointF(-65536, -65536)},
                                                 {"endPoint", QPointF(65536, 65536)},
                                                 {"effectType", effectType}});
        }
        QVERIFY(stage.show({{"crop", QRectF(0, 0, 500, 400)}, {"exportable", QRectF(0, 0, 550, 400)}}));
        const QString failure =
            stage.check({{{520, 150}, Expect::Colour, Qt::white}, {{600, 150}, Expect::Colour, beyond}}, 6);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Plaid that lies inside the crop, which ends at x = 500: here the redaction has to hide
        // the capture.
        const QRect plaid(340, 100, 140, 200);
        const QImage source = sourceImage().copy(plaid);
        double corr = 1;
        // Waits for the condition itself and ends early once it holds. The start value of 1 makes
        // sure there is at least one grab.
        for (int attempt = 0; attempt < 300 && std::abs(corr) >= 0.35; ++attempt) {
            corr = correlation(stage.grab().copy(plaid), source);
            if (std::abs(corr) >= 0.35)
                QTest::qWait(50);
        }
        QVERIFY2(std::abs(corr) < 0.35, qPrintable(QStringLiteral("correlation %1").arg(corr)));
        // The total for the process, read while the stage with its twelve redactions is still
        // open.
        QVERIFY(RedactionSamples::pixelsGranted() <= RedactionSamples::kBudgetPixels);
    }

    // The drop shadow falls in the document's offset direction on screen whatever the rotation,
    // and spotlights and redactions cast none.
    void shadowFallsInTheCanvasDirection_data()
    {
        QTest::addColumn<double>("rotation");
        // The unrotated shadow spans (112, 112) to (212, 172), so (206, 150) and (150, 166) show
        // it just past the box's right and lower edges. The probes on the left and above must stay
        // clear.
        QTest::addColumn<Probes>("probes");
        // The box spans (100, 100) to (200, 160); the shadow is the box moved by (12, 12).
        QTest::newRow("unrotated") << 0.0
                                   << Probes{{{206, 150}, Expect::Colour, Qt::black},
                                             {{150, 166}, Expect::Colour, Qt::black},
                                             {{94, 130}, Expect::Source},
                                             {{150, 94}, Expect::Source},
                                             {{150, 130}, Expect::Colour, Qt::red}};
        // Turned by 90 degrees about its centre (150, 130) it spans (120, 80) to (180, 180).
        QTest::newRow("rotated by 90") << 90.0
                                       << Probes{{{186, 130}, Expect::Colour, Qt::black},
                                                 {{150, 186}, Expect::Colour, Qt::black},
                                                 {{114, 130}, Expect::Source},
                                                 {{150, 74}, Expect::Source},
                                                 {{150, 130}, Expect::Colour, Qt::red}};
    }

    void shadowFallsInTheCanvasDirection()
    {
        QFETCH(double, rotation);
        QFETCH(Probes, probes);
        Stage stage;
        Document* document = stage.document();
        // An opaque shadow without blur makes the probes a plain matter of inside or outside.
        castHardShadow(document, 12);
        const QString id = stage.add(QStringLiteral("rectangle"), {{"startPoint", QPointF(100, 100)},
                                                                   {"endPoint", QPointF(200, 160)},
                                                                   {"fillStyle", 1},
                                                                   {"color", QColor(Qt::red)},
                                                                   {"strokeWidth", 1},
                                                                   {"shadowEnabled", true}});
        // The rotation goes through the composition model and needs the id, so it follows add().
        // If the offset turned along with the box by 90 degrees, the shadow would fall to the left
        // and cover (114, 130), which the rows expect to be unchanged.
        if (rotation != 0)
            document->compositionModel()->rotateAnnotation(id, rotation);
        QVERIFY(stage.show());
        const QString failure = stage.check(probes);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void noShadowUnderRedactionsAndSpotlights()
    {
        Stage stage;
        castHardShadow(stage.document(), 12);
        // The redaction fills the same rectangle as the box of the shadow test, so (206, 150) and
        // (150, 166) are points where a shadow would show.
        stage.add(QStringLiteral("redact"),
                  {{"startPoint", QPointF(100, 100)}, {"endPoint", QPointF(200, 160)}, {"effectType", 2}});
        QVERIFY(stage.show({{"withSpotlight", false}}));
        const QString failure = stage.check(
            {{{150, 130}, Expect::Colour, Qt::black}, {{206, 150}, Expect::Source}, {{150, 166}, Expect::Source}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QList<QQuickItem*> frames;
        collectItems(stage.window()->contentItem(), "shadowActive", frames);
        // The redaction still has a frame that could cast a shadow; the frame itself must report
        // that it casts none.
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first()->property("shadowActive").toBool(), false);
    }

    // A renderer that asks for the outline before its frame listens still gets it: a band of the
    // asked width behind its content, and none once it asks for no outline.
    void outlineSurroundsTheContent()
    {
        Stage stage;
        stage.add(QStringLiteral("rectangle"),
                  {{"startPoint", QPointF(100, 100)}, {"endPoint", QPointF(200, 160)}, {"shadowEnabled", false}});
        // The override swaps the rectangle's renderer for the stage's own "outlined" one, which
        // asks for a green outline 6 wide.
        QVERIFY(stage.show({{"overrides", QVariantMap{{"rectangle", "outlined"}}}}));
        const QColor green(0, 255, 0);
        // The band reaches from 200 to 206 on the right and from 100 up to 94 at the top. (203,
        // 130) and (150, 96) lie in it; (212, 130) and (150, 88) are 12 away from the box and
        // free.
        QString failure = stage.check({{{150, 130}, Expect::Colour, Qt::red},
                                       {{203, 130}, Expect::Colour, green},
                                       {{150, 96}, Expect::Colour, green},
                                       {{212, 130}, Expect::Source},
                                       {{150, 88}, Expect::Source}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QList<QQuickItem*> frames;
        collectItems(stage.window()->contentItem(), "textOutlineEnabled", frames);
        QCOMPARE(frames.size(), 1);
        // An empty QVariant reaches the QML function as undefined, as if only the first argument
        // had been given. QML functions called from C++ take their arguments as QVariant.
        QMetaObject::invokeMethod(frames.first(), "setTextOutlineEnabled", Q_ARG(QVariant, false),
                                  Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()),
                                  Q_ARG(QVariant, QVariant()));
        // The band must go while the content it surrounded stays.
        failure = stage.check({{{203, 130}, Expect::Source}, {{150, 130}, Expect::Colour, Qt::red}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Turning it off keeps the colour and width and resets the opacity.
        QCOMPARE(frames.first()->property("textOutlineColor").value<QColor>(), green);
        QCOMPARE(frames.first()->property("textOutlineWidth").toDouble(), 6.0);
        QCOMPARE(frames.first()->property("textOutlineOpacity").toDouble(), 1.0);
    }

    // The shadow is cast by the content alone, not by the outline around it.
    void shadowIgnoresTheOutline()
    {
        Stage stage;
        castHardShadow(stage.document(), 20);
        stage.add(QStringLiteral("rectangle"),
                  {{"startPoint", QPointF(100, 100)}, {"endPoint", QPointF(200, 160)}, {"shadowEnabled", true}});
        // (203, 130) lies under both the outline and the shadow and must be green, so the outline
        // is drawn above the shadow. (224, 150) would be black if the outline cast one too, since
        // that would reach 226.
        QVERIFY(stage.show({{"overrides", QVariantMap{{"rectangle", "outlined"}}}}));
        // The box's shadow spans (120, 120) to (220, 180); the outline's would reach 6 further.
        const QString failure = stage.check({{{203, 130}, Expect::Colour, QColor(0, 255, 0)},
                                             {{216, 150}, Expect::Colour, Qt::black},
                                             {{224, 150}, Expect::Source},
                                             {{150, 184}, Expect::Source}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // An imported image is stretched over its rectangle, mirrored by the composition's flips and
    // dimmed towards the background colour beyond the exportable area.
    void mediaShowsItsImage_data()
    {
        QTest::addColumn<bool>("flipX");
        QTest::addColumn<Probes>("probes");
        // The asset's left half is green and its right half blue. Stretched over x from 100 to 180
        // they meet at 140, and the exportable area ends at 150, so (110, 120) shows plain green
        // and (170, 120) dimmed blue.
        const QColor green(0, 200, 0), blue(0, 0, 220);
        // Dimmed: 20 % image and 80 % of the new document's background "#1c1c1c".
        const QColor dimmedBlue(qRound(0.8 * 0x1c), qRound(0.8 * 0x1c), qRound(0.2 * 220 + 0.8 * 0x1c));
        // With 0x1c = 28 the background adds 22.4 to each channel, so the dimmed blue is (22, 22,
        // 66) and the dimmed green (22, 62, 22).
        const QColor dimmedGreen(qRound(0.8 * 0x1c), qRound(0.2 * 200 + 0.8 * 0x1c), qRound(0.8 * 0x1c));
        QTest::newRow("as imported") << false
                                     << Probes{{{110, 120}, Expect::Colour, green},
                                               {{170, 120}, Expect::Colour, dimmedBlue},
                                               {{95, 120}, Expect::Source},
                                               {{140, 150}, Expect::Source}};
        QTest::newRow("mirrored") << true
                                  << Probes{{{110, 120}, Expect::Colour, blue},
                                            {{170, 120}, Expect::Colour, dimmedGreen}};
    }

    void mediaShowsItsImage()
    {
        QFETCH(bool, flipX);
        QFETCH(Probes, probes);
        Stage stage;
        QImage asset(40, 40, QImage::Format_RGB32);
        asset.fill(QColor(0, 0, 220));
        // The temporary painter is destroyed at the end of this statement, so the drawing is
        // finished before the image is read below.
        QPainter(&asset).fillRect(0, 0, 20, 40, QColor(0, 200, 0));
        // The annotation carries only this id; the picture itself is fetched from the asset
        // manager through the image provider.
        const QString assetId = stage.document()->assetManager()->importPixmap(QPixmap::fromImage(asset));
        QVERIFY(!assetId.isEmpty());
        const QString id = stage.add(QStringLiteral("media"), {{"startPoint", QPointF(100, 100)},
                                                               {"endPoint", QPointF(180, 140)},
                                                               {"assetId", assetId},
                                                               {"shadowEnabled", false}});
        if (flipX)
            stage.document()->compositionModel()->setAnnotationFlip(id, true, false);
        QVERIFY(stage.show({{"exportable", QRectF(0, 0, 150, 400)}}));
        const QString failure = stage.check(probes, 14);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // An imported image is decoded no larger than it is drawn: its own aspect kept, covering
    // the rectangle however that stretches it, in steps of a factor of two in pixels, and never
    // above its own size.
    void mediaIsDecodedAtTheSizeItIsDrawn_data()
    {
        // The scale needed is the larger of the two side ratios, and the size is halved as long as
        // it still covers that. 80 by 40 needs 0.2, so 400 by 200 is halved twice, to 0.25; 80 by
        // 100 needs 0.5 and is halved once; 600 by 300 would need 1.5 and stays at full size.
        QTest::addColumn<QSizeF>("drawn");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("a fifth of its size") << QSizeF(80, 40) << QSize(100, 50);
        QTest::newRow("stretched taller") << QSizeF(80, 100) << QSize(200, 100);
        QTest::newRow("larger than its own") << QSizeF(600, 300) << QSize(400, 200);
    }

    void mediaIsDecodedAtTheSizeItIsDrawn()
    {
        QFETCH(QSizeF, drawn);
        QFETCH(QSize, decoded);
        Stage stage;
        QImage asset(400, 200, QImage::Format_RGB32);
        asset.fill(QColor(0, 0, 220));
        const QString assetId = stage.document()->assetManager()->importPixmap(QPixmap::fromImage(asset));
        // The annotation is given the image's own size, since the size it is drawn at says nothing
        // about the aspect to keep.
        stage.add(QStringLiteral("media"), {{"startPoint", QPointF(100, 100)},
                                            {"endPoint", QPointF(100 + drawn.width(), 100 + drawn.height())},
                                            {"assetId", assetId},
                                            {"originalWidth", 400},
                                            {"originalHeight", 200},
                                            {"shadowEnabled", false}});
        QVERIFY(stage.show());
        const QList<QQuickItem*> images = mediaImages(stage.window());
        QCOMPARE(images.size(), 1);
        // Status 1 is Image.Ready. The picture is loaded asynchronously, and before that its
        // implicit size would not be the decoded one.
        QTRY_COMPARE_WITH_TIMEOUT(images.first()->property("status").toInt(), 1, 10000);
        QCOMPARE(images.first()->property("sourceSize").toSize(), decoded);
        // sourceSize is what was asked for; the implicit size follows the picture that was loaded,
        // so this checks the result too.
        QCOMPARE(QSizeF(images.first()->implicitWidth(), images.first()->implicitHeight()), QSizeF(decoded));
    }

    // Counters are numbered in the order they were added; removing one renumbers the rest.
    void countersAreNumberedInOrder()
    {
        Stage stage;
        QStringList ids;
        // The counters sit at x = 100, 180 and 260. The first is removed later, and the one at 260
        // then has to show 2.
        for (int i = 0; i < 3; ++i)
            ids << stage.add(QStringLiteral("counter"), {{"position", QPointF(100 + 80 * i, 100)}});
        QVERIFY(stage.show());
        // Collected afresh at each call, as removing a counter changes the items. The order of the
        // tree need not be that of the numbers, so they are sorted.
        const auto numbers = [&] {
            QList<QQuickItem*> counters;
            collectItems(stage.window()->contentItem(), "displayNumber", counters);
            QList<int> shown;
            for (QQuickItem* c : counters)
                shown << c->property("displayNumber").toInt();
            std::sort(shown.begin(), shown.end());
            return shown;
        };
        // The extra parentheses keep the commas of the list from being taken as separators of
        // macro arguments.
        QTRY_COMPARE(numbers(), (QList<int>{1, 2, 3}));
        stage.document()->removeAnnotation(ids.first());
        QTRY_COMPARE(numbers(), (QList<int>{1, 2}));
        // The number shows on the disc in white, the contrast colour of the default orange.
        const QImage image = stage.grab();
        // Counts the near white pixels in a patch of the last counter's disc. White within 40
        // means every channel is 215 or more; the ground's blue is only 192, so bare ground can't
        // be counted.
        int white = 0;
        for (int y = 115; y < 145; ++y) {
            for (int x = 265; x < 295; ++x)
                white += near(image.pixel(x, y), Qt::white, 40) ? 1 : 0;
        }
        QVERIFY2(white > 10, qPrintable(QString::number(white)));
    }

    // Spotlight outlines show only beyond the exportable rectangle.
    void spotlightOutlinesStayOutsideTheExport()
    {
        Stage stage;
        stage.add(QStringLiteral("spotlight"),
                  {{"startPoint", QPointF(100, 100)}, {"endPoint", QPointF(300, 200)}, {"shape", 1}});
        // The exportable area ends at x = 250 and so cuts through the spotlight, which reaches
        // 300.
        QVERIFY(stage.show({{"exportable", QRectF(0, 0, 250, 400)}}));
        // The top edge is probed at x = 200, inside the export and without an outline, and at 275,
        // outside and with one. (320, 150) is outside both the cut-out and the export and must be
        // unchanged, so the dimming stops at the exportable area as well.
        const QString failure = stage.check({{{300, 150}, Expect::Different},
                                             {{200, 100}, Expect::Source},
                                             {{275, 100}, Expect::Different},
                                             {{100, 150}, Expect::Source},
                                             {{320, 150}, Expect::Source},
                                             {{60, 60}, Expect::Darkened}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A redaction moved to another place hides what lies there, and the old place shows again.
    void redactionFollowsItsMoves()
    {
        Stage stage;
        const QString id = stage.add(QStringLiteral("redact"), {{"startPoint", QPointF(0, 0)},
                                                                {"endPoint", QPointF(100, 80)},
                                                                {"effectType", 0},
                                                                {"position", QPointF(360, 40)}});
        QVERIFY(stage.show());
        // Shows that the later place is bare before the move, so that what hides it afterwards is
        // the moved redaction.
        QString failure = stage.check({{{520, 240}, Expect::Source}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The argument is a distance and not a new position: (360, 40) moved by (140, 180) is
        // (500, 220).
        stage.document()->compositionModel()->moveAnnotation(id, QPointF(140, 180));
        // The new rectangle, (500, 220) to (600, 300), less 2 pixels on each side.
        const QRect moved(502, 222, 96, 76);
        const QImage source = sourceImage().copy(moved);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(correlation(stage.grab().copy(moved), source)) < 0.35, 10000);
        // Two opposite corners of the old place, just inside the former redaction.
        failure = stage.check({{{365, 45}, Expect::Source}, {{455, 115}, Expect::Source}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // An image the document does not hold draws nothing, says so once, and the part beyond the
    // exportable area still shows the dimmed background.
    void mediaWithAMissingAsset()
    {
        Stage stage;
        stage.add(QStringLiteral("media"), {{"startPoint", QPointF(100, 100)},
                                            {"endPoint", QPointF(180, 140)},
                                            {"assetId", "no-such-asset"},
                                            {"shadowEnabled", false}});
        // Has to be set before show(), which starts the load. An ignored message that never comes
        // makes the test fail, so this also asserts the warning.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Failed to load image for asset: no-such-asset")));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(
                              QStringLiteral("\\[MediaRenderer\\] Failed to load image: image://media/no-such-asset")));
        QVERIFY(stage.show({{"exportable", QRectF(0, 0, 150, 400)}}));
        // The background colour at 80 % coverage over what lies beneath.
        const QColor under = QColor(sourceImage().pixel(170, 120));
        // No picture lies under the dimming here, so the capture shows through at 20 %. Over the
        // ground (216, 208, 192) the result is (66, 64, 61).
        const QColor dimmed(qRound(0.8 * 0x1c + 0.2 * under.red()), qRound(0.8 * 0x1c + 0.2 * under.green()),
                            qRound(0.8 * 0x1c + 0.2 * under.blue()));
        const QString failure = stage.check({{{110, 120}, Expect::Source}, {{170, 120}, Expect::Colour, dimmed}}, 14);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The load fails on the image-loading thread; both warnings have come once it reports.
        const QList<QQuickItem*> images = mediaImages(stage.window());
        QCOMPARE(images.size(), 1);
        // Status 3 is Image.Error. Ending the test before the load has failed could miss the
        // warnings it expects.
        QTRY_COMPARE_WITH_TIMEOUT(images.first()->property("status").toInt(), 3, 10000);
    }

    // The blur's blend weights follow from its strength and reach alone.
    void blurWeights_data()
    {
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("blurMax");
        // One weight for each of six levels of blur. They add up to 1, within rounding, so the
        // brightness is kept. The last row is the exception: its reach of 200 lies beyond the
        // widest level and all its weights are 0.
        QTest::addColumn<QList<double>>("weights");
        QTest::newRow("none") << 0.0 << 64.0 << QList<double>{1, 0, 0, 0, 0, 0};
        QTest::newRow("slight") << 0.1 << 64.0 << QList<double>{0.4293, 0.3874, 0.1832, 0, 0, 0};
        QTest::newRow("shadow default") << 0.3 << 64.0 << QList<double>{0.1135, 0.2726, 0.3637, 0.2046, 0.0455, 0};
        QTest::newRow("half") << 0.5 << 64.0 << QList<double>{0, 0.1213, 0.2815, 0.3592, 0.1991, 0.0389};
        QTest::newRow("full") << 1.0 << 64.0 << QList<double>{0, 0, 0, 0.2, 0.4, 0.4};
        QTest::newRow("above 1 is 1") << 3.0 << 64.0 << QList<double>{0, 0, 0, 0.2, 0.4, 0.4};
        QTest::newRow("widest reach") << 1.0 << 128.0 << QList<double>{0, 0, 0, 0, 0, 1};
        QTest::newRow("beyond every level") << 1.0 << 200.0 << QList<double>{0, 0, 0, 0, 0, 0};
    }

    void blurWeights()
    {
        QFETCH(double, blur);
        QFETCH(double, blurMax);
        QFETCH(QList<double>, weights);
        // The weights are a matter of the effect's own properties, so a bare engine will do,
        // without a window or a document.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import com.bramblecove.components\nBoundedBlur {}", QUrl());
        std::unique_ptr<QObject> effect(component.create());
        QVERIFY2(effect, qPrintable(component.errorString()));
        effect->setProperty("blur", blur);
        effect->setProperty("blurMax", blurMax);
        const QVariantList shown = effect->property("weights").toList();
        // Comes before the loop, which reads six entries by index.
        QCOMPARE(shown.size(), 6);
        // The expected weights are rounded to four places, hence the tolerance.
        for (int i = 0; i < 6; ++i)
            QVERIFY2(std::abs(shown.at(i).toDouble() - weights.at(i)) < 0.0005,
                     qPrintable(QStringLiteral("weight %1 is %2").arg(i).arg(shown.at(i).toDouble())));
    }

    // The shadow's capture is a quarter of its size per side, held between 256 and 1024 texels;
    // its offset turns back against the annotation's rotation. Without a document it uses
    // half-transparent black, blur 15 and offset (4, 4).
    void shadowGeometry_data()
    {
        // 2400 by 600 gives 600 by 150, and the height is raised to 256; 8000 by 300 gives 2000 by
        // 75, held to 1024 and 256. The offset (4, 4) turned back by 90 degrees is (4, -4), so
        // after the annotation's own rotation it points down and right on screen again.
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QSize>("textureSize");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("small") << QSizeF(360, 260) << 0.0 << QSize(256, 256) << QPointF(4, 4);
        QTest::newRow("wide") << QSizeF(2400, 600) << 90.0 << QSize(600, 256) << QPointF(4, -4);
        QTest::newRow("very wide") << QSizeF(8000, 300) << 180.0 << QSize(1024, 256) << QPointF(-4, -4);
        QTest::newRow("empty") << QSizeF(0, 0) << 0.0 << QSize(256, 256) << QPointF(4, 4);
    }

    void shadowGeometry()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, rotation);
        QFETCH(QSize, textureSize);
        QFETCH(QPointF, offset);
        // A fresh engine whose session was given no document, which is the case the default
        // colour, blur and offset are for.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import com.bramblecove.components\nShadowEffect {}", QUrl());
        std::unique_ptr<QObject> effect(component.create());
        QVERIFY2(effect, qPrintable(component.errorString()));
        effect->setProperty("width", size.width());
        effect->setProperty("height", size.height());
        effect->setProperty("rotationAngle", rotation);
        QCOMPARE(effect->property("shadowTextureSize").toSizeF().toSize(), textureSize);
        // Compared with a small tolerance, as the sine and cosine of these angles are not exact in
        // floating point.
        QVERIFY(std::abs(effect->property("adjustedOffsetX").toDouble() - offset.x()) < 1e-9);
        QVERIFY(std::abs(effect->property("adjustedOffsetY").toDouble() - offset.y()) < 1e-9);
        QCOMPARE(effect->property("shadowColor").value<QColor>(), QColor(0, 0, 0, 0x80));
        QCOMPARE(effect->property("shadowBlur").toDouble(), 15.0);
    }

    // The shadow's cached layer holds all of it: content that fills the effect to its edge casts a
    // shadow that has faded out before the layer ends, whatever the blur and offset.
    void shadowFadesOutInsideItsLayer_data()
    {
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("offset");
        QTest::newRow("slight blur") << 5.0 << 4.0;
        QTest::newRow("default blur") << 15.0 << 4.0;
        QTest::newRow("strong blur, far offset") << 30.0 << 24.0;
        QTest::newRow("strongest blur") << 50.0 << 0.0;
    }

    void shadowFadesOutInsideItsLayer()
    {
        QFETCH(double, blur);
        QFETCH(double, offset);
        // Supplies the document and the engine; its own window is never shown. The scene below has
        // a simple rectangle as the source of the shadow.
        Stage stage;
        Document* document = stage.document();
        document->setShadowColor(Qt::black);
        document->setShadowBlur(blur);
        document->setShadowOffsetX(offset);
        document->setShadowOffsetY(0);
        // show() would have done this. Without it the effect would fall back to its defaults and
        // ignore the settings made above.
        stage.setSession(QStringLiteral("currentDocument"), QVariant::fromValue<QObject*>(document));
        QQmlComponent component(stage.engine());
        component.setData("import QtQuick\nimport com.bramblecove.components\n"
                          "Window { width: 640; height: 400; color: \"white\"\n"
                          "  property alias effect: effect\n"
                          "  Rectangle { id: content; x: 220; y: 150; width: 200; height: 100; color: \"red\" }\n"
                          "  ShadowEffect { id: effect; x: 220; y: 150; width: 200; height: 100; source: content }\n"
                          "}",
                          QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
        // The alias in the window's root makes the effect reachable from here as a property.
        const QObject* effect = window->property("effect").value<QObject*>();
        const int spread = int(effect->property("spread").toDouble());
        // The content's middle row. The shadow's upper and lower ends are 50 pixels away, so the
        // fading seen here is mainly that of the right side.
        const int y = 200;
        // Just past the content's right edge the shadow shows; the layer's last column is clear.
        const auto darkness = [&](const QImage& image, int x) { return 255 - qGray(image.pixel(x, y)); };
        // The content ends at x = 420. The probe lies half the offset beyond it, at 423 for an
        // offset of 4 and at 433 for 24, where the moved shadow is still strong.
        const int shadowAt = 421 + int(offset) / 2;
        // The layer reaches `spread` pixels past the effect, so this is its last column on the
        // right.
        const int lastColumn = 420 + spread - 1;
        // A column outside the window could not be read from the grab.
        QVERIFY2(lastColumn < 640, qPrintable(QStringLiteral("spread %1").arg(spread)));
        QImage image;
        // The comma takes a new grab at each try and then tests it, and leaves the accepted one in
        // `image`. The outer parentheses make it one macro argument.
        QTRY_VERIFY_WITH_TIMEOUT((image = window->grabWindow(), darkness(image, shadowAt) > 30), 15000);
        // At most 3 of 255 may be left at the border. A shadow still darker there would end in a
        // visible straight edge.
        QVERIFY2(darkness(image, lastColumn) <= 3,
                 qPrintable(QStringLiteral("darkness %1 at the layer's edge (spread %2), %3 by the content")
                                .arg(darkness(image, lastColumn))
                                .arg(spread)
                                .arg(darkness(image, shadowAt))));
    }

    // Spotlights that each cover the whole artboard and reach far past it, as a document of a
    // thousand of them holds: nothing is dimmed, the mask draws one cut-out over the artboard
    // rather than every shape over its whole texture, and as the document closes each spotlight
    // withdraws its cut-out once and publishes no other.
    void spotlightsCoveringTheArtboardAreDrawnAndClosedCheaply()
    {
        Stage stage;
        constexpr int count = 40;
        for (int i = 0; i < count; ++i) {
            // The two shapes alternate. Reaching 65536 in each direction, both the ellipse and the
            // rectangle cover the artboard completely.
            stage.add(QStringLiteral("spotlight"),
                      {{"startPoint", QPointF(-65536, -65536)}, {"endPoint", QPointF(65536, 65536)}, {"shape", i % 2}});
        }
        QVERIFY(stage.show());
        const QString failure =
            stage.check({{{20, 20}, Expect::Source}, {{320, 200}, Expect::Source}, {{620, 380}, Expect::Source}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QQuickItem* mask = findItem(stage.window()->contentItem(), "spotlightMaskContent");
        QVERIFY(mask);
        QList<QQuickItem*> items{mask};
        int shapesDrawn = 0;
        // Walks the mask's items with a list in place of recursion. The shape type is matched by
        // its class name, as its header is not public. isVisible() is false too for items under a
        // hidden parent, so only shapes that would really be drawn are counted.
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeLast();
            shapesDrawn += item->inherits("QQuickShape") && item->isVisible() ? 1 : 0;
            items.append(item->childItems());
        }
        QCOMPARE(shapesDrawn, 0);

        // Taken from the engine the stage runs in; another engine would have its own instance,
        // which would hear nothing.
        QObject* events = stage.engine()->singletonInstance<QObject*>("com.bramblecove.components", "EditorEvents");
        QVERIFY(events);
        // The singleton is known here only as a QObject, so its signals are named by their
        // signatures as text and must match the declared parameter types. The spies begin after
        // the drawing, so they record the closing alone.
        QSignalSpy published(events, SIGNAL(spotlightMaskUpdated(QString, QRectF, double, int, bool)));
        QSignalSpy withdrawn(events, SIGNAL(spotlightMaskRemoved(QString)));
        // Returns once the document is destroyed, so the signals sent along the way have been
        // counted.
        stage.closeDocument();
        QCOMPARE(published.size(), 0);
        QCOMPARE(withdrawn.size(), count);
    }

    // A rotated spotlight publishes its rotation and its turned top-left corner, and the cut-out
    // turns with it.
    void rotatedSpotlightPublishesItsAngle()
    {
        Stage stage;
        const QString id =
            stage.add(QStringLiteral("spotlight"),
                      {{"startPoint", QPointF(100, 100)}, {"endPoint", QPointF(300, 200)}, {"shape", 1}});
        stage.document()->compositionModel()->rotateAnnotation(id, 30);
        QVERIFY(stage.show());
        // (300, 150) was inside the upright cut-out; turned by 30 degrees it lies outside, while
        // the turned right edge's midpoint stays inside.
        const QPointF rightMid = stage.document()->compositionModel()->toCanvasCoordinates(id, QPointF(290, 150));
        const QString failure = stage.check(
            {{{200, 150}, Expect::Source}, {rightMid.toPoint(), Expect::Source}, {{295, 110}, Expect::Darkened}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QObject* events = stage.engine()->singletonInstance<QObject*>("com.bramblecove.components", "EditorEvents");
        QVERIFY(events);
        QSignalSpy published(events, SIGNAL(spotlightMaskUpdated(QString, QRectF, double, int, bool)));
        QList<QQuickItem*> spotlights;
        // `canvasRef` marks the spotlight's renderer here, and the count makes sure that it alone
        // is found.
        collectItems(stage.window()->contentItem(), "canvasRef", spotlights);
        QCOMPARE(spotlights.size(), 1);
        // Asks for the update by hand, as the spy was attached only after those sent while the
        // stage was being shown.
        QMetaObject::invokeMethod(spotlights.first(), "emitMaskUpdate");
        QCOMPARE(published.size(), 1);
        // (100, 100) turned by 30 degrees about (200, 150) is about (138.4, 56.7).
        const QPointF corner = stage.document()->compositionModel()->toCanvasCoordinates(id, QPointF(100, 100));
        // Argument 1 is the rectangle and argument 2 the angle in degrees. The rectangle has its
        // corner at the turned position, but its size remains that of the upright box.
        const QRectF bounds = published.first().at(1).toRectF();
        QVERIFY(std::abs(bounds.x() - corner.x()) < 0.01 && std::abs(bounds.y() - corner.y()) < 0.01);
        // The box around the turned shape would be about 223 by 187, so this tells the two apart.
        QCOMPARE(bounds.size(), QSizeF(200, 100));
        QVERIFY(std::abs(published.first().at(2).toDouble() - 30) < 0.01);
    }

    // One stage with every renderer, saved for a look by eye.
    void contactSheet()
    {
        Stage stage;
        Document* document = stage.document();
        document->setShadowOffsetX(6);
        document->setShadowOffsetY(6);
        document->setShadowColor(QColor(0, 0, 0, 140));
        // Dimmed less than by default, to keep the other drawings visible. Expect::Darkened counts
        // on the default alpha and would fail here, so the probes below don't use it.
        document->setSpotlightColor(QColor(0, 0, 0, 90));
        stage.add(QStringLiteral("arrow"), {{"startPoint", QPointF(20, 40)},
                                            {"endPoint", QPointF(200, 40)},
                                            {"controlPoint", QPointF(110, 10)},
                                            {"strokeWidth", 10}});
        stage.add(QStringLiteral("line"), {{"startPoint", QPointF(20, 90)},
                                           {"endPoint", QPointF(200, 90)},
                                           {"controlPoint", QPointF(110, 120)},
                                           {"strokeWidth", 6}});
        stage.add(QStringLiteral("rectangle"),
                  {{"startPoint", QPointF(20, 130)}, {"endPoint", QPointF(100, 190)}, {"cornerStyle", 1}});
        stage.add(QStringLiteral("ellipse"),
                  {{"startPoint", QPointF(120, 130)}, {"endPoint", QPointF(200, 190)}, {"fillStyle", 1}});
        stage.add(QStringLiteral("pen"),
                  {{"strokeWidth", 8}, {"strokeData", strokeData(straightStroke({20, 220}, {200, 260}, 30))}});
        stage.add(QStringLiteral("highlight"),
                  {{"strokeWidth", 24}, {"strokeData", strokeData(straightStroke({20, 290}, {200, 290}, 30))}});
        stage.add(QStringLiteral("counter"), {{"position", QPointF(230, 20)}});
        stage.add(QStringLiteral("counter"), {{"position", QPointF(230, 100)}, {"counterStyle", 1}});
        stage.add(QStringLiteral("counter"), {{"position", QPointF(230, 180)}, {"counterStyle", 2}});
        stage.add(QStringLiteral("redact"), {{"startPoint", QPointF(0, 0)},
                                             {"endPoint", QPointF(120, 70)},
                                             {"effectType", 0},
                                             {"position", QPointF(360, 20)}});
        stage.add(QStringLiteral("redact"), {{"startPoint", QPointF(0, 0)},
                                             {"endPoint", QPointF(120, 70)},
                                             {"effectType", 1},
                                             {"intensity", 30},
                                             {"position", QPointF(500, 20)}});
        stage.add(QStringLiteral("redact"), {{"startPoint", QPointF(0, 0)},
                                             {"endPoint", QPointF(120, 70)},
                                             {"effectType", 2},
                                             {"position", QPointF(360, 110)}});
        QImage asset(60, 40, QImage::Format_RGB32);
        asset.fill(QColor("#3070c0"));
        // Colours the top left quarter only, so a flip in either direction can be seen on the
        // sheet.
        QPainter(&asset).fillRect(0, 0, 30, 20, QColor("#f0c040"));
        const QString assetId = document->assetManager()->importPixmap(QPixmap::fromImage(asset));
        stage.add(QStringLiteral("media"),
                  {{"startPoint", QPointF(500, 110)}, {"endPoint", QPointF(620, 190)}, {"assetId", assetId}});
        stage.add(QStringLiteral("spotlight"), {{"startPoint", QPointF(360, 220)}, {"endPoint", QPointF(620, 390)}});
        // The exportable area ends at x = 600, while the media and the spotlight reach 620, so the
        // sheet also shows the dimmed part and the spotlight's outline.
        QVERIFY(stage.show({{"exportable", QRectF(0, 0, 600, 400)}}));
        // One probe is in the middle of the spotlight and the other in the solid redaction, so the
        // sheet is saved only once both are drawn.
        const QString failure = stage.check({{{500, 300}, Expect::Source}, {{420, 140}, Expect::Colour, Qt::black}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        // Creates missing parent folders as well and does no harm when the folder is already
        // there; save() would fail without it.
        QDir().mkpath(dir);
        QVERIFY(stage.grab().save(dir + QStringLiteral("/annotation_renderers.png")));
    }
};

// Supplies main(). The class with Q_OBJECT is declared in a .cpp file, so the generated moc code
// has to be included after it, as below.
QTEST_MAIN(TestAnnotationRenderers)
#include "annotation_renderers_test.moc"
