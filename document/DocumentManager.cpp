/*
 * Documents come in by three routes, a new capture, a document on disk or an image file, and start
 * alike in makeDocument(). adoptDocument() then wires their signals, lists them in m_documents and
 * makes them current; a document whose reading failed is deleted before it gets that far.
 * closeDocument() takes one off the list, tells the listeners and defers its deletion. State
 * changes meet in notifyDocumentState(), after which listeners ask isBusy(), busyReason() or
 * closeStatus() again, all computed afresh. The background routes leave slow work to a worker and
 * return to the same finishing code.
 */
#include "document/DocumentManager.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "capture/FutureWatch.h"
#include "core/Logger.h"
#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/DocumentSerializer.h"
#include "document/format/MediaImageProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrentRun>

namespace {

QString titleOf(const Document* document)
{
    return document ? document->title() : QStringLiteral("none");
}

} // namespace

DocumentManager::DocumentManager(CrossPlatformManager* platformManager, QObject* parent)
    : QObject(parent)
    , m_platformManager(platformManager)
{
    // loadDocumentInBackground() reads this flag when its worker is done; nothing sets it back.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_quitting = true; });
    LOG_INFO("DocumentManager", QStringLiteral("DocumentManager initialized"));
}

DocumentManager::~DocumentManager()
{
    // Cleared first, so that the export manager and the listeners are told of the null before the
    // closing begins.
    setCurrentDocument(nullptr);
    closeAllDocuments();
    LOG_INFO("DocumentManager", QStringLiteral("DocumentManager destroyed"));
}

void DocumentManager::setCaptureImageProvider(CaptureImageProvider* provider)
{
    m_captureProvider = provider;
}

void DocumentManager::setMediaImageProvider(MediaImageProvider* provider)
{
    m_mediaProvider = provider;
}

// The result is not managed yet: closeDocument() and setCurrentDocument() refuse it until
// adoptDocument() has listed it, so the caller must either adopt it or delete it.
Document* DocumentManager::makeDocument()
{
    auto* captureModel = new CaptureModel(m_platformManager, m_captureOptions, nullptr);
    auto* document = new Document(captureModel, this);
    // A negative limit, such as the initial -1, leaves the command stack's own limit alone; 0 is
    // passed on like a positive one.
    if (m_undoLimit >= 0 && document->commandStack())
        document->commandStack()->setUndoLimit(m_undoLimit);
    return document;
}

// The order counts: the document must be listed before setCurrentDocument(), which turns away one
// it does not find. The state signals go out in between, so their listeners see the longer list
// while the former document is still current.
void DocumentManager::adoptDocument(Document* document)
{
    connect(document, &Document::documentClosed, this, &DocumentManager::onDocumentClosed);
    connectDocumentSignals(document);
    m_documents.append(document);
    notifyDocumentState();
    setCurrentDocument(document);
}

Document* DocumentManager::createDocument()
{
    Document* document = makeDocument();
    if (m_captureProvider && document->captureModel())
        document->captureModel()->setImageProvider(m_captureProvider);
    adoptDocument(document);
    LOG_INFO("DocumentManager", QStringLiteral("Created new document: %1").arg(document->title()));
    emit documentCreated(document);
    return document;
}

void DocumentManager::setCurrentDocument(Document* document)
{
    if (document == m_currentDocument)
        return;
    // Null passes and means that no document is current. Another pointer is looked up in the list
    // before the document behind it is read.
    if (document && !m_documents.contains(document)) {
        LOG_WARN("DocumentManager", QStringLiteral("Attempting to set current document that is not managed"));
        return;
    }
    m_currentDocument = document;
    LOG_INFO("DocumentManager", QStringLiteral("Current document changed to: %1").arg(titleOf(document)));
    // The method is called by name because the export manager is a plain QObject here, so the
    // argument type must match the method's signature as written. The call comes before
    // currentDocumentChanged, whose listeners can then rely on it having been made.
    if (m_exportManager)
        QMetaObject::invokeMethod(m_exportManager.data(), "setActiveDocument", Q_ARG(Document*, document));
    emit currentDocumentChanged(document);
}

