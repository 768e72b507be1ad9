#include "document/AnnotationClipboardManager.h"

#include "core/Logger.h"
#include "document/Document.h"
#include "document/annotations/Annotation.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/StateSerializer.h"
#include "platform/PasteContents.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <limits>

namespace {

QString mimeType()
{
    return QString::fromLatin1(AnnotationClipboardManager::kMimeType);
}

// Moves a composition's translation (m31, m32 of its stored transform) by the paste offset; a
// composition without a full transform array stays where it was.
QCborMap offsetComposition(QCborMap composition)
{
    const QCborValue transform = composition.value(QStringLiteral("transform"));
    if (!transform.isArray())
        return composition;
    QCborArray matrix = transform.toArray();
    if (matrix.size() < 8)
        return composition;
    for (qsizetype index : {6, 7})
        matrix[index] = matrix.at(index).toDouble(0.0) + AnnotationClipboardManager::kPasteOffset;
    composition.insert(QStringLiteral("transform"), matrix);
    return composition;
}

} // namespace

AnnotationClipboardManager::AnnotationClipboardManager(Document* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
}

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
        delete mime;
        LOG_ERROR("AnnotationClipboardManager", QStringLiteral("Failed to access system clipboard"));
        return;
    }
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    LOG_INFO("AnnotationClipboardManager", QStringLiteral("Copied %1 annotation(s) to clipboard").arg(items.size()));
    emit annotationsCopied(int(items.size()));
}

bool AnnotationClipboardManager::hasClipboardAnnotations() const
{
    const QMimeData* mime = PasteContents::current();
    return mime && mime->hasFormat(mimeType());
}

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
    const QCborValue root = QCborValue::fromCbor(mime->data(mimeType()));
    if (!root.isMap())
        return fail(QStringLiteral("Invalid clipboard data format"), QStringLiteral("Invalid clipboard data format"),
                    false);
    const QCborValue list = root.toMap().value(QStringLiteral("annotations"));
    const QCborArray items = list.isArray() ? list.toArray() : QCborArray();
    if (items.isEmpty())
        return fail(QStringLiteral("No annotations in clipboard data"),
                    QStringLiteral("No annotations in clipboard data"), false);
    DocumentCommandStack* stack = m_document->commandStack();
    if (!stack)
        return fail(QStringLiteral("Cannot paste: missing command stack"), QStringLiteral("Internal error"), true);

    // Asked before the images of media annotations are copied for the paste.
    if (!stack->acceptsAnnotations(int(qMin<qsizetype>(items.size(), std::numeric_limits<int>::max()))))
        return {};
    LOG_INFO("AnnotationClipboardManager", QStringLiteral("Processing %1 annotation(s) for paste").arg(items.size()));
    QStringList types;
    QList<QCborMap> annotations;
    QList<QCborMap> compositions;
    AssetManager* assets = m_document->assetManager();
    for (const QCborValue& value : items) {
        if (!value.isMap())
            continue;
        const QCborMap item = value.toMap();
        const QString type = item.value(QStringLiteral("type")).toString();
        if (type.isEmpty()) {
            LOG_WARN("AnnotationClipboardManager", QStringLiteral("Annotation missing type, skipping"));
            continue;
        }
        const QCborValue annotationData = item.value(QStringLiteral("annotationData"));
        const QCborValue compositionData = item.value(QStringLiteral("compositionData"));
        if (!annotationData.isMap() || !compositionData.isMap()) {
            LOG_WARN("AnnotationClipboardManager",
                     QStringLiteral("Invalid data format for annotation type %1").arg(type));
            continue;
        }
        QCborMap annotation = annotationData.toMap();
        const QString assetId = item.value(QStringLiteral("assetId")).toString();
        if (!assetId.isEmpty() && assets) {
            const QString newId = assets->duplicateAsset(assetId);
            if (newId.isEmpty()) {
                LOG_WARN("AnnotationClipboardManager", QStringLiteral("Failed to duplicate asset %1").arg(assetId));
                emit pasteError(QStringLiteral("Could not paste media annotation - asset not found"));
                continue;
            }
            annotation.insert(QStringLiteral("assetId"), newId);
            LOG_DEBUG("AnnotationClipboardManager", QStringLiteral("Duplicated asset %1 -> %2").arg(assetId, newId));
        }
        types.append(type);
        annotations.append(annotation);
        compositions.append(offsetComposition(compositionData.toMap()));
    }
    if (types.isEmpty())
        return fail(QStringLiteral("No valid annotations to paste"),
                    QStringLiteral("No valid annotations in clipboard"), false);
    const QStringList ids = stack->addAnnotationsFromCbor(types, annotations, compositions, oldSelectionIds);
    if (!ids.isEmpty()) {
        LOG_INFO("AnnotationClipboardManager", QStringLiteral("Successfully pasted %1 annotation(s)").arg(ids.size()));
        emit annotationsPasted(ids);
    }
    return ids;
}
