#pragma once

#include <QObject>
#include <QPointer>

class AnalyticsService;
class CaptureInitializer;
class Document;
class DocumentManager;

// The one place a cancelled capture is cleaned up, whatever cancelled it: the event is
// recorded, the capture state cleared, the capture buffer discarded, the overlay asked to hide
// (overlayHideRequested) and the document closed; a document that cannot close yet (it is
// saving or grabbing its thumbnail) is closed as soon as it can. GUI thread.
class CaptureCancellation : public QObject
{
    Q_OBJECT

public:
    CaptureCancellation(DocumentManager* documents, CaptureInitializer* initializer, AnalyticsService* analytics,
                        QObject* parent = nullptr);

    // Connected to CaptureLifecycle::cancellationRequested.
    void onCaptureCancellationRequested(QObject* owner);

signals:
    void overlayHideRequested();

private:
    void closeWhenPossible(Document* document);

    DocumentManager* m_documents;
    CaptureInitializer* m_initializer;
    AnalyticsService* m_analytics;
};