bool DocumentManager::closeDocument(Document* document)
{
    if (!document || !m_documents.contains(document)) {
        LOG_WARN("DocumentManager", QStringLiteral("Attempting to close invalid or unmanaged document"));
        return false;
    }
    // A refusal changes nothing: the document stays listed and, if it was, current, and the caller
    // may try again later. Unsaved changes do not stop the closing, so a caller that wants to keep
    // them must ask isDirty() or closeStatus() first.
    if (document->isSaving() || document->isCapturingThumbnail()) {
        LOG_WARN("DocumentManager",
                 QStringLiteral("Refusing to close a document while capture finalization or saving is active"));
        return false;
    }
    if (document == m_currentDocument)
        setCurrentDocument(nullptr);
    removeDocument(document);
    LOG_INFO("DocumentManager", QStringLiteral("Closed document: %1").arg(document->title()));
    emit documentClosed(document);
    // Whoever listens to the close, the media provider never goes on reading the images of a
    // document that is about to go.
    if (m_mediaProvider && document->assetManager())
        m_mediaProvider->releaseAssetManager(document->assetManager());
    // Deletion waits for the event loop, because the listeners just told and the callers further
    // up may still hold the pointer, and the title is read after the removal.
    document->deleteLater();
    return true;
}

bool DocumentManager::closeCurrentDocument()
{
    if (!m_currentDocument) {
        LOG_WARN("DocumentManager", QStringLiteral("No current document to close"));
        return false;
    }
    return closeDocument(m_currentDocument);
}

bool DocumentManager::isEligibleForAutoClose(Document* document) const
{
    // The lookup compares pointers and comes before the document is asked about its state, so an
    // unlisted one gives false without being read.
    return document && m_documents.contains(document) && document->isSaved() && !document->isDirty()
           && !document->isSaving() && !document->isCapturingThumbnail();
}

bool DocumentManager::closeAllDocuments()
{
    LOG_INFO("DocumentManager", QStringLiteral("Closing all documents"));
    bool allClosed = true;
    // A copy is walked because closeDocument() takes entries out of m_documents. A refusal does
    // not stop the rest: of three documents with the second being saved, the first and third close
    // and the result is false. With no documents at all the result is true and the signal still
    // goes out.
    const QList<Document*> documents = m_documents;
    for (Document* document : documents) {
        if (!closeDocument(document))
            allClosed = false;
    }
    if (allClosed)
        emit allDocumentsClosed();
    return allClosed;
}

void DocumentManager::detachEditorDocument(Document* document)
{
    if (!document || !m_documents.contains(document))
        return;
    if (document == m_currentDocument)
        setCurrentDocument(nullptr);
    // The listeners of currentDocumentChanged have just run and may have closed the document,
    // hence the second look at the list. One that is dirty, unsaved or busy stays open without its
    // editor.
    if (m_documents.contains(document) && isEligibleForAutoClose(document))
        closeDocument(document);
}

Document* DocumentManager::getFirstDirtyDocument() const
{
    // Documents are appended as they are adopted, so of several dirty ones the earliest adopted is
    // returned.
    for (Document* document : m_documents) {
        if (document->isDirty())
            return document;
    }
    return nullptr;
}

bool DocumentManager::isCaptureInProgress() const
{
    for (const Document* document : m_documents) {
        if (document->captureModel() && document->captureModel()->isCapturing())
            return true;
    }
    return false;
}

bool DocumentManager::isExporting() const
{
    // With no export manager, or with one that lacks the property and so gives an invalid variant,
    // the answer is false.
    return m_exportManager && m_exportManager->property("isExporting").toBool();
}

bool DocumentManager::isBusy() const
{
    if (isCaptureInProgress())
        return true;
    for (const Document* document : m_documents) {
        if (document->isSaving() || document->isCapturingThumbnail())
            return true;
    }
    return isExporting();
}

QString DocumentManager::busyReason() const
{
    // The reasons are ranked: a capture in whichever document comes first, then the first listed
    // document that is finishing or saving, then an export. With the first document saving and the
    // second capturing, the text is the capture's.
    if (isCaptureInProgress())
        return tr("Capture in progress...");
    for (const Document* document : m_documents) {
        if (document->captureModel() && document->captureModel()->captureFinalizationPending())
            return tr("Finishing capture...");
        if (document->isSaving() || document->isCapturingThumbnail())
            return tr("Saving document...");
    }
    if (isExporting())
        return tr("Exporting image...");
    return {};
}

