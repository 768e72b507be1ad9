/*
 * Saves small single-colour documents to a temporary directory, renders them from the file with
 * DocumentRenderer and checks the result by size and by the colour of chosen pixels. Most tests go
 * through two helpers: one writes a document and hands back its path, the other waits for the
 * renderer's callback and returns its image and error as one value. The tests of ExportManager go
 * the same way but listen to its signals and read the PNG back from disk. One renderer and one set
 * of QML services are made before the first test, shared by the tests, and dropped after the last;
 * the test of a renderer destroyed mid-render makes its own.
 */
#include "qt/qml/com/bramblecove/components/tests/QmlTestSetup.h"

#include "capture/CaptureModel.h"
#include "capture/HeldFrames.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/annotations/AnnotationFactory.h"
#include "export/DocumentRenderer.h"
#include "export/ExportManager.h"
#include "platform/CrossPlatformManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Saved documents drawn away from the editor: the capture at its own resolution with its
// annotations over it, with a frame held as captured in place of the stored one, the PNG file
// the export manager writes of it, and the errors of a file that is not a document.
using Probes = QList<QPair<QPoint, QColor>>;

class DocumentRendererTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    // The renderer's engine callback reads this through the captured test object, so it has to
    // exist whenever the renderer makes an engine.
    std::unique_ptr<TestQmlServices> m_services;
    std::unique_ptr<DocumentRenderer> m_renderer;
    CrossPlatformManager m_platform;

    // A picture of `size` in `colour`, made into a document with `annotations` and saved; with
    // `hardShadows` the document's shadows are black, unblurred and 10 pixels down and right.
    QString saveDocument(const QString& name, QSize size, QColor colour, const QList<QVariantMap>& annotations,
                         bool hardShadows = false)
    {
        // RGB32 has no alpha and PNG is lossless, so the colour given here is the colour a probe
        // of the bare capture can expect.
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString png = m_files.filePath(name + QStringLiteral(".png"));
        if (!image.save(png))
            return {};
        // This manager lives for the length of the call and closes its documents before returning,
        // so a later render works from the saved file and not from a document still open here.
        DocumentManager documents(&m_platform);
        Document* document = documents.createDocumentFromImage(png);
        if (!document)
            return {};
        // With no blur and a fixed offset a shadow's place can be worked out: a box from (10, 10)
        // to (34, 34) casts black from (20, 20) to (44, 44).
        if (hardShadows) {
            document->setShadowColor(Qt::black);
            document->setShadowBlur(0);
            document->setShadowOffsetX(10);
            document->setShadowOffsetY(10);
        }
        // The map carries its own type, which picks the annotation to add, and the whole map is
        // then passed on as its properties.
        for (const QVariantMap& properties : annotations)
            document->addAnnotation(properties.value(QStringLiteral("type")).toString(), properties);
        const QString path = m_files.filePath(name + QStringLiteral(".quillpack"));
        // The spy is connected before the save starts, so the signal can't slip by. An empty path
        // is the answer for a save that doesn't report within 20 seconds, and callers test for it.
        QSignalSpy saved(document, &Document::documentSaved);
        document->saveAsync(path);
        const bool ok = saved.wait(20000);
        documents.closeAllDocuments();
        return ok ? path : QString();
    }

    struct Rendered
    {
        QImage image;
        QString error;
    };

    // Turns the renderer's callback into a plain return value by running the event loop until it
    // has answered.
    Rendered render(const QString& path)
    {
        Rendered result;
        bool answered = false;
        m_renderer->render(path, [&](const QImage& image, const QString& error) {
            result = {image, error};
            answered = true;
        });
        // The macro returns from the function around it without a value, which this one can't do,
        // hence the lambda. On a timeout the test is marked failed but control still comes back
        // here, and the caller gets a null image with an empty error.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answered, 20000); }();
        return result;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        prepareInterfaceModule();
        AnnotationFactory::initialize();
        m_services = std::make_unique<TestQmlServices>();
        // The callback gives the services to the engine the renderer passes it; it captures this
        // object, not the services themselves.
        m_renderer = std::make_unique<DocumentRenderer>(&m_platform,
                                                        [this](QQmlEngine& engine) { m_services->provideTo(engine); });
    }

    void drawsTheCaptureAtItsOwnResolutionWithItsAnnotations_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QVariantMap>>("annotations");
        QTest::addColumn<bool>("hardShadows");
        // Points of the render and the colour each must show (the capture's own elsewhere).
        QTest::addColumn<Probes>("probes");
        // The test body saves the picture with the same numbers; change both together or the
        // capture probes fail.
        const QColor capture(250, 200, 0);
        const QColor magenta(255, 0, 255);
        // The outer probes lie two pixels in from the corners: the last pixel of 1602 by 837 is
        // (1601, 836), so (1599, 834) catches a render that is cut short or padded at the far
        // edge.
        QTest::newRow("plain capture, odd size")
            << QSize(1602, 837) << QList<QVariantMap>{} << false
            << Probes{{{2, 2}, capture}, {{1599, 834}, capture}, {{801, 418}, capture}};
        // No fill is asked for, so three probes on the edges expect the stroke's colour while
        // (200, 150), in the middle, must still show the capture. The shadow is off to keep it
        // from reaching a probe.
        const QVariantMap rectangle{{"type", "rectangle"},
                                    {"startPoint", QPointF(100, 100)},
                                    {"endPoint", QPointF(300, 200)},
                                    {"strokeWidth", 12},
                                    {"color", magenta},
                                    {"shadowEnabled", false}};
        QTest::newRow("rectangle over the capture") << QSize(640, 400) << QList<QVariantMap>{rectangle} << false
                                                    << Probes{{{100, 150}, magenta},
                                                              {{300, 150}, magenta},
                                                              {{200, 100}, magenta},
                                                              {{200, 150}, capture},
                                                              {{50, 50}, capture}};
        // More than the editor makes in one frame: every box and every shadow is drawn all the same.
        QList<QVariantMap> boxes;
        // Ten boxes to a row, six rows, 60 pixels apart. The first starts at (10, 10); the last, i
        // = 59, is column 9 of row 5 and starts at (550, 310).
        for (int i = 0; i < 60; ++i) {
            const QPointF corner((i % 10) * 60 + 10, (i / 10) * 60 + 10);
            boxes.append({{"type", "rectangle"},
                          {"startPoint", corner},
                          {"endPoint", corner + QPointF(24, 24)},
                          {"strokeWidth", 2},
                          {"fillStyle", 1},
                          {"color", magenta},
                          {"shadowEnabled", true}});
        }
        // The first and the last box are probed, each at its centre and in its shadow: the last
        // ends at (574, 334), so (582, 342) lies outside it but inside the shadow, which reaches
        // (584, 344). The point (50, 50) falls in the gap before the next box at 70.
        QTest::newRow("sixty shadowed boxes") << QSize(640, 400) << boxes << true
                                              << Probes{{{22, 22}, magenta},
                                                        {{42, 42}, Qt::black},
                                                        {{562, 322}, magenta},
                                                        {{582, 342}, Qt::black},
                                                        {{50, 50}, capture}};
    }

    void drawsTheCaptureAtItsOwnResolutionWithItsAnnotations()
    {
        QFETCH(QSize, size);
        QFETCH(QList<QVariantMap>, annotations);
        QFETCH(bool, hardShadows);
        QFETCH(Probes, probes);
        // The row's name becomes the file name, which keeps the rows from writing over each
        // other's documents.
        const QString path = saveDocument(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'), size,
                                          QColor(250, 200, 0), annotations, hardShadows);
        QVERIFY(!path.isEmpty());
        const Rendered rendered = render(path);
        QVERIFY2(rendered.error.isEmpty(), qPrintable(rendered.error));
        // The size must match exactly, so a render scaled by a screen's pixel ratio fails here
        // before any colour is looked at.
        QCOMPARE(rendered.image.size(), size);
        for (const auto& [point, colour] : probes) {
            const QColor seen = rendered.image.pixelColor(point);
            // The sum of the three channel differences leaves room for small rounding in drawing,
            // yet can't confuse the colours in use: capture against magenta gives 5 + 200 + 255 =
            // 460, and capture against black 450.
            const int distance = std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green())
                                 + std::abs(seen.blue() - colour.blue());
            QVERIFY2(distance < 40, qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                                   .arg(point.x())
                                                   .arg(point.y())
                                                   .arg(seen.name(), colour.name())));
        }
    }

    // A frame held for the document's capture and the moment of its frame is drawn in place of
    // the stored one; one held for another moment or of another size is not.
    void aHeldFrameIsDrawnInPlaceOfTheStoredOne_data()
    {
        QTest::addColumn<int>("laterBy");
        QTest::addColumn<int>("widerBy");
        QTest::addColumn<bool>("drawn");
        // Both offsets are zero here, so id, timestamp and size all agree; each of the other rows
        // breaks exactly one of them.
        QTest::newRow("the same moment") << 0 << 0 << true;
        QTest::newRow("another moment") << 1 << 0 << false;
        QTest::newRow("another size") << 0 << 2 << false;
    }

    void aHeldFrameIsDrawnInPlaceOfTheStoredOne()
    {
        QFETCH(int, laterBy);
        QFETCH(int, widerBy);
        QFETCH(bool, drawn);
        const QColor stored(250, 200, 0), held(0, 90, 255);
        const QString path =
            saveDocument(QStringLiteral("held_%1_%2").arg(laterBy).arg(widerBy), QSize(320, 200), stored, {});
        QVERIFY(!path.isEmpty());
        QUuid captureId;
        qint64 timestamp = 0;
        {
            // The document is opened just to learn the capture id and frame timestamp a held frame
            // has to be filed under, and closed again before the render starts.
            DocumentManager documents(&m_platform);
            Document* document = documents.loadDocument(path);
            QVERIFY(document && document->captureModel() && document->captureModel()->frameCount() == 1);
            captureId = document->captureModel()->captureId();
            timestamp = document->captureModel()->frames().first().timestamp;
            documents.closeAllDocuments();
        }
        // In the last row this is 322 by 200 against a stored frame of 320 by 200.
        QImage frame(QSize(320 + widerBy, 200), QImage::Format_RGB32);
        frame.fill(held);
        // The frame is handed over through a static call, so the renderer is told nothing of it
        // and has to find it by id and timestamp.
        HeldFrames::hold(captureId, timestamp + laterBy, frame);
        const Rendered rendered = render(path);
        QVERIFY2(rendered.error.isEmpty(), qPrintable(rendered.error));
        // The output keeps the document's size in each row, also when the held frame is wider.
        QCOMPARE(rendered.image.size(), QSize(320, 200));
        // No tolerance here: nothing is drawn over the capture, so the middle pixel has to be one
        // of the two colours exactly.
        QCOMPARE(rendered.image.pixelColor(160, 100), drawn ? held : stored);
    }

    // The export manager writes the render as a PNG named after the document, in a folder of
    // its own, and answers with the context it was given.
    void theExportManagerWritesTheRenderAsAPng()
    {
        const QString path = saveDocument(QStringLiteral("Meeting notes"), QSize(800, 500), QColor(0, 120, 255), {});
        QVERIFY(!path.isEmpty());
        ExportManager manager;
        manager.setDocumentRenderer(m_renderer.get());
        // The signal's first argument is the context map, the second the path of the file written.
        QSignalSpy rendered(&manager, &ExportManager::documentRendered);
        manager.renderDocumentToTempAsync(path, {{QStringLiteral("action"), QStringLiteral("copy")}});
        QVERIFY(rendered.wait(20000));
        QCOMPARE(rendered.first().at(0).toMap().value(QStringLiteral("action")).toString(), QStringLiteral("copy"));
        const QString file = rendered.first().at(1).toString();
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("Meeting notes.png"));
        // Both sides go through absolutePath, so a different spelling of the same folder, such as
        // a trailing slash, doesn't fail the comparison.
        QCOMPARE(QFileInfo(file).absolutePath(), QDir(ExportManager::renderTempDirPath()).absolutePath());
        QCOMPARE(QImageReader(file).format(), QByteArray("png"));
        QCOMPARE(QImage(file).size(), QSize(800, 500));
    }

    // A new capture's card shows before its file is written: what it asks for meanwhile is drawn
    // once the file is there, and a save that wrote no file says so rather than nothing.
    void aRenderAskedBeforeTheFileIsWrittenWaitsForIt_data()
    {
        QTest::addColumn<bool>("written");
        QTest::newRow("the file is written") << true;
        QTest::newRow("no file comes") << false;
    }

    void aRenderAskedBeforeTheFileIsWrittenWaitsForIt()
    {
        QFETCH(bool, written);
        const QString name = written ? QStringLiteral("Awaited capture") : QStringLiteral("Never written");
        const QString path = m_files.filePath(name + QStringLiteral(".quillpack"));
        QFile::remove(path);
        ExportManager manager;
        manager.setDocumentRenderer(m_renderer.get());
        // The path is announced as awaited before the render is asked for; that is what tells a
        // file still to come from one that is missing.
        manager.awaitDocumentFile(path);
        QSignalSpy rendered(&manager, &ExportManager::documentRendered);
        QSignalSpy failed(&manager, &ExportManager::documentRenderFailed);
        manager.renderDocumentToTempAsync(path, {{QStringLiteral("action"), QStringLiteral("copy")}});
        // Gives an answer that came too early the chance to arrive, so that the two empty spies
        // mean the request is really being held back.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(rendered.isEmpty());
        QVERIFY(failed.isEmpty());

        // Declared outside the branches so that the allowance, made just for the row without a
        // file, lasts to the end of the test and covers the warning raised once the file is
        // settled. The list's type is spelled out because emplace can't deduce it from bare
        // braces.
        std::optional<QuilloraTest::AllowedWarnings> allowed;
        if (written)
            QCOMPARE(saveDocument(name, QSize(640, 400), QColor(20, 160, 90), {}), path);
        else
            allowed.emplace(std::initializer_list<const char*>{"ExportManager.*no file at"});
        // Called in both rows: it says that waiting is over, not that a file exists.
        manager.documentFileSettled(path);
        // documentRendered comes on failure too, with the context intact and an empty path, so a
        // listener waiting on that signal gets its answer either way.
        QVERIFY(rendered.wait(20000));
        QCOMPARE(rendered.first().at(0).toMap().value(QStringLiteral("action")).toString(), QStringLiteral("copy"));
        const QString file = rendered.first().at(1).toString();
        if (written) {
            QVERIFY(failed.isEmpty());
            QCOMPARE(QImage(file).size(), QSize(640, 400));
            QCOMPARE(QImage(file).pixelColor(320, 200), QColor(20, 160, 90));
        } else {
            QVERIFY(file.isEmpty());
            QCOMPARE(failed.size(), 1);
            QVERIFY2(failed.first().at(1).toString().contains(name), qPrintable(failed.first().at(1).toString()));
        }
    }

    void aFileThatIsNoDocumentGivesAnErrorAndNoImage_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Empty content means that no file is created at all, not that an empty one is written.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not an archive") << QByteArray("this is no document");
    }

    void aFileThatIsNoDocumentGivesAnErrorAndNoImage()
    {
        QFETCH(QByteArray, content);
        const QString path = m_files.filePath(QStringLiteral("%1.quillpack").arg(QTest::currentDataTag()));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The guard covers the direct render and the one through the manager below, so its
        // patterns include the messages of both.
        const QuilloraTest::AllowedWarnings allowed{"DocumentRenderer", "DocumentSerializer", "DocumentManager",
                                                    "ExportManager.*no file at", "[Ff]ailed"};
        const Rendered rendered = render(path);
        QVERIFY(rendered.image.isNull());
        QVERIFY(!rendered.error.isEmpty());

        ExportManager manager;
        manager.setDocumentRenderer(m_renderer.get());
        QSignalSpy rendered2(&manager, &ExportManager::documentRendered);
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.renderDocumentToTempAsync(path, {});
        // Unlike the spy's wait, this also accepts a signal that came before the loop was entered.
        QTRY_COMPARE_WITH_TIMEOUT(rendered2.size(), 1, 20000);
        QVERIFY(rendered2.first().at(1).toString().isEmpty());
        QCOMPARE(failed.size(), 1);
    }

    // A renderer that goes while a render is under way (the program quitting) takes the
    // render's engine, window and documents with it, and answers nothing after it.
    void aRendererThatGoesMidRenderTakesTheRenderWithIt()
    {
        const QString path = saveDocument(QStringLiteral("going"), QSize(64, 48), Qt::darkGreen, {});
        QVERIFY(!path.isEmpty());
        QPointer<QQmlEngine> engine;
        // A renderer of its own, since this test destroys it and the shared one is still needed
        // elsewhere. The callback also notes the engine, and the QPointer turns null when that
        // engine is deleted.
        auto renderer = std::make_unique<DocumentRenderer>(&m_platform, [this, &engine](QQmlEngine& made) {
            m_services->provideTo(made);
            engine = &made;
        });
        auto asked = std::make_shared<bool>(false);
        const std::weak_ptr<bool> held = asked;
        renderer->render(path, [asked](const QImage&, const QString&) { *asked = true; });
        // From here the callback's copy is the one owner left, so the weak pointer tells whether
        // the renderer still keeps the callback.
        asked.reset();
        // No event loop has run since the request, so the engine must be made within the call
        // itself. The callback still being alive shows the render is unfinished.
        QVERIFY(engine);
        QVERIFY(!held.expired());
        // Engine and callback must both be gone when the destructor returns; deletion left to a
        // later turn of the event loop would fail the next checks.
        renderer.reset();
        QVERIFY(engine.isNull());
        QVERIFY(held.expired());
    }

    void cleanupTestCase()
    {
        // The renderer goes before the services its callback uses. Doing it here also puts it
        // ahead of the platform manager it was given a pointer to, which, declared last, would
        // otherwise be destroyed first.
        m_renderer.reset();
        m_services.reset();
    }
};

int main(int argc, char** argv)
{
    // The application is made before the test object and so outlives it, members included.
    QGuiApplication app(argc, argv);
    DocumentRendererTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "document_renderer_test.moc"
