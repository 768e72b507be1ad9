#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "capture/CaptureModel.h"

class CaptureImageProvider;
class MediaImageProvider;
class CrossPlatformManager;
class Document;
struct AnnotationBundleRead;

Q_MOC_INCLUDE("document/Document.h")

// Owns every open document: creates the document of each new capture, opens document files
// and image files, keeps the current document, decides whether a document may close, and
// reports in one map whether closing or quitting must wait and how many documents hold
// unsaved changes.
//
// GUI thread only.
class DocumentManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString busyReason READ busyReason NOTIFY busyReasonChanged)

public:
    explicit DocumentManager(CrossPlatformManager* platformManager, QObject* parent = nullptr);
    ~DocumentManager() override;

    // The options every capture model made from now on is given; a model keeps the options it
    // was made with.
    void setCaptureOptions(const CaptureModel::Options& options) { m_captureOptions = options; }

    Q_INVOKABLE Document* currentDocument() const { return m_currentDocument; }
    Q_INVOKABLE Document* getFirstDirtyDocument() const;
    Q_INVOKABLE QVariantMap closeStatus(Document* document) const;
    Q_INVOKABLE QVariantMap closeStatus() const { return closeStatus(nullptr); }
    Q_INVOKABLE void detachEditorDocument(Document* document);

    bool isBusy() const;
    QString busyReason() const;
    bool isCaptureInProgress() const;
    QList<Document*> documents() const { return m_documents; }

    // The export manager (the QML singleton, read back from the engine at start-up): its
    // `isExporting` property and `isExportingChanged` signal take part in the busy state, and
    // it is told the current document through its `setActiveDocument(Document*)`.
    void setExportManager(QObject* exportManager);
    // The "capture" image provider: every new capture's model draws into it, and a closed
    // document's images leave it.
    void setCaptureImageProvider(CaptureImageProvider* provider);
    // The "media" image provider, which lets go of a closed document's imported images.
    void setMediaImageProvider(MediaImageProvider* provider);
    // The undo limit of the documents made from now on.
    void setUndoLimit(int limit) { m_undoLimit = limit; }

public slots:
    Document* createDocument();
    void setCurrentDocument(Document* document);
    bool closeDocument(Document* document);
    bool closeCurrentDocument();
    bool isEligibleForAutoClose(Document* document) const;
    bool closeAllDocuments();
    Document* loadDocument(const QString& filePath);
    Document* createDocumentFromImage(const QString& imagePath);

public:
    // createDocumentFromImage without holding up the interface: the picture is decoded and its
    // frame file written on a worker. documentLoaded or documentLoadError follows as there, then
    // `opened` with the document, or null when it was refused; on the GUI thread, and not at all
    // once the manager is gone.
    void createDocumentFromImageInBackground(const QString& imagePath, std::function<void(Document*)> opened);
    // loadDocument with its longest part, the decoding of the annotations, on a worker: the
    // rest is read on the GUI thread once it is done. documentLoaded or documentLoadError follows
    // as there, then `opened` with the document or null; not at all once the manager is gone or
    // the application quits.
    void loadDocumentInBackground(const QString& filePath, std::function<void(Document*)> opened);

signals:
    void documentCreated(Document* document);
    void documentLoaded(Document* document);
    void documentClosed(Document* document);
    void currentDocumentChanged(Document* document);
    void allDocumentsClosed();
    void documentLoadWarning(const QString& message, const QString& source);
    void documentLoadError(const QString& message, const QString& source);
    void isBusyChanged();
    void busyReasonChanged();
    void documentStateChanged();

private slots:
    void onDocumentClosed();

private:
    void notifyDocumentState();
    Document* makeDocument();
    Document* loadDocument(const QString& filePath, const AnnotationBundleRead& read);
    // What follows the reading of an image opened as a document: the document adopted and
    // loaded, or (not read) deleted and its refusal reported.
    Document* finishImageDocument(Document* document, const QString& imagePath, bool read, const QString& refusal);
    void adoptDocument(Document* document);
    void connectDocumentSignals(Document* document);
    void removeDocument(Document* document);
    bool isExporting() const;

    CrossPlatformManager* m_platformManager = nullptr;
    CaptureModel::Options m_captureOptions;
    Document* m_currentDocument = nullptr;
    QList<Document*> m_documents;
    QHash<Document*, QString> m_saveErrors;
    QPointer<QObject> m_exportManager;
    QPointer<CaptureImageProvider> m_captureProvider;
    QPointer<MediaImageProvider> m_mediaProvider;
    int m_undoLimit = -1;
    bool m_quitting = false;
};
