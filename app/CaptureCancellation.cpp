#include "app/CaptureCancellation.h"

#include "app/CaptureInitializer.h"
#include "capture/CaptureModel.h"
#include "core/AnalyticsEvents.h"
#include "core/Logger.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "services/AnalyticsService.h"
#include "windows/CaptureUtility.h"

CaptureCancellation::CaptureCancellation(DocumentManager* documents, CaptureInitializer* initializer,
                                         AnalyticsService* analytics, QObject* parent)
    : QObject(parent)
    , m_documents(documents)
    , m_initializer(initializer)
    , m_analytics(analytics)
{
}

void CaptureCancellation::onCaptureCancellationRequested(QObject* owner)
{
    const QPointer<Document> document = qobject_cast<Document*>(owner);
    CaptureUtility::instance()->restoreDefaultCursor();
    QVariantMap properties;
    if (!m_initializer->captureMode().isEmpty())
        properties.insert(AnalyticsEvents::KeyMode, m_initializer->captureMode());
    if (!m_initializer->captureStage().isEmpty())
        properties.insert(AnalyticsEvents::KeyStage, m_initializer->captureStage());
    if (m_analytics)
        m_analytics->recordEvent(AnalyticsEvents::CaptureCancelled, properties);
    m_initializer->clearCaptureState();
    if (document && document->captureModel())
        document->captureModel()->cancelCapture();
    emit overlayHideRequested();
    if (document)
        closeWhenPossible(document);
}

void CaptureCancellation::closeWhenPossible(Document* document)
{
    if (!m_documents->documents().contains(document) || m_documents->closeDocument(document))
        return;
    // Refused while it saves or grabs its thumbnail: try again when either ends.
    LOG_INFO("Main", QStringLiteral("Cancelled capture %1 closes once its work has ended").arg(document->title()));
    auto retry = [this, document] { closeWhenPossible(document); };
    connect(document, &Document::isSavingChanged, this, retry, Qt::SingleShotConnection);
    connect(document, &Document::isCapturingThumbnailChanged, this, retry, Qt::SingleShotConnection);
}
