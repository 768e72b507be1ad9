// A composite capture as a document: the desktop and each window as image annotations in the
// screen's stacking order at their places, the baked window shadows, the thumbnail composed
// from the pieces, and the failures that leave a piece out.
#include "capture/CaptureModel.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"

#include <QRegularExpression>
#include <QTest>
#include <QUndoStack>

namespace {

QImage filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

WindowInfo window(qint64 id, const QString& title, const QRect& bounds)
{
    WindowInfo info;
    info.windowId = id;
    info.title = title;
    info.bounds = bounds;
    return info;
}

} // namespace

class CompositeAnnotationsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Document> m_document;

    QStringList order() const { return m_document->compositionModel()->getAnnotationOrder(); }
    QVariant property(const QString& id, const char* name) const
    {
        return m_document->getAnnotationProperty(id, QString::fromLatin1(name));
    }
    QPointF position(const QString& id) const
    {
        const QTransform t = m_document->compositionModel()->getAnnotationTransform(id);
        return QPointF(t.dx(), t.dy());
    }

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }
    void init() { m_document = std::make_unique<Document>(nullptr); }
    void cleanup() { m_document.reset(); }

    // Windows [A, B, C], A front-most: desktop, C, B, A from the bottom up, each window image
    // 180 px larger for its shadow and placed at its bounds on the screen (at the screen's
    // pixel ratio) less the shadow margin; a null image is skipped. The arrangement is the
    // document's clean state and cannot be undone away.
    void windowsStackAndSitWhereTheyWere()
    {
        const QRect screen(0, 25, 800, 600);
        const QList<WindowInfo> windows{window(1, QStringLiteral("A"), QRect(100, 50, 200, 150)),
                                        window(2, QStringLiteral("B"), QRect(300, 225, 400, 300)),
                                        window(3, QStringLiteral("Broken"), QRect(0, 25, 50, 50)),
                                        window(4, QStringLiteral("C"), QRect(-20, 30, 100, 100))};
        const QList<QImage> images{filled(400, 300, Qt::red), filled(800, 600, Qt::blue), QImage(),
                                   filled(200, 200, Qt::green)};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Skipping window 'Broken' . null image"));
        m_document->setupCompositeAnnotations(filled(1600, 1200, Qt::gray), windows, images, screen, 2.0);

        const QStringList ids = order();
        QCOMPARE(ids.size(), 4);
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(m_document->getAnnotationType(ids.at(i)), QStringLiteral("media"));
            QCOMPARE(m_document->compositionModel()->getComposition(ids.at(i))->layer, i);
            QVERIFY(m_document->assetManager()->hasAsset(property(ids.at(i), "assetId").toString()));
        }
        QCOMPARE(property(ids.at(0), "originalWidth").toInt(), 1600);
        QCOMPARE(position(ids.at(0)), QPointF(0, 0));
        // C, B, A; the broken window is left out.
        QCOMPARE(property(ids.at(1), "originalWidth").toInt(), 380);
        QCOMPARE(position(ids.at(1)), QPointF(-40 - 90, 10 - 90));
        QCOMPARE(property(ids.at(2), "originalWidth").toInt(), 980);
        QCOMPARE(property(ids.at(2), "originalHeight").toInt(), 780);
        QCOMPARE(position(ids.at(2)), QPointF(600 - 90, 400 - 90));
        QCOMPARE(property(ids.at(3), "originalWidth").toInt(), 580);
        QCOMPARE(property(ids.at(3), "originalHeight").toInt(), 480);
        QCOMPARE(property(ids.at(3), "endPoint").toPointF(), QPointF(580, 480));
        QCOMPARE(position(ids.at(3)), QPointF(200 - 90, 50 - 90));
        QVERIFY(!m_document->commandStack()->isDirty());
        QVERIFY(!m_document->commandStack()->undoStack()->canUndo());
    }

    void mismatchedListsCreateNothing()
    {
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("\\[Document\\] Window/image count mismatch: 1 windows, 0 images$"));
        m_document->setupCompositeAnnotations(filled(100, 100, Qt::gray),
                                              {window(1, QStringLiteral("A"), QRect(0, 0, 10, 10))}, {},
                                              QRect(0, 0, 100, 100), 1.0);
        QVERIFY(order().isEmpty());
        m_document->setupCompositeAnnotations(filled(100, 100, Qt::gray), {}, {}, QRect(0, 0, 100, 100), 1.0);
        QCOMPARE(order().size(), 1);
    }

    // Rounded corners, the window centred on a 90 px margin, and a shadow that falls 6 px low:
    // the margin is darker below the window than above it.
    void bakedShadowFramesTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("400 x 300") << QSize(400, 300);
        QTest::newRow("1 x 1") << QSize(1, 1);
    }

    void bakedShadowFramesTheWindow()
    {
        QFETCH(QSize, size);
        const QImage baked = Document::bakeShadow(filled(size.width(), size.height(), Qt::white));
        QCOMPARE(baked.size(), size + QSize(180, 180));
        QCOMPARE(baked.pixelColor(0, 0).alpha(), 0);
        if (size.width() < 100)
            return;
        QCOMPARE(baked.pixelColor(90 + size.width() / 2, 90 + size.height() / 2), QColor(Qt::white));
        QCOMPARE(baked.pixelColor(90, 90).alpha() < 255, true); // rounded corner
        const int below = baked.pixelColor(90 + size.width() / 2, 90 + size.height() + 10).alpha();
        const int above = baked.pixelColor(90 + size.width() / 2, 90 - 10).alpha();
        QVERIFY(below > above);
        QVERIFY(below > 40 && below < 110);
    }

    // The thumbnail: the desktop with the windows over it back to front (the front-most on
    // top), scaled to 2048 px on its longer side only when it is larger.
    void thumbnailLaysTheWindowsOverTheDesktop()
    {
        const QRect screen(1440, 0, 1512, 982);
        const QList<WindowInfo> windows{window(1, QStringLiteral("front"), QRect(1500, 100, 100, 100)),
                                        window(2, QStringLiteral("back"), QRect(1500, 100, 400, 400))};
        const QList<QImage> images{filled(200, 200, Qt::red), filled(800, 800, Qt::blue)};
        const QImage large =
            CaptureModel::composeCompositeThumbnail(filled(3024, 1964, Qt::gray), windows, images, screen, 2.0);
        QCOMPARE(large.size(), QSize(2048, 1330));
        const QImage full =
            CaptureModel::composeCompositeThumbnail(filled(2048, 1000, Qt::gray), windows, images, screen, 2.0);
        QCOMPARE(full.size(), QSize(2048, 1000));
        QCOMPARE(full.pixelColor(150, 250), QColor(Qt::red)); // the front window at (120, 200)
        QCOMPARE(full.pixelColor(500, 700), QColor(Qt::blue));
        QCOMPARE(full.pixelColor(1900, 900), QColor(Qt::gray));
    }
};

QTEST_MAIN(CompositeAnnotationsTest)
#include "composite_annotations_test.moc"
