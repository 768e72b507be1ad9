/*
 * Puts annotations on the system clipboard as CBOR under a MIME type of its own and pastes them
 * back as new ones. Copying captures each annotation's state into a list of maps. Pasting runs in
 * two steps: readPaste() decodes and bounds the bytes without touching the document, so it can run
 * on a worker, and paste() then duplicates assets and adds the annotations through the document's
 * command stack. Small data takes both steps within the call and returns the new ids; larger data
 * returns an empty list at once and reports later through the signals.
 */
#include "document/AnnotationClipboardManager.h"

#include "capture/FutureWatch.h"
#include "core/Logger.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/annotations/Annotation.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/CborSerializationUtils.h"
#include "document/format/DocumentSerializer.h"
#include "document/format/LoadedAnnotationBounds.h"
#include "document/format/StateSerializer.h"
#include "platform/PasteContents.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtConcurrentRun>

#include <limits>

namespace {

QString mimeType()
{
    return QString::fromLatin1(AnnotationClipboardManager::kMimeType);
}

// Moves a composition's translation (m31, m32 of its stored transform) by the paste offset; a
// composition without a full transform array stays where it was. The transform then holds no
// more than a document's may.
QCborMap offsetComposition(QCborMap composition)
{
    // A missing key gives an undefined value, which is not an array either, so both cases leave
    // the composition unchanged.
    const QCborValue transform = composition.value(QStringLiteral("transform"));
    if (!transform.isArray())
        return composition;
    QCborArray matrix = transform.toArray();
    // Index 7 is written below, so at least eight entries are needed.
    if (matrix.size() < 8)
        return composition;
    // The matrix is stored row by row, which puts the translation at indexes 6 and 7. An entry
    // that is not a number counts as 0 and ends up as the offset itself.
    for (qsizetype index : {6, 7})
        matrix[index] = matrix.at(index).toDouble(0.0) + AnnotationClipboardManager::kPasteOffset;
    if (matrix.size() == 9) {
        bool cut = false;
        const QTransform bounded =
            LoadedAnnotationBounds::boundedTransform(CborSerializationUtils::deserializeTransform(matrix), &cut);
        // The array is rebuilt only if a value had to be bounded; otherwise the stored entries are
        // kept as they are.
        if (cut)
            matrix = CborSerializationUtils::serializeTransform(bounded);
    }
    composition.insert(QStringLiteral("transform"), matrix);
    return composition;
}

} // namespace

// What the clipboard's bytes hold, read as a document's annotations are: bounded as they are
// decoded, and each annotation's data bounded as a document's.
struct AnnotationClipboardManager::PasteRead
{
    // Why nothing can be pasted: the log line and what the user is told; empty when items came.
    QString failure;
    // The failure goes to the log and the reason to the user.
    QString reason;
    qsizetype offered = 0; // the items the clipboard holds
    // These four lists run in parallel: entry i of each belongs to the same annotation. They may
    // be shorter than the offered count, since unusable items are skipped, and an asset id is
    // empty where the item has none.
    QStringList types;
    QList<QCborMap> annotations;
    QList<QCborMap> compositions;
    QStringList assetIds;
};

// Works from the bytes alone and keeps its findings in the result, so that the same code serves
// the direct call and the worker. Signals and user messages are left to paste(), which runs
// afterwards.
AnnotationClipboardManager::PasteRead AnnotationClipboardManager::readPaste(const QByteArray& bytes)
{
    PasteRead read;
    bool beyond = false;
    const QCborValue root =
        CborSerializationUtils::decodeBounded(bytes, nullptr, CborSerializationUtils::kMaxDecodedBytes, &beyond);
    // Bytes that hold more than a document's annotations may are refused as such, not as a format.
    if (beyond) {
        read.failure = QStringLiteral("Refusing clipboard annotations of %1 bytes: they hold more than a document may")
                           .arg(bytes.size());
        read.reason = tr("These annotations hold more than Quillora can paste.");
        return read;
    }
    if (!root.isMap()) {
        read.failure = QStringLiteral("Invalid clipboard data format");
        read.reason = read.failure;
        return read;
    }
    const QCborValue list = root.toMap().value(QStringLiteral("annotations"));
    const QCborArray items = list.isArray() ? list.toArray() : QCborArray();
    // Counted before anything is skipped, because paste() asks the command stack about this
    // number. A list beyond kMaxAnnotations returns with the count set and no failure, which
    // leaves the refusal to the stack.
    read.offered = items.size();
    if (items.isEmpty()) {
        read.failure = QStringLiteral("No annotations in clipboard data");
        read.reason = read.failure;
        return read;
    }
    // More than a document holds is refused before anything is read of them.
    if (items.size() > CompositionModel::kMaxAnnotations)
        return read;
    for (const QCborValue& value : items) {
        if (!value.isMap())
            continue;
        const QCborMap item = value.toMap();
        // The type comes from outside, so its length is limited before it is stored or written to
        // the log.
        const QString type = item.value(QStringLiteral("type")).toString().left(LoadedAnnotationBounds::kMaxIdLength);
        if (type.isEmpty()) {
            LOG_WARN("AnnotationClipboardManager", QStringLiteral("Annotation missing type, skipping"));
            continue;
        }
        const QCborValue annotationData = item.value(QStringLiteral("annotationData"));
        const QCborValue compositionData = item.value(QStringLiteral("compositionData"));
        // One unusable item does not spoil the rest: of three items with one lacking its
        // composition, two are read and the offered count stays 3.
        if (!annotationData.isMap() || !compositionData.isMap()) {
            LOG_WARN("AnnotationClipboardManager",
                     QStringLiteral("Invalid data format for annotation type %1").arg(type));
            continue;
        }
        bool cut = false;
        // The appends come after the last skip, so the four lists stay the same length.
        read.types.append(type);
        read.annotations.append(LoadedAnnotationBounds::boundedAnnotationData(annotationData.toMap(), &cut));
        read.compositions.append(offsetComposition(compositionData.toMap()));
        // No asset has a longer id: one that is is looked for as itself, cut, and not found.
        read.assetIds.append(
            item.value(QStringLiteral("assetId")).toString().left(LoadedAnnotationBounds::kMaxIdLength));
        // A bounded annotation is still pasted; the user is not told, only the log.
        if (cut)
            LOG_WARN(
                "AnnotationClipboardManager",
                QStringLiteral("A pasted %1 holds values beyond what the editor makes; they were bounded").arg(type));
    }
    return read;
}