QVariantMap DocumentManager::closeStatus(Document* document) const
{
    // These defaults are the answer for a document that is not listed. Null examines the whole
    // list and leaves canCloseInBackground false, since that is worked out for a single document.
    bool busy = false;
    QString reason;
    int dirtyCount = 0;
    QString error;
    bool canCloseInBackground = false;

    QList<Document*> examined;
    if (document) {
        canCloseInBackground = m_documents.contains(document) && document->canContinueInitialSaveInBackground()
                               && document->captureModel() && !document->captureModel()->isCapturing();
        examined.append(document);
    } else {
        examined = m_documents;
    }
    for (Document* candidate : std::as_const(examined)) {
        if (!m_documents.contains(candidate))
            continue;
        if (candidate->isDirty())
            ++dirtyCount;
        // The first listed document with a failed save supplies the text; later failures do not
        // replace it.
        if (error.isEmpty() && m_saveErrors.contains(candidate))
            error = candidate->title() + QStringLiteral(": ") + m_saveErrors.value(candidate);
        const CaptureModel* captureModel = candidate->captureModel();
        const bool capturing = captureModel && captureModel->isCapturing();
        // The first busy document names the reason, while the dirty count goes on. With one
        // document dirty, a second dirty and being saved with no capture to finish, and a third
        // capturing, the result is busy, a count of 2 and the saving text.
        if (candidate->isSaving() || candidate->isCapturingThumbnail() || capturing) {
            busy = true;
            if (reason.isEmpty()) {
                reason = (capturing || (captureModel && captureModel->captureFinalizationPending()))
                             ? tr("Finishing capture\u2026")
                             : tr("Saving your changes\u2026");
            }
        }
    }
    // The export manager works with the current document, so an export does not hold up the
    // closing of another one. It does rule out closing in the background, and its text is used
    // when no document has given a reason.
    if (isExporting() && (!document || document == m_currentDocument)) {
        busy = true;
        canCloseInBackground = false;
        if (reason.isEmpty())
            reason = tr("Exporting image\u2026");
    }
    return {{QStringLiteral("busy"), busy},
            {QStringLiteral("busyReason"), reason},
            {QStringLiteral("dirtyCount"), dirtyCount},
            {QStringLiteral("error"), error},
            {QStringLiteral("canCloseInBackground"), canCloseInBackground}};
}

void DocumentManager::setExportManager(QObject* exportManager)
{
    m_exportManager = exportManager;
    if (!m_exportManager)
        return;
    // The export manager is known here by name only: its change reaches the three state signals
    // directly, connected in the order notifyDocumentState() emits them.
    for (const char* stateSignal :
         {SIGNAL(isBusyChanged()), SIGNAL(busyReasonChanged()), SIGNAL(documentStateChanged())})
        connect(m_exportManager.data(), SIGNAL(isExportingChanged()), this, stateSignal);
    // Catches the export manager up with a document that became current before it was set, or
    // passes null when there is none.
    QMetaObject::invokeMethod(m_exportManager.data(), "setActiveDocument", Q_ARG(Document*, m_currentDocument));
}

void DocumentManager::connectDocumentSignals(Document* document)
{
    connect(document, &Document::isDirtyChanged, this, &DocumentManager::notifyDocumentState);
    connect(document, &Document::isCapturingThumbnailChanged, this, &DocumentManager::notifyDocumentState);
    connect(document, &Document::isSavingChanged, this, &DocumentManager::notifyDocumentState);
    // A new attempt drops the last failure, so closeStatus() stops reporting it. Otherwise a
    // failure stays until the document leaves the list.
    connect(document, &Document::documentSaveStarted, this, [this, document]() {
        m_saveErrors.remove(document);
        notifyDocumentState();
    });
    connect(document, &Document::documentSaveError, this, [this, document](const QString& message) {
        m_saveErrors.insert(document, message);
        notifyDocumentState();
    });
    if (document->captureModel())
        connect(document->captureModel(), &CaptureModel::isCapturingChanged, this,
                &DocumentManager::notifyDocumentState);
}

void DocumentManager::notifyDocumentState()
{
    // Sent without checking whether a value changed; receivers are expected to read the properties
    // again.
    emit isBusyChanged();
    emit busyReasonChanged();
    emit documentStateChanged();
}

void DocumentManager::removeDocument(Document* document)
{
    m_documents.removeOne(document);
    // The errors are keyed by address: an entry left behind could be taken for that of a later
    // document allocated at the same place.
    m_saveErrors.remove(document);
    notifyDocumentState();
    if (m_documents.isEmpty())
        emit allDocumentsClosed();
}

void DocumentManager::onDocumentClosed()
{
}

Document* DocumentManager::loadDocument(const QString& filePath)
{
    return loadDocument(filePath, AnnotationBundleRead());
}

void DocumentManager::loadDocumentInBackground(const QString& filePath, std::function<void(Document*)> opened)
{
    // This function returns before the worker is done, so the lambda holds its own path and
    // callback.
    whenFinished(QtConcurrent::run(&DocumentSerializer::readAnnotationBundle, filePath), this,
                 [this, filePath, opened = std::move(opened)](const QFuture<AnnotationBundleRead>& read) {
        // Once the quit has begun nothing more opens: the file is as it was.
        if (m_quitting)
            return;
        // A future can finish without a result, and asking it for one would then be invalid. An
        // empty read takes its place, the same that loadDocument(filePath) passes.
        Document* document = loadDocument(filePath, read.resultCount() > 0 ? read.result() : AnnotationBundleRead());
        if (opened)
            opened(document);
    });
}

