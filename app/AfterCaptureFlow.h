#pragma once

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class AnalyticsService;
class CaptureInitializer;
class CaptureLifecycle;
class Document;
class DocumentManager;
class SettingsManager;

// Windows the flow hands a capture to. Each hook may be empty: that window does not exist in
// this build, and the capture goes on as when the window is missing (the preview folder's
// reveal never settles; the editor and the toast hold nothing).
struct AfterCaptureHooks
{
    std::function<bool(Document*)> isDocumentOpenInEditor;
    std::function<bool(Document*)> isDocumentHeldByFlash;
    std::function<void(Document*, const QRect& editorGeometry)> showDocumentInEditor;
    std::function<void(Document*, const QRect& screenGeometry, const QRect& captureSource)> notifyCaptureCompleted;
    std::function<void(Document*, const QString& text, const QRect& flashRect)> showCaptureFlash;
    std::function<void(const QImage&)> copyImageToClipboard;
    // Recognises the text of a text-recognition capture in the background.
    std::function<void(const QImage&)> recognizeText;
    std::function<void(const QString& message, const QString& source)> showSaveError;
    // The capture history: a pending row while the first save runs, refreshes.
    std::function<void(const QString& path, const QImage& thumbnail)> pendingHistoryEntry;
    std::function<void()> refreshHistory;
    std::function<void(const QString& path)> saveCompleted;
};

// Follows each capture document from its creation until it is saved and, when nothing holds it,
// closed: the post-capture step on confirmation (preview, editor or copy), the start of the
// capture model's post-capture work, the initial background save, the auto-close of saved and
// displaced documents. A first save that fails is reported, keeps the document and its frames,
// and is tried again with the next save. GUI thread.
class AfterCaptureFlow : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRevealFallbackMs = 3000;

    AfterCaptureFlow(DocumentManager* documents, SettingsManager* settings, CaptureInitializer* initializer,
                     CaptureLifecycle* lifecycle, AnalyticsService* analytics, AfterCaptureHooks hooks,
                     QObject* parent = nullptr);

    // Connected to DocumentManager::documentCreated.
    void onDocumentCreated(Document* document);
    // The per-document save wiring, also for documents opened from files.
    void connectDocumentAnalytics(Document* document);

    QList<Document*> failedSaves() const;

    // The preview folder's reveal of the newest card has settled: the capture waiting for it
    // starts its post-capture work (the first settle after the confirmation counts).
    void revealSettled();

private:
    void onCaptureConfirmed(Document* document, const QRect& captureSource);
    void startPostCaptureWork(Document* document);
    void sweepDisplacedDocuments(Document* keep);
    bool heldElsewhere(Document* document) const;
    void retryFailedSaves(Document* except);

    DocumentManager* m_documents;
    SettingsManager* m_settings;
    CaptureInitializer* m_initializer;
    CaptureLifecycle* m_lifecycle;
    AnalyticsService* m_analytics;
    AfterCaptureHooks m_hooks;
    struct RevealWait
    {
        bool started = false;
        QPointer<Document> document;
    };

    QMetaObject::Connection m_showEditorConnection;
    std::shared_ptr<RevealWait> m_revealWait;
    QList<QPointer<Document>> m_failedSaves;
};