AnnotationClipboardManager::AnnotationClipboardManager(Document* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
}

// Annotations that cannot be captured are left out and the rest are copied, in the order of the
// given ids. The clipboard is replaced only if at least one was captured.
void AnnotationClipboardManager::copyAnnotations(const QStringList& annotationIds)
{
    if (!m_document || annotationIds.isEmpty()) {
        LOG_WARN("AnnotationClipboardManager", QStringLiteral("Cannot copy: no document or empty selection"));
        return;
    }
    QCborArray items;
    for (const QString& id : annotationIds) {
        const StateSerializer::AnnotationState state = StateSerializer::captureAnnotation(m_document, id);
        if (!state.valid) {
            LOG_WARN("AnnotationClipboardManager", QStringLiteral("Failed to capture state for annotation %1").arg(id));
            continue;
        }
        QCborMap item;
        item.insert(QStringLiteral("type"), state.type);
        item.insert(QStringLiteral("annotationData"), state.annotationCbor);
        item.insert(QStringLiteral("compositionData"), state.compositionCbor);
        // The asset id is looked up by property name, so this code need not know which annotation
        // types have one; for the others the value is invalid and no key is written. On pasting,
        // the key decides whether an asset is duplicated.
        if (const Annotation* annotation = m_document->getAnnotation(id)) {
            const QVariant assetId = annotation->property("assetId");
            if (assetId.isValid() && !assetId.toString().isEmpty())
                item.insert(QStringLiteral("assetId"), assetId.toString());
        }
        items.append(item);
    }
    if (items.isEmpty()) {
        LOG_WARN("AnnotationClipboardManager", QStringLiteral("No annotations were captured for copy"));
        return;
    }
    QCborMap root;
    root.insert(QStringLiteral("annotations"), items);
    auto* mime = new QMimeData;
    mime->setData(mimeType(), QCborValue(root).toCbor());
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        // The clipboard takes ownership of the data in setMimeData(); on this path it was never
        // handed over and has to be freed here.
        delete mime;
        LOG_ERROR("AnnotationClipboardManager", QStringLiteral("Failed to access system clipboard"));
        return;
    }
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    LOG_INFO("AnnotationClipboardManager", QStringLiteral("Copied %1 annotation(s) to clipboard").arg(items.size()));
    // The number is what was really copied, which may be less than the ids asked for.
    emit annotationsCopied(int(items.size()));
}

// Only the presence of the format is checked, not the content, so a paste may still be refused
// after this returned true.
bool AnnotationClipboardManager::hasClipboardAnnotations() const
{
    const QMimeData* mime = PasteContents::current();
    return mime && mime->hasFormat(mimeType());
}

// Logs the message, sends the reason to the user through pasteError and returns an empty list, so
// that a caller can end with a single return statement.
QStringList AnnotationClipboardManager::fail(const QString& message, const QString& reason, bool error)
{
    if (error)
        LOG_ERROR("AnnotationClipboardManager", message);
    else
        LOG_WARN("AnnotationClipboardManager", message);
    emit pasteError(reason);
    return {};
}

QStringList AnnotationClipboardManager::pasteAnnotations()
{
    return pasteAnnotations(QStringList());
}

