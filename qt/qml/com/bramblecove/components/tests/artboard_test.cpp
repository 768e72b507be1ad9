/*
 * Prepares a QML test run in C++ before any QML test file loads. Qt Quick Test finds the setup
 * object's slots by name and calls them in turn: once the application exists, once the engine
 * exists, and after the tests. The engine step builds a document, waits for its capture to be
 * finalized and only then exposes it to QML.
 */
#include "QmlTestSetup.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"

#include <QDir>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQuickTest>

#include <memory>

// The artboard overlay and its background renderer over a real document: a finished one-shot
// capture of 400x300 whose left half is dark blue and right half orange. The document is
// `testDocument` in the tests' context; screenshots go to `screenshotDir`.
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { prepareInterfaceModule(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*engine);

        m_manager = std::make_unique<DocumentManager>(nullptr);
        Document* document = m_manager->createDocument();
        CaptureModel* capture = document->captureModel();
        auto* provider = new CaptureImageProvider;
        engine->addImageProvider(QStringLiteral("capture"), provider);
        // The engine owns the provider once it is added, so the capture model shares this pointer
        // and nothing here deletes it.
        capture->setImageProvider(provider);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor("#203050"));
        // The temporary painter ends with this statement, so painting is finished before the image
        // is handed on. The orange covers x 200 to 399.
        QPainter(&image).fillRect(200, 0, 200, 300, QColor("#e08030"));
        // Created before the work starts, so an early signal is still recorded.
        QSignalSpy finalized(capture, &CaptureModel::captureFramesFinalized);
        capture->setCompletedCapture(image, 0, 1.0);
        capture->beginPostCaptureWork();
        // The wait, up to 10 seconds, is skipped when nothing is pending, since it would wait for
        // a further signal.
        if (capture->captureFinalizationPending())
            finalized.wait(10000);
        engine->rootContext()->setContextProperty(QStringLiteral("testDocument"), document);
    }

    void cleanupTestCase()
    {
        m_manager.reset();
        CaptureModel::waitForBackgroundWork();
    }

private:
    std::unique_ptr<TestQmlServices> m_services;
    std::unique_ptr<DocumentManager> m_manager;
};

QUICK_TEST_MAIN_WITH_SETUP(artboard, Setup)
#include "artboard_test.moc"
