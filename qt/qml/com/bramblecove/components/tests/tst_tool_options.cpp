/*
 * Runs the tool option tests against documents that hold a finished capture. Setup registers the
 * document types and annotation factory before an engine exists, then exposes TestDocuments to QML
 * as testDocuments. Test files call create for a document and hand it back through close.
 */
#include "QmlTestSetup.h"

#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/DocumentQmlTypes.h"
#include "document/annotations/AnnotationFactory.h"

#include <QDir>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQuickTest>

// Real documents over a drawn capture for the option and colour tests, made the way a capture
// makes them, through the document manager.
class TestDocuments : public QObject
{
    Q_OBJECT
public:
    explicit TestDocuments(QObject* parent = nullptr)
        : QObject(parent)
        , m_manager(&m_platform)
    {
    }

    Q_INVOKABLE Document* create()
    {
        QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(QStringLiteral("#3a6ea5")));
        // The temporary painter ends with this statement, so the image is no longer being painted
        // on when the capture takes it. The rectangle covers x 40 to 159 and y 40 to 119.
        QPainter(&image).fillRect(40, 40, 120, 80, QColor(QStringLiteral("#f4d35e")));
        Document* document = m_manager.createDocument();
        CaptureModel* capture = document->captureModel();
        // Connected before the work begins, so a signal emitted during beginPostCaptureWork is not
        // missed.
        QSignalSpy finalized(capture, &CaptureModel::captureFramesFinalized);
        capture->setCompletedCapture(image, 0, 1.0);
        capture->beginPostCaptureWork();
        // Waits only while work is pending; if it had already finished, no further signal might
        // come and the wait would last the full 10 seconds.
        if (capture->captureFinalizationPending())
            finalized.wait(10000);
        return document;
    }

    Q_INVOKABLE void close(Document* document)
    {
        if (document)
            m_manager.closeDocument(document);
    }

private:
    // Declared before m_manager, which receives its address, so it is built first and destroyed
    // last.
    CrossPlatformManager m_platform;
    DocumentManager m_manager;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        prepareInterfaceModule();
        registerDocumentQmlTypes();
        AnnotationFactory::initialize();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        engine->rootContext()->setContextProperty(QStringLiteral("testDocuments"), new TestDocuments(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tool_options, Setup)
#include "tst_tool_options.moc"
