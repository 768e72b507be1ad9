/*
 * Turns a confirmed capture into a shown, saved and finally closed document. Creating a document
 * wires its signals here; confirmation then picks copy, editor or preview, arms the first save and
 * starts the model's post-capture work, whose finalized frames set off that save. The outcome
 * returns through the document's signals: success may close the document, a refused folder sends
 * it to the next one, and a total failure puts it on a list that later saves retry. That list and
 * the one of captures awaiting their reveal hold QPointers, so a destroyed document reads as null
 * in either.
 */
#include "app/AfterCaptureFlow.h"

#include "app/CaptureInitializer.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "core/AnalyticsEvents.h"
#include "core/EditorTypes.h"
#include "core/FilePaths.h"
#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/annotations/Annotation.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/DocumentSerializer.h"
#include "scroll/ScrollSession.h"
#include "services/AnalyticsService.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowManager.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// What "annotation_created" says of a new annotation: its type and every designable property
// the annotation classes declare, with "constrained" only when it is on.
QVariantMap annotationCreatedProperties(const Annotation* annotation)
{
    // The loop starts at Annotation's own property offset, which leaves out what QObject declares,
    // such as objectName. metaObject() is virtual, so the properties of the concrete subclass are
    // included up to its propertyCount().
    QVariantMap properties{{AnalyticsEvents::KeyType, annotation->type()}};
    const QMetaObject* meta = annotation->metaObject();
    for (int i = Annotation::staticMetaObject.propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isDesignable())
            properties.insert(QString::fromLatin1(property.name()), property.read(annotation).toString());
    }
    // property() gives an invalid variant for an annotation type without this property, hence the
    // validity test before the value is read.
    const QVariant constrained = annotation->property("constrained");
    if (constrained.isValid() && constrained.toBool())
        properties.insert(AnalyticsEvents::KeyConstrained, QStringLiteral("true"));
    return properties;
}

} // namespace

// None of these objects is owned. The document manager, settings, initializer and lifecycle are
// used without a null check and must outlive the flow; analytics and the window manager may be
// null, and then events are not recorded and no window counts as holding a document.
AfterCaptureFlow::AfterCaptureFlow(DocumentManager* documents, SettingsManager* settings,
                                   CaptureInitializer* initializer, CaptureLifecycle* lifecycle,
                                   AnalyticsService* analytics, WindowManager* windows, QObject* parent)
    : QObject(parent)
    , m_documents(documents)
    , m_settings(settings)
    , m_initializer(initializer)
    , m_lifecycle(lifecycle)
    , m_analytics(analytics)
    , m_windows(windows)
{
    // A reveal that settles starts the work of every capture waiting for it.
    if (m_windows)
        connect(m_windows, &WindowManager::captureRevealSettled, this, &AfterCaptureFlow::startPostCaptureWorkNow);
}

// Entries whose document has been destroyed are left out, so callers get no null pointers. The
// list is a copy: saves that finish or fail while a caller walks it do not disturb the walk.
QList<Document*> AfterCaptureFlow::failedSaves() const
{
    QList<Document*> documents;
    for (const QPointer<Document>& document : m_failedSaves) {
        if (document)
            documents.append(document);
    }
    return documents;
}

void AfterCaptureFlow::onDocumentCreated(Document* document)
{
    // The geometry of the editor that this capture closed, for the editor that shows it; every
    // created document takes it, so that none is left for a later capture.
    const QRect editorGeometry = m_windows ? m_windows->takeCaptureEditorGeometry() : QRect();
    if (!document || !document->captureModel())
        return;
    connectDocumentAnalytics(document);
    // Only the newest document's showEditor is listened to: a second document created before the
    // first is confirmed takes over, and the first can no longer enter onCaptureConfirmed.
    QObject::disconnect(m_showEditorConnection);
    m_showEditorConnection = connect(document->captureModel(), &CaptureModel::showEditor, document,
                                     [this, document, editorGeometry](QRect captureSource) {
        onCaptureConfirmed(document, captureSource, editorGeometry);
    }, Qt::DirectConnection);
}

