#pragma once

#include "QmlTestSetup.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/format/MediaImageProvider.h"
#include "services/AnalyticsService.h"

#include <QImage>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>
#include <QVariantList>

// What the editor's tests need beside the interface module: the document model's singletons,
// real documents to edit and the analytics events the editor records.

// Makes documents through a real document manager (whose close status the close prompts
// read), optionally holding one captured frame.
class EditorTestDocuments : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* manager READ manager CONSTANT)

public:
    explicit EditorTestDocuments(QObject* parent = nullptr)
        : QObject(parent)
        , m_manager(&m_platform)
    {
    }

    QObject* manager() { return &m_manager; }

    // Where the documents' capture pictures are served from (the engine's "capture" provider).
    void setCaptureImageProvider(CaptureImageProvider* provider) { m_manager.setCaptureImageProvider(provider); }
    // And their imported pictures (the engine's "media" provider).
    void setMediaImageProvider(MediaImageProvider* provider)
    {
        m_media = provider;
        m_manager.setMediaImageProvider(provider);
    }

    // A document whose capture is an image of the given size (no image for 0 x 0).
    Q_INVOKABLE QObject* create(int width = 0, int height = 0)
    {
        Document* document = m_manager.createDocument();
        if (width > 0 && height > 0) {
            QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkCyan);
            document->captureModel()->setCompletedCapture(image, 0, 1.0);
        }
        // The newest document is the one shown, whose imported pictures the editor serves.
        if (m_media)
            m_media->setAssetManager(document->assetManager());
        return document;
    }

    // Closes the document, unsaved changes and all. Its capture's frames are finalized first, as
    // the editor has them once it showed the document (a document still finalizing refuses to
    // close); a document that cannot be closed fails the test through its warning rather than
    // staying behind.
    Q_INVOKABLE void release(QObject* document)
    {
        auto* doc = qobject_cast<Document*>(document);
        if (!doc)
            return;
        if (CaptureModel* capture = doc->captureModel(); capture && capture->captureFinalizationPending())
            capture->beginPostCaptureWork();
        if (!QTest::qWaitFor([doc] { return !doc->isSaving(); }, 10000) || !m_manager.closeDocument(doc))
            qWarning("a test document could not be closed");
    }

private:
    CrossPlatformManager m_platform;
    DocumentManager m_manager;
    MediaImageProvider* m_media = nullptr; // the engine owns it
};

inline void prepareEditorTestModule()
{
    prepareInterfaceModule();
    AnnotationFactory::initialize();
}

// Gives the engine the application's services (the analytics recording, the ones in `own`
// taking the place of idle ones) and the test documents; `owner` keeps them.
inline RecordingAnalytics* exposeEditorTestObjects(QQmlEngine* engine, QObject* owner, QmlServices own = {})
{
    auto* analytics = new RecordingAnalytics(owner);
    auto* services = new TestQmlServices;
    QObject::connect(owner, &QObject::destroyed, [services] { delete services; });
    own.analytics = analytics;
    services->provideTo(*engine, own);
    // The documents' pictures are served as the application serves them (the engine owns them).
    auto* captures = new CaptureImageProvider;
    engine->addImageProvider(QStringLiteral("capture"), captures);
    auto* media = new MediaImageProvider(nullptr);
    engine->addImageProvider(QStringLiteral("media"), media);
    auto* documents = new EditorTestDocuments(owner);
    documents->setCaptureImageProvider(captures);
    documents->setMediaImageProvider(media);
    engine->rootContext()->setContextProperty(QStringLiteral("testDocuments"), documents);
    return analytics;
}