// An empty result does not by itself mean failure: it is also returned when the data is read in
// the background. Callers that need the outcome in both cases have to listen to annotationsPasted
// and pasteError.
QStringList AnnotationClipboardManager::pasteAnnotations(const QStringList& oldSelectionIds)
{
    if (!m_document)
        return fail(QStringLiteral("Cannot paste: no document"), QStringLiteral("No document available"), true);
    if (!QGuiApplication::clipboard())
        return fail(QStringLiteral("Cannot paste: clipboard unavailable"), QStringLiteral("Clipboard unavailable"),
                    true);
    const QMimeData* mime = PasteContents::current();
    if (!mime || !mime->hasFormat(mimeType()))
        return fail(QStringLiteral("No valid annotation data in clipboard"),
                    QStringLiteral("No valid annotation data in clipboard"), false);
    // The bytes are held in a QByteArray of their own, so the background read does not depend on
    // the clipboard's data object, which may change in the meantime.
    const QByteArray bytes = mime->data(mimeType());
    // Any program may offer annotations: what it offers is held to what a document's may hold.
    if (bytes.size() > DocumentSerializer::kMaxAnnotationBytes)
        return fail(QStringLiteral("Refusing clipboard annotations of %1 bytes").arg(bytes.size()),
                    tr("These annotations hold more than Quillora can paste."), false);
    // A few annotations are read at once, as the paste's answer; more are read on a worker, as a
    // document's are, and pasted once read.
    if (bytes.size() <= kMaxBytesReadAtOnce)
        return paste(readPaste(bytes), oldSelectionIds);
    LOG_INFO("AnnotationClipboardManager",
             QStringLiteral("Reading %1 bytes of clipboard annotations in the background").arg(bytes.size()));
    // The lambda keeps its own copy of the old selection, so the paste uses the ids given at the
    // time of the request.
    whenFinished(QtConcurrent::run(&AnnotationClipboardManager::readPaste, bytes), this,
                 [this, oldSelectionIds](const QFuture<PasteRead>& read) {
        // A future can finish without a result, for example when it was cancelled; result() must
        // not be called then, and nothing is pasted.
        if (read.resultCount() > 0)
            paste(read.result(), oldSelectionIds);
    });
    return {};
}

QStringList AnnotationClipboardManager::paste(const PasteRead& read, const QStringList& oldSelectionIds)
{
    // Asked again although pasteAnnotations() did so, because after a background read this runs
    // later, when that check no longer vouches for the document.
    if (!m_document)
        return {};
    if (!read.failure.isEmpty())
        return fail(read.failure, read.reason, false);
    // The stack is asked first whether it accepts the offered count and later to add the
    // annotations. The count is limited to the largest int before the cast: 3000000000 would
    // otherwise turn into a negative number. If the stack declines, this method returns an empty
    // list and emits no error itself.
    DocumentCommandStack* stack = m_document->commandStack();
    if (!stack)
        return fail(QStringLiteral("Cannot paste: missing command stack"), QStringLiteral("Internal error"), true);

    // Asked before the images of media annotations are copied for the paste.
    if (!stack->acceptsAnnotations(int(qMin<qsizetype>(read.offered, std::numeric_limits<int>::max()))))
        return {};
    LOG_INFO("AnnotationClipboardManager", QStringLiteral("Processing %1 annotation(s) for paste").arg(read.offered));
    // The lists are built anew, because an item whose asset cannot be duplicated drops out and the
    // others must stay aligned.
    QStringList types;
    QList<QCborMap> annotations;
    QList<QCborMap> compositions;
    AssetManager* assets = m_document->assetManager();
    for (qsizetype i = 0; i < read.types.size(); ++i) {
        QCborMap annotation = read.annotations.at(i);
        const QString& assetId = read.assetIds.at(i);
        if (!assetId.isEmpty() && assets) {
            // The pasted annotation gets its own copy of the asset under a new id, so it does not
            // share one with the annotation it was copied from.
            const QString newId = assets->duplicateAsset(assetId);
            if (newId.isEmpty()) {
                LOG_WARN("AnnotationClipboardManager", QStringLiteral("Failed to duplicate asset %1").arg(assetId));
                emit pasteError(QStringLiteral("Could not paste media annotation - asset not found"));
                // Only this annotation is dropped: if one of three assets is missing, pasteError
                // is emitted once for it and the other two are pasted.
                continue;
            }
            // The new id overwrites the one in the annotation's data, which still names the source
            // asset.
            annotation.insert(QStringLiteral("assetId"), newId);
            LOG_DEBUG("AnnotationClipboardManager", QStringLiteral("Duplicated asset %1 -> %2").arg(assetId, newId));
        }
        types.append(read.types.at(i));
        annotations.append(annotation);
        compositions.append(read.compositions.at(i));
    }
    // Reached with nothing left if no item could be read or each one lost its asset; in the latter
    // case this error follows those already emitted.
    if (types.isEmpty())
        return fail(QStringLiteral("No valid annotations to paste"),
                    QStringLiteral("No valid annotations in clipboard"), false);
    // The annotations go to the stack in one call together with the old selection, instead of one
    // command for each.
    const QStringList ids = stack->addAnnotationsFromCbor(types, annotations, compositions, oldSelectionIds);
    // If the stack added nothing, no signal is sent and the caller gets the empty list.
    if (!ids.isEmpty()) {
        LOG_INFO("AnnotationClipboardManager", QStringLiteral("Successfully pasted %1 annotation(s)").arg(ids.size()));
        emit annotationsPasted(ids);
    }
    return ids;
}