// Call it once per document: the connections are not unique, so a second call would record each
// event twice. Nearly all use the document as context and end with it.
void AfterCaptureFlow::connectDocumentAnalytics(Document* document)
{
    if (CaptureModel* model = document->captureModel()) {
        connect(model, &CaptureModel::captureStorageCompleted, document, [this](const QVariantMap& properties) {
            if (m_analytics)
                m_analytics->recordEvent(AnalyticsEvents::CaptureStorageCompleted, properties);
        });
    }
    if (DocumentCommandStack* stack = document->commandStack()) {
        connect(stack, &DocumentCommandStack::addAnnotationEnded, document, [this, document](const QString& id) {
            // The signal carries only an id, so the annotation is looked up again; one that is no
            // longer in the composition is not reported.
            const Annotation* annotation = document->compositionModel()->getAnnotation(id);
            if (m_analytics && annotation)
                m_analytics->recordEvent(AnalyticsEvents::AnnotationCreated, annotationCreatedProperties(annotation));
        });
    }
    if (AssetManager* assets = document->assetManager()) {
        connect(assets, &AssetManager::importCompleted, document, [this] {
            if (m_analytics)
                m_analytics->recordEvent(AnalyticsEvents::MediaImported, {});
        });
    }
    // Where the running save writes, for the folder a failure is about.
    auto target = std::make_shared<QString>();
    // The error signal names no path, so each start notes its own here for onSaveFailed. This is
    // connected before the retry handler below, and Qt calls slots in connection order, so the
    // path is noted before other saves are started.
    connect(document, &Document::documentSaveStarted, document, [target](const QString& path) { *target = path; });
    connect(document, &Document::documentSaveError, document,
            [this, document, target](const QString& message, const QString& source) {
        onSaveFailed(document, *target, message, source == QStringLiteral("async save"));
    });
    connect(document, &Document::documentSaveWarning, document, [this, document](const QString& message) {
        LOG_WARN("Main", QStringLiteral("Saving %1: %2").arg(document->filePath(), message));
        emit saveNoticeRequested(message, noticeGeometry(document));
    });
    connect(document, &Document::documentSaveCompleted, this, &AfterCaptureFlow::historyEntrySaved);
    // Runs directly within the signal, so the document is off the failed list before the queued
    // handler below may close it.
    connect(document, &Document::documentSaved, document, [this, document](const QString&) {
        m_failedSaves.removeAll(document);
        // Only a save that succeeded counts as one; a failure is reported as an error.
        if (m_analytics) {
            const CaptureModel* model = document->captureModel();
            m_analytics->recordEvent(
                AnalyticsEvents::DocumentSaved,
                {{AnalyticsEvents::KeyAnnotationCount, QString::number(document->compositionModel()->rowCount())},
                 {AnalyticsEvents::KeyFrameCount, QString::number(model ? model->frameCount() : 0)}});
        }
    });
    // Queued, because closing makes the application clear the document's model, command stack and
    // assets, which must not happen while the document is still emitting its save signals.
    // Eligibility and holders are therefore checked when the handler runs, not when the save
    // ended: a document opened in the editor in between stays.
    connect(document, &Document::documentSaved, document, [this, document](const QString&) {
        if (m_documents->isEligibleForAutoClose(document) && !heldElsewhere(document)) {
            LOG_INFO("Main", QStringLiteral("Auto-closing saved document: %1").arg(document->title()));
            m_documents->closeDocument(document);
        }
    }, Qt::QueuedConnection);
    // Any save that starts is taken as a chance for the failed ones; the starting document is
    // passed along so that it is not started again.
    connect(document, &Document::documentSaveStarted, document,
            [this, document](const QString&) { retryFailedSaves(document); });
}

