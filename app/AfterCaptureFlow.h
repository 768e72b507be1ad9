#pragma once

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class AnalyticsService;
class CaptureInitializer;
class CaptureLifecycle;
class CaptureModel;
class Document;
class DocumentManager;
class ScrollSession;
class SettingsManager;
class WindowManager;

// Follows each capture document from its creation until it is saved and, when nothing holds it,
// closed: the post-capture step on confirmation (preview, editor or copy), the start of the
// capture model's post-capture work (at once in the editor and copy modes; in the preview mode
// once the preview folder's reveal of the card has settled, after kRevealFallbackMs at the
// latest), the initial background save, the auto-close of saved and displaced documents. A capture its save folder
// refuses (full, read-only, gone) is saved in the next folder that may take it, the default save folder and then the
// captures folder under the data location, and the user is told where it went; one no folder takes keeps its document
// and frames, is reported, and is tried again with the next save and at quit. It reads which documents the windows hold
// from the window manager and hands captures on through its signals, which the application object connects; a signal
// nobody connects leaves the capture saved and not shown. GUI thread.
class AfterCaptureFlow : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRevealFallbackMs = 3000;

    AfterCaptureFlow(DocumentManager* documents, SettingsManager* settings, CaptureInitializer* initializer,
                     CaptureLifecycle* lifecycle, AnalyticsService* analytics, WindowManager* windows,
                     QObject* parent = nullptr);

    // Connected to DocumentManager::documentCreated.
    void onDocumentCreated(Document* document);
    // The per-document save wiring, also for documents opened from files.
    void connectDocumentAnalytics(Document* document);

    QList<Document*> failedSaves() const;

    // Captures waiting for the preview folder's reveal start their post-capture work now (the
    // reveal has settled, or the application quits: their frames are stored and saved before it
    // ends).
    void startPostCaptureWorkNow();

    // The scrolling session whose stitched height and size limit a scrolling capture reports.
    void setScrollSession(ScrollSession* session) { m_scrollSession = session; }

    // The folders a capture can be saved in, in the order a refused save falls back through
    // them: the save folder, the default save folder, `captures` under the data location
    // (cleaned, each once).
    static QStringList saveFolderChain(const SettingsManager& settings);

signals:
    void editorRequested(Document* document, const QRect& editorGeometry);
    void previewRequested(Document* document, const QRect& screenGeometry, const QRect& captureSource);
    void flashRequested(Document* document, const QString& text, const QRect& flashRect);
    void copyRequested(const QImage& image);
    // The text of a text-recognition capture is to be recognised in the background.
    void textRecognitionRequested(const QImage& image);
    // The capture history: a pending row while the first save runs, its end, a refresh.
    void historyEntryPending(const QString& path, const QImage& thumbnail);
    void historyEntrySaved(const QString& path);
    void historyChanged();
    // A capture was confirmed; its current frame is still as captured (its storage, which may
    // be lossy, follows).
    void captureConfirmed(CaptureModel* model);
    // Something the user must know about a capture's save, with the screen it was taken on.
    void saveNoticeRequested(const QString& text, const QRect& screenGeometry);

private:
    void onCaptureConfirmed(Document* document, const QRect& captureSource, const QRect& editorGeometry);
    void waitForReveal(Document* document);
    void startPostCaptureWork(Document* document);
    void sweepDisplacedDocuments(Document* keep);
    bool heldElsewhere(Document* document) const;
    void retryFailedSaves(Document* except);
    // The save to `path` failed; `writing`: the archive could not be written (rather than the
    // document be read for it).
    void onSaveFailed(Document* document, const QString& path, const QString& message, bool writing);
    // The folder a capture refused by `folder` is saved in next, or an empty string.
    QString fallbackFolderAfter(const QString& folder) const;
    // The available area of the screen a document was captured on, for a notice about it.
    static QRect noticeGeometry(Document* document);

    DocumentManager* m_documents;
    SettingsManager* m_settings;
    CaptureInitializer* m_initializer;
    CaptureLifecycle* m_lifecycle;
    AnalyticsService* m_analytics;
    QPointer<WindowManager> m_windows;
    ScrollSession* m_scrollSession = nullptr;
    QMetaObject::Connection m_showEditorConnection;
    QList<QPointer<Document>> m_failedSaves;
    // Preview-mode captures waiting for the reveal of their cards: the reveal or each one's
    // fallback timer, whichever comes first, starts the work.
    QList<QPointer<Document>> m_awaitingReveal;
};