Document* DocumentManager::loadDocument(const QString& filePath, const AnnotationBundleRead& read)
{
    LOG_INFO("DocumentManager", QStringLiteral("Loading document from: %1").arg(filePath));
    Document* document = makeDocument();
    DocumentSerializer serializer;
    QString errorMessage;
    // The serializer is local, so its connections end with this call and the lambda's reference to
    // errorMessage does not outlive the variable.
    connect(&serializer, &DocumentSerializer::warning, this, &DocumentManager::documentLoadWarning);
    connect(&serializer, &DocumentSerializer::error, this,
            [this, &errorMessage](const QString& message, const QString& source) {
        errorMessage = message;
        emit documentLoadError(message, source);
    });
    if (!serializer.loadDocument(document, filePath, read)) {
        // The lambda has already passed on the errors the serializer named; this covers a failure
        // it gave no message for, so that the listeners hear of that too.
        if (errorMessage.isEmpty()) {
            errorMessage = QStringLiteral("Unknown error loading document");
            emit documentLoadError(errorMessage, QStringLiteral("DocumentSerializer"));
        }
        LOG_ERROR("DocumentManager", QStringLiteral("Failed to load document: %1").arg(errorMessage));
        // Not adopted yet, the document was given to no listener of the manager and can be deleted
        // at once.
        delete document;
        return nullptr;
    }
    adoptDocument(document);
    // The path is treated as a folder: for "/work/plan" the assets are read from
    // "/work/plan/assets".
    if (document->assetManager())
        document->assetManager()->loadAssets(QDir(filePath).filePath(QStringLiteral("assets")));
    // Comes after the content and the assets, so that what loading them changed does not count as
    // unsaved work.
    document->markAsClean();
    LOG_INFO("DocumentManager", QStringLiteral("Loaded document successfully: %1").arg(document->title()));
    emit documentLoaded(document);
    return document;
}

Document* DocumentManager::createDocumentFromImage(const QString& imagePath)
{
    LOG_INFO("DocumentManager", QStringLiteral("Creating document from image: %1").arg(imagePath));
    Document* document = makeDocument();
    QString refusal;
    // The lambda writes to a local variable, while the capture model lives on with a document that
    // opened; the connection must therefore be undone before this function returns.
    const QMetaObject::Connection told = connect(document->captureModel(), &CaptureModel::importError, this,
                                                 [&refusal](const QString& message) { refusal = message; });
    const bool read = document->captureModel()->setImageFile(imagePath);
    disconnect(told);
    return finishImageDocument(document, imagePath, read, refusal);
}

void DocumentManager::createDocumentFromImageInBackground(const QString& imagePath,
                                                          std::function<void(Document*)> opened)
{
    LOG_INFO("DocumentManager", QStringLiteral("Creating document from image in the background: %1").arg(imagePath));
    Document* document = makeDocument();
    // Shared, because both the error handler and the completion below need the text after this
    // function has returned.
    auto refusal = std::make_shared<QString>();
    connect(document->captureModel(), &CaptureModel::importError, document,
            [refusal](const QString& message) { *refusal = message; });
    // The document is not adopted while the worker runs. The QPointer notices if it is destroyed
    // meanwhile, and `opened` then receives null.
    whenFinished(document->captureModel()->setImageFileInBackground(imagePath), this,
                 [this, document = QPointer<Document>(document), imagePath, refusal,
                  opened = std::move(opened)](const QFuture<bool>& read) {
        // A read that never finished (its document went first) reads as refused.
        const bool ok = read.resultCount() > 0 && read.result();
        Document* result = document ? finishImageDocument(document, imagePath, ok, *refusal) : nullptr;
        if (opened)
            opened(result);
    });
}

Document* DocumentManager::finishImageDocument(Document* document, const QString& imagePath, bool read,
                                               const QString& refusal)
{
    // The half-made document is deleted before the error is reported, so listeners find the list
    // and the current document as they were.
    if (!read) {
        LOG_ERROR("DocumentManager", QStringLiteral("Failed to load image: %1").arg(imagePath));
        delete document;
        emit documentLoadError(refusal.isEmpty()
                                   ? tr("This image cannot be opened: it is damaged or of a kind Quillora "
                                        "does not read.")
                                   : refusal,
                               QStringLiteral("DocumentManager"));
        return nullptr;
    }
    // The import mark and the title are set before adoption, so the listeners it calls already see
    // them. Just the last suffix is dropped: "holiday.june.png" gives "holiday.june".
    document->setIsImportedImage(true);
    document->assignTitle(QFileInfo(imagePath).completeBaseName());
    adoptDocument(document);
    LOG_INFO("DocumentManager", QStringLiteral("Created document from image: %1").arg(document->title()));
    emit documentLoaded(document);
    return document;
}