QRect AfterCaptureFlow::noticeGeometry(Document* document)
{
    // Without a capture model the rectangle stays null and its centre is (0, 0), so the notice
    // goes to the screen covering the origin, or to the primary screen when none does.
    QRect captured;
    if (CaptureModel* model = document->captureModel())
        captured = model->capturedScreenGeometry();
    QScreen* screen = QGuiApplication::screenAt(captured.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QStringList AfterCaptureFlow::saveFolderChain(const SettingsManager& settings)
{
    QStringList chain;
    for (const QString& folder : {settings.saveDirectory(), settings.getDefaultSaveDirectory(),
                                  DocumentSerializer::getDefaultCapturesDirectory()}) {
        // Cleaning makes spellings comparable: "/home/u/Pictures/" and "/home/u/Pictures" become
        // one entry. An empty setting is dropped, and so is ".", which would mean whatever the
        // working directory happens to be.
        const QString cleaned = QDir::cleanPath(folder);
        if (!cleaned.isEmpty() && cleaned != QStringLiteral(".") && !chain.contains(cleaned))
            chain.append(cleaned);
    }
    return chain;
}

// With a chain of save folder, default and captures, a refusal by entry 0 tries 1, then 2; a
// refusal by 2 finds nothing and returns an empty string. Because the search only goes forward
// from a folder in the chain, repeated failures come to an end.
QString AfterCaptureFlow::fallbackFolderAfter(const QString& folder) const
{
    const QStringList chain = saveFolderChain(*m_settings);
    qsizetype at = chain.indexOf(QDir::cleanPath(folder));
    // A folder the chain does not name (the save folder reached another way, through a link)
    // falls back to the default save folder first.
    if (at < 0) {
        const qsizetype defaultAt = chain.indexOf(QDir::cleanPath(m_settings->getDefaultSaveDirectory()));
        // One less than the wanted index, as the loop starts at at + 1. With the default at index
        // 1, at becomes 0 and the loop begins at 1; if the default is not in the chain, it begins
        // at the last entry.
        at = (defaultAt >= 0 ? defaultAt : chain.size() - 1) - 1;
    }
    for (qsizetype i = at + 1; i < chain.size(); ++i) {
        // mkpath creates a missing folder and also succeeds for an existing one, so it does not
        // prove there is room or write access. A folder that then refuses the file comes back
        // through onSaveFailed.
        if (isOwnFolder(chain.at(i)) && QDir().mkpath(chain.at(i)))
            return chain.at(i);
    }
    return QString();
}

void AfterCaptureFlow::onSaveFailed(Document* document, const QString& path, const QString& message, bool writing)
{
    if (m_analytics)
        m_analytics->recordEvent(
            AnalyticsEvents::ErrorOccurred,
            {{AnalyticsEvents::KeyType, AnalyticsEvents::ValSaveFailed}, {AnalyticsEvents::KeyMessage, message}});
    const QRect screenGeometry = noticeGeometry(document);

    // A new capture its folder refused goes to the next folder; a document the user saved
    // before stays where it is.
    const QString folder = QFileInfo(path).absolutePath();
    // All four conditions matter: another folder helps only when writing failed, only a capture
    // may move, a saved document keeps its place, and without a path there is no refusing folder
    // to start from.
    const QString fallback = writing && document->captureModel() && !document->isSaved() && !path.isEmpty()
                                 ? fallbackFolderAfter(folder)
                                 : QString();
    if (!fallback.isEmpty()) {
        const QString notice = tr("The capture could not be saved in %1 (the folder is full or cannot be written). "
                                  "It is being saved in %2 instead.")
                                   .arg(folder, fallback);
        LOG_WARN("Main", QStringLiteral("Saving %1 failed: %2. %3").arg(path, message, notice));
        emit saveNoticeRequested(notice, screenGeometry);
        // At once, so that a quit waiting for running saves waits for this one too.
        document->saveAsync(DocumentSerializer::generateUniqueCapturePath(fallback, document->createdAt()));
        return;
    }
    // The document stays open with its frames; the next save and the quit try it again.
    const QString reason = writing ? tr("%1 is full or cannot be written").arg(folder) : message;
    const QString notice = tr("The capture could not be saved (%1). It stays open and is saved again with the next "
                              "save and when Quillora quits.")
                               .arg(reason);
    LOG_ERROR("Main", QStringLiteral("Saving %1 failed: %2. %3").arg(path, message, notice));
    emit saveNoticeRequested(notice, screenGeometry);
    // Retries can fail many times, but the document is listed once; a successful save removes it.
    if (!m_failedSaves.contains(document))
        m_failedSaves.append(document);
}

bool AfterCaptureFlow::heldElsewhere(Document* document) const
{
    return m_windows && (m_windows->isDocumentOpenInEditor(document) || m_windows->isDocumentHeldByFlash(document));
}

// A retried save can itself announce a start and lead back here, so documents already saving or
// writing are skipped. The manager's list is checked too, since a closed document may still exist
// for a while and its QPointer is not yet null.
void AfterCaptureFlow::retryFailedSaves(Document* except)
{
    const QList<Document*> failed = failedSaves();
    for (Document* document : failed) {
        if (document == except || document->isSaving() || document->isWritingFile()
            || !m_documents->documents().contains(document))
            continue;
        LOG_INFO("Main", QStringLiteral("Retrying the failed save of %1").arg(document->filePath()));
        document->saveAsync(QString());
    }
}

void AfterCaptureFlow::onCaptureConfirmed(Document* document, const QRect& captureSource, const QRect& editorGeometry)
{
    // The lifecycle decides whether this confirmation counts; when it declines, nothing is
    // emitted, saved or cleared.
    if (!m_lifecycle->complete(document))
        return;
    CaptureModel* model = document->captureModel();

    if (document->isTextRecognitionCapture()) {
        if (m_windows)
            m_windows->hideProcessingOverlay();
        LOG_INFO("Main", QStringLiteral("OCR capture complete — running OCR and discarding document"));
        // The image is handed over before the document is closed below, because closing clears the
        // capture model it is loaded from. This path adds no history entry and arms no save.
        emit textRecognitionRequested(model->loadSelectionImage());
        if (m_analytics)
            m_analytics->recordEvent(AnalyticsEvents::CaptureCompleted,
                                     {{AnalyticsEvents::KeyMode, AnalyticsEvents::ValModeOcr}});
        m_initializer->clearCaptureState();
        m_documents->closeDocument(document);
        if (m_windows)
            m_windows->notifyCaptureEndedWithoutCard();
        return;
    }

    const QRect screenGeometry = model->capturedScreenGeometry();
    QRect flashRect = screenGeometry;
    if (QScreen* screen = ScreenUtils::screenAtPoint(screenGeometry.center()))
        flashRect = screen->availableGeometry();
    // Mode, copy flag and selection are read once, before any signal goes out, so the branches
    // below agree with each other even if a listener changes a setting.
    const QString mode = m_settings->afterCaptureMode();
    const bool copyFlag = m_settings->afterCaptureCopy();
    const QImage selection = model->loadSelectionImage();
    // Emitted before the frame cache is released and before post-capture work starts: the
    // application's handler takes its copy of the frame as captured at this point.
    emit captureConfirmed(model);
    model->releaseConfirmFrameCache();
    // A composite capture's frame is an empty canvas: it keeps the thumbnail composed from its
    // pieces.
    if (!document->hasThumbnailImage() && !selection.isNull())
        document->setThumbnailImage(selection);
    // The pending history row shows what the first save will store: for a composite capture
    // the composed picture, not its empty canvas.
    const QImage pendingThumbnail = document->hasThumbnailImage() ? document->thumbnailImage() : selection;
    if (!document->filePath().isEmpty() && !pendingThumbnail.isNull())
        emit historyEntryPending(document->filePath(), pendingThumbnail);
    emit historyChanged();
    if (m_windows)
        m_windows->hideProcessingOverlay();

    if (mode == SettingsManager::AFTER_CAPTURE_COPY) {
        if (selection.isNull()) {
            LOG_WARN("Main", QStringLiteral("Only Copy enabled but selection image was null"));
        } else {
            emit copyRequested(selection);
        }
        m_initializer->clearCaptureState();
        // The toast says the capture was copied only when it was.
        if (!selection.isNull())
            emit flashRequested(document, tr("Capture copied to clipboard. Click here to edit."), flashRect);
    } else if (mode == SettingsManager::AFTER_CAPTURE_EDIT) {
        emit editorRequested(document, editorGeometry);
    } else {
        emit previewRequested(document, screenGeometry, captureSource);
    }
    // Copy mode has already sent the image above, so the flag adds a copy only in the other modes
    // and the clipboard is not written twice.
    if (copyFlag && mode != SettingsManager::AFTER_CAPTURE_COPY) {
        if (selection.isNull())
            LOG_WARN("Main", QStringLiteral("After-capture copy enabled but selection image was null"));
        else
            emit copyRequested(selection);
    }

    // Connected before the post-capture work starts below, so the finalized signal cannot be
    // missed. The shared handle lets the handler disconnect itself after its first run, and the
    // state is checked again because another save may have started or finished meanwhile.
    if (!document->isSaved()) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(model, &CaptureModel::captureFramesFinalized, document, [document, connection] {
            QObject::disconnect(*connection);
            LOG_INFO("Main", QStringLiteral("Frames finalized — performing initial save (async)"));
            if (!document->isSaved() && !document->isWritingFile())
                document->saveAsync(QString());
        });
    }

    // The preview folder's reveal of the new card runs first: its animation does not compete
    // with the frames' collapse and storage, which start once it has settled, or after the
    // fallback delay when it never does.
    if (mode == SettingsManager::AFTER_CAPTURE_EDIT || mode == SettingsManager::AFTER_CAPTURE_COPY)
        startPostCaptureWork(document);
    else
        waitForReveal(document);

    const QRect mask = model->selectionMask();
    QVariantMap properties{
        {AnalyticsEvents::KeyWidth, mask.isValid() ? QString::number(mask.width()) : QStringLiteral("1920")},
        {AnalyticsEvents::KeyHeight, mask.isValid() ? QString::number(mask.height()) : QStringLiteral("1080")},
        {AnalyticsEvents::KeyFrameCount, QString::number(model->frameCount())},
        {QStringLiteral("afterCaptureMode"), mode},
        {QStringLiteral("afterCaptureCopy"), boolText(copyFlag)},
    };
    if (const QString captureMode = m_initializer->captureMode(); !captureMode.isEmpty()) {
        properties.insert(AnalyticsEvents::KeyMode, captureMode);
        // The stitched height and limit come from the session, so they are added only for a
        // scrolling capture and only when a session was set.
        if (captureMode == AnalyticsEvents::ValModeScrollingRegion && m_scrollSession) {
            properties.insert(AnalyticsEvents::KeyStitchedHeightPx, QString::number(m_scrollSession->stitchedHeight()));
            properties.insert(AnalyticsEvents::KeySizeLimitReached,
                              boolText(m_scrollSession->feedback() == EditorTypes::ScrollFeedback::SizeLimit));
        }
    }
    if (m_analytics)
        m_analytics->recordEvent(AnalyticsEvents::CaptureCompleted, properties);
    m_initializer->clearCaptureState();
}

void AfterCaptureFlow::waitForReveal(Document* document)
{
    m_awaitingReveal.removeAll(QPointer<Document>());
    m_awaitingReveal.append(document);
    // The document is the timer's context, so a destroyed document cancels it. Being on the list
    // is what entitles either side to start the work: if the reveal settles after 400 ms the list
    // is emptied, and at 3000 ms removeOne() finds nothing and returns.
    QTimer::singleShot(kRevealFallbackMs, Qt::CoarseTimer, document, [this, document] {
        if (!m_awaitingReveal.removeOne(document))
            return;
        LOG_INFO("Main", QStringLiteral("Reveal never settled — starting post-capture work via fallback timer"));
        startPostCaptureWork(document);
    });
}

void AfterCaptureFlow::startPostCaptureWorkNow()
{
    // The list is emptied before any work starts, so captures added during the loop wait for their
    // own reveal and the pending fallback timers find nothing left to do.
    const QList<QPointer<Document>> waiting = std::exchange(m_awaitingReveal, {});
    for (const QPointer<Document>& document : waiting) {
        if (document)
            startPostCaptureWork(document);
    }
}

// The older documents are swept only now, not at confirmation, so in preview mode their closing
// also stays clear of the reveal.
void AfterCaptureFlow::startPostCaptureWork(Document* document)
{
    if (CaptureModel* model = document->captureModel())
        model->beginPostCaptureWork();
    sweepDisplacedDocuments(document);
}

void AfterCaptureFlow::sweepDisplacedDocuments(Document* keep)
{
    // A copy of the list, as closeDocument() changes the manager's own while this loop runs.
    const QList<Document*> documents = m_documents->documents();
    for (Document* document : documents) {
        if (document == keep || !m_documents->isEligibleForAutoClose(document) || heldElsewhere(document))
            continue;
        LOG_INFO("Main", QStringLiteral("Auto-closing displaced document: %1").arg(document->title()));
        m_documents->closeDocument(document);
    }
}
