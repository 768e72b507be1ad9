/*
 * Turns edits of a document into commands on a QUndoStack and keeps its own records beside that
 * stack. Edit methods build a command and hand it to pushCommand(), which runs it, then brings the
 * saved index and the tool noted for each index into line with the new history. An annotation
 * drawn by a drag keeps a macro open from startAddAnnotation() until endAddAnnotation() or
 * cancelAddAnnotation(), so that it becomes one step. Selection commands sit in the history too
 * but do not make the document dirty. Undo and redo compare the annotation ids before and after
 * the step to report what came and went.
 */
#include "document/commands/DocumentCommandStack.h"

#include "capture/CaptureModel.h"
#include "core/Logger.h"
#include "document/AnnotationComposition.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/TextureLimits.h"
#include "document/TransformHelper.h"
#include "document/annotations/FreehandAnnotation.h"
#include "document/commands/AddAnnotationCommand.h"
#include "document/commands/BatchMoveAnnotationCommand.h"
#include "document/commands/BatchUpdatePropertyCommand.h"
#include "document/commands/ChangeLayerCommand.h"
#include "document/commands/CommandId.h"
#include "document/commands/FlipAnnotationCommand.h"
#include "document/commands/MoveAnnotationCommand.h"
#include "document/commands/PasteAnnotationsCommand.h"
#include "document/commands/RemoveAnnotationsCommand.h"
#include "document/commands/RotateAnnotationCommand.h"
#include "document/commands/UpdateAnnotationPropertyCommand.h"
#include "document/commands/UpdateBoundsCommand.h"
#include "document/commands/UpdateControlPointCommand.h"

#include "document/commands/ChangeFrameCommand.h"
#include "document/commands/FlipFrameCommand.h"
#include "document/commands/PropertyCommand.h"
#include "document/commands/RepositionCropCommand.h"
#include "document/commands/ResetArtboardCommand.h"
#include "document/commands/RotateFrameCommand.h"
#include "document/commands/SelectionCommand.h"
#include "document/commands/UpdateArtboardDimensionsCommand.h"
#include "document/commands/UpdateBackgroundBoundsCommand.h"
#include "document/commands/UpdateDocumentPropertyCommand.h"
#include <QGuiApplication>

#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// A macro is a plain QUndoCommand, so it counts as content even if it holds nothing but selection
// commands.
bool isSelection(const QUndoCommand* command)
{
    return dynamic_cast<const SelectionCommand*>(command) != nullptr;
}
} // namespace

DocumentCommandStack::DocumentCommandStack(Document* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_undoStack(new QUndoStack(this))
{
    // Set while the stack is still empty, the one time QUndoStack accepts a limit.
    m_undoStack->setUndoLimit(kDefaultUndoLimit);
    // The connection is kept so that the destructor can cut it before the history goes.
    m_indexConnection = connect(m_undoStack, &QUndoStack::indexChanged, this, &DocumentCommandStack::onIndexChanged);
    connect(m_undoStack, &QUndoStack::canUndoChanged, this, &DocumentCommandStack::canUndoChanged);
    connect(m_undoStack, &QUndoStack::canRedoChanged, this, &DocumentCommandStack::canRedoChanged);
    connect(m_undoStack, &QUndoStack::undoTextChanged, this, &DocumentCommandStack::undoTextChanged);
    connect(m_undoStack, &QUndoStack::redoTextChanged, this, &DocumentCommandStack::redoTextChanged);
    m_undoStack->setClean();
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Command stack initialized"));
}

void DocumentCommandStack::setUndoLimit(int limit)
{
    // QUndoStack ignores a new limit, with a warning, once it holds commands, so this has to come
    // before the first push. A limit of 0 means no limit.
    m_undoStack->setUndoLimit(limit);
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Undo stack limit set to %1").arg(limit));
}

DocumentCommandStack::~DocumentCommandStack()
{
    // Index changes raised while the history is deleted must not reach onIndexChanged(), which
    // would work on the stack being torn down.
    disconnect(m_indexConnection);
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Command stack destroyed"));
    // The commands report their released assets while they go, so the stack must still exist;
    // with the history going, no step can bring an image back, and nobody is told.
    m_deferAssetReleases = true;
    delete m_undoStack;
    m_undoStack = nullptr;
}

void DocumentCommandStack::setCurrentToolType(EditorTypes::ToolType toolType)
{
    if (m_currentToolType == toolType)
        return;
    // pushCommand() and beginMacro() note this value, and emitToolHint() offers it again when undo
    // or redo lands on the noted index.
    m_currentToolType = toolType;
    emit currentToolTypeChanged();
}

int DocumentCommandStack::undoIndex() const
{
    return m_undoStack->index();
}

// Takes ownership of the command. A dropped command is deleted here, and one that merges is
// deleted by the QUndoStack. The push runs the command's redo() at once, so the document has
// changed by the time this returns.
void DocumentCommandStack::pushCommand(QUndoCommand* command)
{
    if (!command) {
        LOG_WARN("DocumentCommandStack", QStringLiteral("Attempted to push NULL command"));
        return;
    }
    // A push deletes the commands above the index, and during a redo the running command is still
    // one of them. Setters that call back here from an undo or redo step must therefore not get
    // through.
    if (m_inUndoRedo) {
        LOG_WARN("DocumentCommandStack",
                 QStringLiteral("Dropped re-entrant pushCommand during undo/redo: %1").arg(command->text()));
        delete command;
        return;
    }
    // Frame changes while the capture is still being finalised are dropped in silence.
    if (dynamic_cast<const ChangeFrameCommand*>(command) && m_document && m_document->captureModel()
        && m_document->captureModel()->captureFinalizationPending()) {
        delete command;
        return;
    }

    const bool selection = isSelection(command);
    // The index and top command from before the push are what later tell a new command from a
    // merged one and from a push that made the undo limit drop the oldest.
    const int before = m_undoStack->index();
    const bool outsideMacro = m_macroDepth == 0;
    const QUndoCommand* previousTop = before > 0 ? m_undoStack->command(before - 1) : nullptr;
    // The earlier value is put back after the push, so that a push made from inside another one
    // leaves the outer one deferring.
    const bool wasDeferring = m_deferIndexChanges;
    // QUndoStack reports the new index during the push, when the saved index and the tool map
    // still describe the old history. The reaction waits until both are corrected.
    m_deferIndexChanges = true;
    m_undoStack->push(command);
    m_deferIndexChanges = wasDeferring;
    const int after = m_undoStack->index();

    // setSavedState() compares this number to learn whether content was pushed since a save began.
    // Selection commands leave it alone, so selecting something during a save does not spoil the
    // result; merged content commands do raise it.
    if (!selection)
        ++m_contentVersion;

    // The pushed command is on top unless it was merged; on top with the index unchanged means
    // the undo limit dropped the oldest command and every position moved down by one.
    const bool droppedOldest =
        outsideMacro && after == before && after > 0 && m_undoStack->command(after - 1) != previousTop;
    if (droppedOldest) {
        // Tested before the shift, while the saved index still counts in the old positions.
        if (m_savedUndoIndex > before)
            m_savedUndoIndex = -1;
        shiftAfterDroppedOldest();
    }
    // A merge leaves the index and the top command as they were and so needs no new entry.
    if (after > before || droppedOldest) {
        trimToolMapAbove(after);
        m_toolTypeAtIndex.insert(after, m_currentToolType);
        // The saved state lay among the undone commands that this push deleted. Saved at 5 and
        // undone to 3, a push leads to 4, and the saved content can no longer be reached by undo
        // or redo.
        if (m_savedUndoIndex > before)
            m_savedUndoIndex = -1;
    }
    if (m_indexChangedWhileDeferred && !m_deferIndexChanges) {
        m_indexChangedWhileDeferred = false;
        applyIndexChange(m_undoStack->index());
    } else if (!m_deferIndexChanges) {
        // Without an index report, as inside an open macro, the dirty flag alone is brought up to
        // date. The index stands still there, so a clean document turns dirty at endMacro().
        recomputeDirty();
    }
    if (m_document)
        m_document->updateModifiedTime();
}

// Moves the records down by one after the undo limit removed the oldest command. With a limit of 3
// and a saved index of 3, the next push leaves the index at 3 while the saved state moves to 2,
// one step below the top.
void DocumentCommandStack::shiftAfterDroppedOldest()
{
    // Index 0 was the state before the dropped command, which undo can no longer reach, so it
    // becomes -1 for unknown.
    if (m_savedUndoIndex >= 0)
        m_savedUndoIndex = m_savedUndoIndex == 0 ? -1 : m_savedUndoIndex - 1;
    QHash<int, EditorTypes::ToolType> shifted;
    for (auto it = m_toolTypeAtIndex.constBegin(); it != m_toolTypeAtIndex.constEnd(); ++it) {
        // The entry for index 1 falls away because that position becomes 0, where emitToolHint()
        // offers the select tool without asking the map.
        if (it.key() > 1)
            shifted.insert(it.key() - 1, it.value());
    }
    m_toolTypeAtIndex.swap(shifted);
}

// Drops the tools noted for undone commands that a push or a macro has deleted, so that a later
// step does not find a stale entry at its index.
void DocumentCommandStack::trimToolMapAbove(int index)
{
    for (auto it = m_toolTypeAtIndex.begin(); it != m_toolTypeAtIndex.end();) {
        if (it.key() > index)
            it = m_toolTypeAtIndex.erase(it);
        else
            ++it;
    }
}

void DocumentCommandStack::onIndexChanged(int index)
{
    if (m_deferIndexChanges) {
        // Noting that something changed is enough, because the index is read afresh when the
        // change is applied.
        m_indexChangedWhileDeferred = true;
        return;
    }
    applyIndexChange(index);
}

// Brings the dirty flag up to date before the signal goes out, so that listeners of
// undoIndexChanged already see the right state.
void DocumentCommandStack::applyIndexChange(int index)
{
    recomputeDirty();
    // The clean mark follows the index over selection steps. QUndoStack does not merge a command
    // into the top one while the index is at that mark, so the next edit gets a step of its own
    // and the saved state stays reachable.
    if (!m_isDirty)
        m_undoStack->setClean();
    emit undoIndexChanged(index);
}

// Whether the states at the two indexes differ by selection steps alone, in either direction.
// Equal indexes give true.
bool DocumentCommandStack::onlySelectionsBetween(int a, int b) const
{
    const int from = qMin(a, b);
    const int to = qMax(a, b);
    // Command i leads from index i to i + 1, so going between 2 and 4 means looking at commands 2
    // and 3.
    for (int i = from; i < to; ++i) {
        const QUndoCommand* command = m_undoStack->command(i);
        if (!command || !isSelection(command))
            return false;
    }
    return true;
}

void DocumentCommandStack::recomputeDirty()
{
    // A saved index of -1 means that no position in the history matches the saved content, so the
    // document counts as dirty wherever the index stands.
    const bool dirty = m_savedUndoIndex < 0 || !onlySelectionsBetween(m_undoStack->index(), m_savedUndoIndex);
    if (dirty == m_isDirty)
        return;
    m_isDirty = dirty;
    emit dirtyChanged(dirty);
    LOG_DEBUG("DocumentCommandStack",
              QStringLiteral("Dirty state changed: %1").arg(dirty ? QStringLiteral("true") : QStringLiteral("false")));
}

// Whether moving to the other index would leave the document's content as it is now. An index
// outside the history gives false.
bool DocumentCommandStack::isContentEquivalent(int otherIndex) const
{
    const int current = m_undoStack->index();
    if (otherIndex == current)
        return true;
    if (otherIndex < 0 || otherIndex > m_undoStack->count())
        return false;
    return onlySelectionsBetween(current, otherIndex);
}

void DocumentCommandStack::setClean()
{
    m_savedUndoIndex = m_undoStack->index();
    m_undoStack->setClean();
    recomputeDirty();
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Marked as clean"));
}

// Records a save that may have begun earlier, at the given version and index. If content was
// pushed since then, the position is taken as unknown: a save begun at version 7 and reported at
// version 8 leaves the document dirty. Undo and redo do not raise the version, but the index
// covers them.
void DocumentCommandStack::setSavedState(int contentVersion, int undoIndex)
{
    const bool known = undoIndex >= 0 && contentVersion == m_contentVersion && undoIndex <= m_undoStack->count();
    m_savedUndoIndex = known ? undoIndex : -1;
    // The old mark is removed first and set again below only if the current index matches the
    // saved content.
    m_undoStack->resetClean();
    recomputeDirty();
    if (!m_isDirty)
        m_undoStack->setClean();
}

void DocumentCommandStack::endDragSession()
{
    // Commands carry this number and merge only with commands that have the same one, so the next
    // drag starts a new undo step.
    ++m_dragSessionId;
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Drag session ended, new session: %1").arg(m_dragSessionId));
}

void DocumentCommandStack::undo()
{
    // QUndoStack also answers false while a macro is open, so nothing can be undone in the middle
    // of a creation.
    if (!m_undoStack->canUndo()) {
        LOG_INFO("DocumentCommandStack", QStringLiteral("Undo called but canUndo() returned false"));
        return;
    }
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Undoing: %1").arg(m_undoStack->undoText()));
    // The ids are compared around the step, which catches what every command inside a macro adds
    // or removes without the commands having to report it.
    const QStringList before = m_document ? m_document->getAllAnnotationIds() : QStringList();
    m_inUndoRedo = true;
    m_undoStack->undo();
    // Cleared before the signals below, so that a listener may push a command of its own.
    m_inUndoRedo = false;
    const QStringList after = m_document ? m_document->getAllAnnotationIds() : QStringList();
    reportAnnotationChanges(before, after, true);
    emitToolHint();
}

void DocumentCommandStack::redo()
{
    if (!m_undoStack->canRedo())
        return;
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Redoing: %1").arg(m_undoStack->redoText()));
    const QStringList before = m_document ? m_document->getAllAnnotationIds() : QStringList();
    m_inUndoRedo = true;
    m_undoStack->redo();
    m_inUndoRedo = false;
    const QStringList after = m_document ? m_document->getAllAnnotationIds() : QStringList();
    reportAnnotationChanges(before, after, false);
    emitToolHint();
}

// Reports the ids found in one list but not in the other, additions first. An annotation present
// on both sides is passed over even if its properties changed. Each lookup walks the other list,
// so the cost grows with the product of the two lengths.
void DocumentCommandStack::reportAnnotationChanges(const QStringList& before, const QStringList& after, bool isUndo)
{
    const QString via = isUndo ? QStringLiteral("undo") : QStringLiteral("redo");
    for (const QString& id : after) {
        if (before.contains(id))
            continue;
        LOG_DEBUG("DocumentCommandStack",
                  QStringLiteral("Emitting annotationAdded signal for %1 (restored via %2)").arg(id, via));
        emit annotationAdded(id);
    }
    for (const QString& id : before) {
        if (after.contains(id))
            continue;
        LOG_DEBUG("DocumentCommandStack",
                  QStringLiteral("Emitting annotationRemoved signal for %1 (removed via %2)").arg(id, via));
        emit annotationRemoved(id);
    }
}

// Suggests the tool that was current when the command now on top was pushed. With nothing left to
// undo it suggests the select tool, and an index without an entry gives no hint.
void DocumentCommandStack::emitToolHint()
{
    if (m_suppressToolHint)
        return;
    const int index = m_undoStack->index();
    if (index == 0)
        emit toolSwitchHint(EditorTypes::ToolType::Select);
    else if (m_toolTypeAtIndex.contains(index))
        emit toolSwitchHint(m_toolTypeAtIndex.value(index));
}

void DocumentCommandStack::clear()
{
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Clearing command history"));
    // Forgetting the history forgets nothing about the file: content that was not saved stays
    // unsaved, so a dirty document stays dirty (with no known saved state) and a clean one
    // stays clean at index 0.
    const bool wasDirty = m_isDirty;
    m_deferIndexChanges = true;
    // The history still lists every command while it deletes them one by one, so an asset a
    // deleted command lets go of is reported once the history is empty: whoever asks then
    // whether another step still shows the image walks only commands that exist.
    m_deferAssetReleases = true;
    m_undoStack->clear();
    m_deferAssetReleases = false;
    m_deferIndexChanges = false;
    m_activeAnnotationId.clear();
    m_toolTypeAtIndex.clear();
    // Index 0 is the saved state if the document was clean. Both values are set before
    // applyIndexChange() runs, so its check finds the flag already right and sends no
    // dirtyChanged.
    m_savedUndoIndex = wasDirty ? -1 : 0;
    m_isDirty = wasDirty;
    if (m_indexChangedWhileDeferred) {
        m_indexChangedWhileDeferred = false;
        applyIndexChange(m_undoStack->index());
    }
    // The member is emptied before the signals go out, so that releases reported by a listener
    // start from a fresh list.
    const QStringList released = std::exchange(m_deferredAssetReleases, {});
    for (const QString& assetId : released)
        emit assetReleased(assetId);
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Command history cleared"));
}

void DocumentCommandStack::beginMacro(const QString& text)
{
    // endMacro() notes this tool beside the macro's index, so that switching tools while the macro
    // is open does not change the later hint.
    m_macroToolType = m_currentToolType;
    ++m_macroDepth;
    m_undoStack->beginMacro(text);
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Beginning macro: %1").arg(text));
}

// Closes one level of macro. QUndoStack moves the index when the outermost level closes, so the
// corrections that pushCommand() makes for a single command are made here for the macro as a
// whole.
void DocumentCommandStack::endMacro()
{
    if (m_macroDepth == 0)
        return;
    const int before = m_undoStack->index();
    // While the macro is open the index has not moved yet, so this is the command before the
    // macro.
    const QUndoCommand* previousTop = before > 0 ? m_undoStack->command(before - 1) : nullptr;
    const bool outermost = m_macroDepth == 1;
    m_deferIndexChanges = true;
    m_undoStack->endMacro();
    m_deferIndexChanges = false;
    --m_macroDepth;
    const int after = m_undoStack->index();
    // The same test as in pushCommand(): the index is unchanged, but the macro has become the top
    // command.
    const bool droppedOldest =
        outermost && after == before && after > 0 && m_undoStack->command(after - 1) != previousTop;
    if (droppedOldest)
        shiftAfterDroppedOldest();
    // After a dropped command the saved index has already moved down by one, so the limit moves
    // with it. With the index at 5, a saved 5 becomes 4 and is kept, while a larger one belonged
    // to undone commands that are gone.
    if ((after > before || droppedOldest) && m_savedUndoIndex > before - (droppedOldest ? 1 : 0))
        m_savedUndoIndex = -1;
    trimToolMapAbove(after);
    m_toolTypeAtIndex.insert(after, m_macroToolType);
    if (m_indexChangedWhileDeferred) {
        m_indexChangedWhileDeferred = false;
        applyIndexChange(after);
    } else {
        recomputeDirty();
    }
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Ending macro (active annotation: %1)").arg(m_activeAnnotationId));
}

// Whether setting the value would make a difference. A missing document, annotation or property
// gives false, so that callers drop such updates without leaving an empty undo step.
bool DocumentCommandStack::annotationPropertyWouldChange(const QString& annotationId, const QString& property,
                                                         const QVariant& value) const
{
    if (!m_document)
        return false;
    Annotation* annotation = m_document->getAnnotation(annotationId);
    if (!annotation)
        return false;
    const QVariant current = m_document->getAnnotationProperty(annotationId, property);
    if (!current.isValid())
        return false;
    QVariant candidate = m_document->convertValueToPropertyType(annotation, property, value);
    // Brought to the type of the current value, because QVariants of different types can compare
    // unequal though they mean the same. A value still held as the string "3" is thus compared
    // with a stored 3.0 as a double.
    candidate.convert(current.metaType());
    return current != candidate;
}

namespace {

// Searches a command and then its children, which is how the parts of a macro are found. A further
// command class that can bring an image back needs its own branch here, or its claim on the asset
// is missed.
bool commandReferToAsset(const QUndoCommand* command, const QString& assetId)
{
    if (const auto* remove = dynamic_cast<const RemoveAnnotationsCommand*>(command)) {
        if (remove->refersToAsset(assetId))
            return true;
    } else if (const auto* paste = dynamic_cast<const PasteAnnotationsCommand*>(command)) {
        if (paste->refersToAsset(assetId))
            return true;
    } else if (const auto* add = dynamic_cast<const AddAnnotationCommand*>(command)) {
        if (add->refersToAsset(assetId))
            return true;
    } else if (const auto* update = dynamic_cast<const UpdateAnnotationPropertyCommand*>(command)) {
        if (update->refersToAsset(assetId))
            return true;
    } else if (const auto* batch = dynamic_cast<const BatchUpdatePropertyCommand*>(command)) {
        if (batch->refersToAsset(assetId))
            return true;
    }
    for (int i = 0; i < command->childCount(); ++i) {
        if (commandReferToAsset(command->child(i), assetId))
            return true;
    }
    return false;
}

} // namespace

bool DocumentCommandStack::commandsReferToAsset(const QString& assetId) const
{
    // Runs to count() and not just to the index, because an undone command can bring the image
    // back through redo.
    for (int i = 0; i < m_undoStack->count(); ++i) {
        if (commandReferToAsset(m_undoStack->command(i), assetId))
            return true;
    }
    return false;
}

// Called by commands as they are deleted. While clear() runs, the id is kept once, however often
// it is reported, and sent after the history is empty; in the destructor it is kept and not sent.
void DocumentCommandStack::notifyAssetReleased(const QString& assetId)
{
    if (m_deferAssetReleases) {
        if (!m_deferredAssetReleases.contains(assetId))
            m_deferredAssetReleases.append(assetId);
        return;
    }
    emit assetReleased(assetId);
}

// Checks the limit on annotations before anything is pushed and tells the listeners the reason for
// a refusal. Without a composition model the document counts as holding none.
bool DocumentCommandStack::acceptsAnnotations(int count)
{
    const CompositionModel* model = m_document ? m_document->compositionModel() : nullptr;
    const int held = model ? model->count() : 0;
    // Added in 64 bits, because a count near the largest int would overflow the sum and slip under
    // the limit.
    if (count <= 0 || held + qint64(count) <= CompositionModel::kMaxAnnotations)
        return true;
    const QString reason =
        count == 1 ? tr("This capture already has %1 annotations, the most Quillora keeps in one capture. Remove "
                        "some to add another.")
                         .arg(held)
                   : tr("Pasting %1 annotations would give this capture %2, and Quillora keeps at most %3 in one "
                        "capture.")
                         .arg(count)
                         .arg(held + qint64(count))
                         .arg(CompositionModel::kMaxAnnotations);
    LOG_INFO("DocumentCommandStack",
             QStringLiteral("Refused %1 more annotation(s): the document holds %2 of at most %3")
                 .arg(count)
                 .arg(held)
                 .arg(CompositionModel::kMaxAnnotations));
    emit annotationsRefused(reason);
    return false;
}

void DocumentCommandStack::addAnnotation(const QString& type, const QVariantMap& properties,
                                         const QStringList& oldSelectionIds)
{
    if (!acceptsAnnotations(1))
        return;
    // The macro ties the creation and the selection of the new annotation together, so that one
    // undo removes it and brings the former selection back.
    beginMacro(creationMacroText(type));
    auto* add = new AddAnnotationCommand(m_document, this, type, properties);
    pushCommand(add);
    // The push ran the command's first redo, which gave the annotation its id.
    const QString newId = add->annotationId();
    pushCommand(new SelectionCommand(this, oldSelectionIds, QStringList{newId}));
    endMacro();
    // Sent after the macro is closed, so that listeners find the finished step in the history.
    emit addAnnotationEnded(newId);
}

// Adds a group of annotations and selects them as one undo step. Entry i of the three lists
// describes one annotation, so their lengths must agree. The group goes in as a whole or, when the
// limit refuses it, not at all; the returned list of ids is then empty.
QStringList DocumentCommandStack::addAnnotationsFromCbor(const QStringList& types,
                                                         const QList<QCborMap>& annotationDataList,
                                                         const QList<QCborMap>& compositionDataList,
                                                         const QStringList& oldSelectionIds)
{
    if (types.isEmpty() || types.size() != annotationDataList.size() || types.size() != compositionDataList.size()) {
        LOG_WARN("DocumentCommandStack",
                 QStringLiteral("addAnnotationsFromCbor: mismatched input sizes or empty data"));
        return {};
    }
    // A length beyond the int range is cut to the largest int instead of wrapping to a small or
    // negative number that would pass the check.
    if (!acceptsAnnotations(int(qMin<qsizetype>(types.size(), std::numeric_limits<int>::max()))))
        return {};
    QList<PasteAnnotationsCommand::AnnotationData> items;
    for (qsizetype i = 0; i < types.size(); ++i)
        items.append({types.at(i), annotationDataList.at(i), compositionDataList.at(i)});
    beginMacro(tr("Paste %n Annotation(s)", "", int(items.size())));
    auto* paste = new PasteAnnotationsCommand(m_document, this, items);
    pushCommand(paste);
    // Read after the push, because the ids come from the command's first redo.
    const QStringList newIds = paste->createdIds();
    pushCommand(new SelectionCommand(this, oldSelectionIds, newIds));
    endMacro();
    LOG_DEBUG("DocumentCommandStack",
              QStringLiteral("Pasted %1 annotations via addAnnotationsFromCbor").arg(newIds.size()));
    return newIds;
}

void DocumentCommandStack::removeAnnotations(const QStringList& annotationIds)
{
    // An empty list would leave an undo step that does nothing.
    if (annotationIds.isEmpty())
        return;
    pushCommand(new RemoveAnnotationsCommand(m_document, this, annotationIds));
}

// Builds the undo text from the type with its first letter raised: "arrow" gives "Create Arrow".
// The test for an empty name protects the access to its first character.
QString DocumentCommandStack::creationMacroText(const QString& type) const
{
    QString name = type;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return tr("Create %1").arg(name);
}

// Begins a creation that goes on over several calls. The macro opened here stays open, so later
// commands join it, until endAddAnnotation() or cancelAddAnnotation() closes it. Returns the new
// id, or an empty string if the limit refuses the annotation.
QString DocumentCommandStack::startAddAnnotation(const QString& type, const QVariantMap& properties,
                                                 const QStringList& oldSelectionIds)
{
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Starting %1 annotation creation").arg(type));
    // Only one creation can be open at a time, so an unfinished one is undone before its id is
    // overwritten.
    if (!m_activeAnnotationId.isEmpty()) {
        LOG_DEBUG("DocumentCommandStack",
                  QStringLiteral("Auto-cancelling previous annotation %1").arg(m_activeAnnotationId));
        cancelAddAnnotation();
    }
    // A refused creation ends the drag's drawing as a cancelled one does.
    if (!acceptsAnnotations(1)) {
        emit addAnnotationCancelled(QString());
        return QString();
    }
    // Kept for the selection command that endAddAnnotation() pushes, which needs it to restore the
    // former selection on undo.
    m_creationOldSelection = oldSelectionIds;
    beginMacro(creationMacroText(type));
    auto* add = new AddAnnotationCommand(m_document, this, type, properties);
    pushCommand(add);
    m_activeAnnotationId = add->annotationId();
    LOG_DEBUG("DocumentCommandStack",
              QStringLiteral("Started creating %1 annotation with ID %2").arg(type, m_activeAnnotationId));
    emit addAnnotationStarted(m_activeAnnotationId);
    return m_activeAnnotationId;
}

// Pushes one command for each property whose value differs. The commands land in the creation's
// open macro and so are undone together with the annotation.
void DocumentCommandStack::updateActiveAnnotation(const QVariantMap& properties)
{
    if (m_activeAnnotationId.isEmpty()) {
        LOG_WARN("DocumentCommandStack", QStringLiteral("No active annotation to update"));
        return;
    }
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (!annotationPropertyWouldChange(m_activeAnnotationId, it.key(), it.value()))
            continue;
        LOG_DEBUG(
            "DocumentCommandStack",
            QStringLiteral("Updating property %1 for annotation %2 (in macro)").arg(it.key(), m_activeAnnotationId));
        updateAnnotationProperty(m_activeAnnotationId, it.key(), it.value());
    }
}

// Returns the annotation being created if it is a freehand stroke. Otherwise it logs a warning and
// returns null, so callers just stop.
FreehandAnnotation* DocumentCommandStack::activeFreehand(const char* noCreationWarning) const
{
    if (m_activeAnnotationId.isEmpty()) {
        LOG_WARN("DocumentCommandStack", QString::fromUtf8(noCreationWarning));
        return nullptr;
    }
    auto* stroke =
        m_document ? qobject_cast<FreehandAnnotation*>(m_document->getAnnotation(m_activeAnnotationId)) : nullptr;
    if (!stroke)
        LOG_WARN("DocumentCommandStack", QStringLiteral("Active annotation is not a FreehandAnnotation"));
    return stroke;
}

// The largest width or height that a stroke may span, in logical units. With a texture size of
// 8192, a pixel ratio of 2 and a pen size of 10 it is 8192 * 0.8 / 2 - 2 * (5 + 42) = 3182.8. A
// small texture or a thick pen can bring it to zero or below, and the callers then do not clamp.
double DocumentCommandStack::strokeExtentLimit(const FreehandAnnotation* stroke) const
{
    const double dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 2.0;
    const double maxTexture = TextureLimits::current().maxTextureSize();
    const double size = stroke->getFreehandOptions().size;
    return maxTexture * 0.8 / dpr - 2.0 * (size * 0.5 + 42.0);
}

// Adds a point straight to the stroke, without a command for each one. Undoing the creation
// removes the whole stroke, and redo relies on the state that AddAnnotationCommand captured at
// that undo.
void DocumentCommandStack::addStrokePointToActive(double x, double y)
{
    FreehandAnnotation* stroke = activeFreehand("No active annotation to add stroke point to");
    if (!stroke)
        return;
    // The first point has no bounds to be measured against and is taken as it is.
    if (stroke->pointCount() > 0) {
        const double extent = strokeExtentLimit(stroke);
        if (extent > 0) {
            const QRectF bounds = stroke->computeBounds();
            // Keeps the new point within the extent of both edges. For bounds from 0 to 100 and an
            // extent of 150, x may lie between -50 and 150, so 200 becomes 150 and the stroke is
            // then 150 wide.
            x = qMax(bounds.x() + bounds.width() - extent, qMin(bounds.x() + extent, x));
            y = qMax(bounds.y() + bounds.height() - extent, qMin(bounds.y() + extent, y));
        }
    }
    stroke->addPoint(x, y, 0.5);
}

void DocumentCommandStack::setConstrainedStroke(double x1, double y1, double x2, double y2)
{
    FreehandAnnotation* stroke = activeFreehand("No active annotation for constrained stroke");
    if (!stroke)
        return;
    // Each coordinate is held within half the extent on either side of the origin, so that the
    // line between the two ends cannot span more than the whole. An extent of 3000 turns an x2 of
    // 2000 into 1500.
    const double half = strokeExtentLimit(stroke) * 0.5;
    if (half > 0) {
        x1 = qBound(-half, x1, half);
        y1 = qBound(-half, y1, half);
        x2 = qBound(-half, x2, half);
        y2 = qBound(-half, y2, half);
    }
    stroke->setStrokeEndpoints(x1, y1, x2, y2);
}

// Finishes the open creation. The selection command goes in before the macro closes, so that it
// belongs to the same undo step as the annotation.
void DocumentCommandStack::endAddAnnotation()
{
    if (m_activeAnnotationId.isEmpty()) {
        LOG_WARN("DocumentCommandStack", QStringLiteral("No active annotation to end"));
        return;
    }
    // Copied, because the member is cleared before the signal goes out. A listener can thus start
    // the next creation without cancelling this one.
    const QString id = m_activeAnnotationId;
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Ending annotation creation for %1").arg(id));
    if (Annotation* annotation = m_document ? m_document->getAnnotation(id) : nullptr)
        annotation->finalizeCreation();
    pushCommand(new SelectionCommand(this, m_creationOldSelection, QStringList{id}));
    endMacro();
    m_activeAnnotationId.clear();
    m_creationOldSelection.clear();
    emit addAnnotationEnded(id);
}

void DocumentCommandStack::cancelAddAnnotation()
{
    if (m_activeAnnotationId.isEmpty()) {
        LOG_WARN("DocumentCommandStack", QStringLiteral("No active annotation to cancel"));
        return;
    }
    const QString id = m_activeAnnotationId;
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Cancelling annotation %1").arg(id));
    // The macro has to be closed first, since QUndoStack cannot undo while one is open. The undo
    // below then takes back the whole creation, and the next push deletes the undone macro.
    endMacro();
    m_activeAnnotationId.clear();
    // Without this, the undo would suggest the tool of an earlier step and could pull the user
    // away from the one in use.
    m_suppressToolHint = true;
    if (m_undoStack->canUndo()) {
        undo();
        LOG_DEBUG("DocumentCommandStack", QStringLiteral("Cancelled creating annotation %1").arg(id));
    }
    m_suppressToolHint = false;
    emit addAnnotationCancelled(id);
}

void DocumentCommandStack::updateAnnotationProperty(const QString& annotationId, const QString& property,
                                                    const QVariant& value)
{
    // A value that changes nothing is dropped here, so it leaves no step and does not make the
    // document dirty.
    if (!annotationPropertyWouldChange(annotationId, property, value))
        return;
    pushCommand(new UpdateAnnotationPropertyCommand(m_document, this, annotationId, property, value, m_dragSessionId));
}

void DocumentCommandStack::batchUpdateAnnotationProperty(const QStringList& annotationIds, const QString& property,
                                                         const QVariant& value)
{
    if (annotationIds.isEmpty()) {
        LOG_DEBUG("DocumentCommandStack", QStringLiteral("Batch update called with empty annotation list"));
        return;
    }
    // A single annotation takes the ordinary path, so that it gets the same command as a direct
    // update.
    if (annotationIds.size() == 1) {
        updateAnnotationProperty(annotationIds.first(), property, value);
        return;
    }
    const bool anyChange = std::any_of(annotationIds.cbegin(), annotationIds.cend(), [&](const QString& id) {
        return annotationPropertyWouldChange(id, property, value);
    });
    if (!anyChange)
        return;
    // The full list is passed even if some annotations already have the value. Steps of a drag
    // merge only when their lists are equal, and a filtered list could differ from one step to the
    // next.
    pushCommand(new BatchUpdatePropertyCommand(m_document, this, annotationIds, property, value, m_dragSessionId));
    LOG_DEBUG("DocumentCommandStack",
              QStringLiteral("Batch updating %1 for %2 annotations").arg(property).arg(annotationIds.size()));
}

void DocumentCommandStack::updateAnnotationControlPoint(const QString& annotationId, const QString& controlPointId,
                                                        const QPointF& position)
{
    pushCommand(new UpdateControlPointCommand(m_document, this, annotationId, controlPointId, position));
}

void DocumentCommandStack::updateAnnotationBounds(const QString& annotationId, const QRectF& bounds,
                                                  EditorTypes::ResizeSource source)
{
    pushCommand(new UpdateBoundsCommand(m_document, this, annotationId, bounds, source, m_dragSessionId));
}

void DocumentCommandStack::moveAnnotation(const QString& annotationId, const QPointF& delta)
{
    pushCommand(new MoveAnnotationCommand(m_document, this, annotationId, delta, m_dragSessionId));
}

void DocumentCommandStack::batchMoveAnnotations(const QStringList& annotationIds, const QPointF& delta)
{
    if (annotationIds.isEmpty()) {
        LOG_DEBUG("DocumentCommandStack", QStringLiteral("Batch move called with empty annotation list"));
        return;
    }
    // A single annotation is moved by the ordinary command.
    if (annotationIds.size() == 1) {
        moveAnnotation(annotationIds.first(), delta);
        return;
    }
    pushCommand(new BatchMoveAnnotationCommand(m_document, this, annotationIds, delta, m_dragSessionId));
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Batch moving %1 annotations").arg(annotationIds.size()));
}

// Turns by an angle relative to the current rotation, but hands the command the resulting absolute
// angle. An increment of zero or less means no snapping.
void DocumentCommandStack::rotateAnnotation(const QString& annotationId, double angleDegrees, double snapIncrement)
{
    double target = angleDegrees;
    if (m_document)
        target += TransformHelper::extractRotation(m_document->getAnnotationTransform(annotationId));
    if (snapIncrement > 0.0)
        target = snapIncrement * std::round(target / snapIncrement);
    pushCommand(new RotateAnnotationCommand(m_document, this, annotationId, target, m_dragSessionId));
}

void DocumentCommandStack::flipAnnotation(const QString& annotationId, bool horizontal)
{
    pushCommand(new FlipAnnotationCommand(m_document, this, annotationId, horizontal));
}

// Gives the annotation a layer one above the highest: with layers 0, 1 and 2, the one at 1 goes to
// 3. The search starts at 0, so the new layer is at least 1.
void DocumentCommandStack::bringToFront(const QString& annotationId)
{
    if (!m_document || !m_document->compositionModel())
        return;
    const AnnotationComposition* target = m_document->getComposition(annotationId);
    if (!target)
        return;
    const int own = target->layer;
    int highest = 0;
    bool above = true;
    for (const QString& id : m_document->getAllAnnotationIds()) {
        if (const AnnotationComposition* composition = m_document->getComposition(id)) {
            highest = qMax(highest, composition->layer);
            // Another annotation on the same layer counts as not yet passed, so a tie still leads
            // to a step.
            if (id != annotationId && composition->layer >= own)
                above = false;
        }
    }
    // Already in front of every other annotation: a further step would only raise the layer
    // without changing the order, so that repeated requests would grow it without bound.
    if (above)
        return;
    pushCommand(new ChangeLayerCommand(m_document, this, annotationId, highest + 1));
}

// The counterpart of bringToFront(): the new layer is one below the lowest, so layers 0, 1 and 2
// lead to -1. Layers may therefore be negative.
void DocumentCommandStack::sendToBack(const QString& annotationId)
{
    if (!m_document || !m_document->compositionModel())
        return;
    const AnnotationComposition* target = m_document->getComposition(annotationId);
    if (!target)
        return;
    const int own = target->layer;
    int lowest = std::numeric_limits<int>::max();
    bool below = true;
    for (const QString& id : m_document->getAllAnnotationIds()) {
        if (const AnnotationComposition* composition = m_document->getComposition(id)) {
            lowest = qMin(lowest, composition->layer);
            if (id != annotationId && composition->layer <= own)
                below = false;
        }
    }
    // Already behind every other annotation: nothing would change but the number.
    if (below)
        return;
    pushCommand(new ChangeLayerCommand(m_document, this, annotationId, lowest - 1));
}

// Puts a selection change into the history, where undo can take it back though it does not count
// as a change of content.
void DocumentCommandStack::changeSelection(const QStringList& oldIds, const QStringList& newIds)
{
    pushCommand(new SelectionCommand(this, oldIds, newIds));
}

void DocumentCommandStack::rotateFrame(bool clockwise)
{
    pushCommand(new RotateFrameCommand(m_document, this, clockwise));
    LOG_DEBUG("DocumentCommandStack",
              QStringLiteral("Rotate frame %1").arg(clockwise ? QStringLiteral("CW") : QStringLiteral("CCW")));
}

void DocumentCommandStack::flipFrame(bool horizontal)
{
    pushCommand(new FlipFrameCommand(m_document, this, horizontal));
    LOG_DEBUG(
        "DocumentCommandStack",
        QStringLiteral("Flip frame %1").arg(horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical")));
}

void DocumentCommandStack::resetArtboard()
{
    if (!m_document || !m_document->captureModel())
        return;
    const QRect mask = m_document->captureModel()->selectionMask();
    // A QRect's right edge is left + width - 1, so this holds for a mask without width or height.
    // There are then no bounds to reset to, and no step is pushed.
    if (mask.left() > mask.right() || mask.top() > mask.bottom())
        return;
    pushCommand(new ResetArtboardCommand(m_document, this));
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Reset artboard to original capture bounds"));
}

void DocumentCommandStack::updateDocumentProperty(const QString& property, const QVariant& value)
{
    pushCommand(new UpdateDocumentPropertyCommand(m_document, this, property, value, m_dragSessionId));
}

namespace {
// Fills the places %1 to %4 with the first rectangle's x, y, width and height and %5 to %8 with
// the second's, so the format needs all eight.
QString rectText(const QRect& from, const QRect& to, const char* format)
{
    return QString::fromLatin1(format)
        .arg(from.x())
        .arg(from.y())
        .arg(from.width())
        .arg(from.height())
        .arg(to.x())
        .arg(to.y())
        .arg(to.width())
        .arg(to.height());
}
} // namespace

// The caller supplies the old rectangle, which is passed on to the command as it is and not
// checked against the document here.
void DocumentCommandStack::updateArtboardDimensions(const QRect& oldDimensions, const QRect& newDimensions)
{
    pushCommand(new UpdateArtboardDimensionsCommand(m_document, this, oldDimensions, newDimensions, m_dragSessionId));
    LOG_DEBUG("DocumentCommandStack", rectText(oldDimensions, newDimensions,
                                               "Updated artboard dimensions from (%1,%2 %3x%4) to (%5,%6 %7x%8)"));
}

void DocumentCommandStack::updateBackgroundBounds(const QRect& oldBounds, const QRect& newBounds)
{
    pushCommand(new UpdateBackgroundBoundsCommand(m_document, this, oldBounds, newBounds, m_dragSessionId));
    LOG_DEBUG("DocumentCommandStack",
              rectText(oldBounds, newBounds, "Updated background bounds from (%1,%2 %3x%4) to (%5,%6 %7x%8)"));
}

void DocumentCommandStack::repositionCrop(const QRect& oldCropLogical, const QRect& newCropLogical,
                                          const QRect& fixedBackground)
{
    pushCommand(
        new RepositionCropCommand(m_document, this, oldCropLogical, newCropLogical, fixedBackground, m_dragSessionId));
    LOG_DEBUG("DocumentCommandStack",
              QStringLiteral("Repositioned crop from (%1,%2) to (%3,%4) within fixed background")
                  .arg(oldCropLogical.x())
                  .arg(oldCropLogical.y())
                  .arg(newCropLogical.x())
                  .arg(newCropLogical.y()));
}

// Sets the frame directly, without a command, because ChangeFrameCommand calls this from its undo
// and redo. An undoable change goes through setCurrentFrame().
void DocumentCommandStack::setDocumentCurrentFrame(int frameIndex)
{
    if (m_document && m_document->captureModel())
        m_document->captureModel()->setCurrentFrame(frameIndex);
}

void DocumentCommandStack::notifyCurrentFrameChanged()
{
    const CaptureModel* capture = m_document ? m_document->captureModel() : nullptr;
    // The index is read back from the model, so listeners hear the frame that is really set.
    // Without a capture they get 0.
    emit currentFrameChanged(capture ? capture->currentFrameIndex() : 0);
}

void DocumentCommandStack::setTitle(const QString& title)
{
    if (!m_document || title == m_document->title())
        return;
    // The functions below keep this plain pointer, so the document must outlive the history. They
    // write through assignTitle(), since going through setTitle() here would push another command.
    Document* document = m_document;
    pushCommand(new PropertyCommand<QString>(tr("Change Title"), [document] {
        return document->title();
    }, [document](const QString& value) { document->assignTitle(value); }, title, CommandId::Title));
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Title command pushed: %1").arg(title));
}

void DocumentCommandStack::setDimensions(const QSize& dimensions)
{
    // The same pattern as setTitle(): an equal size leaves no step, and the command writes through
    // assignDimensions().
    if (!m_document || dimensions == m_document->dimensions())
        return;
    Document* document = m_document;
    pushCommand(new PropertyCommand<QSize>(tr("Change Dimensions"), [document] {
        return document->dimensions();
    }, [document](const QSize& value) { document->assignDimensions(value); }, dimensions, CommandId::Dimensions));
    LOG_DEBUG("DocumentCommandStack",
              QStringLiteral("Dimensions command pushed: %1x%2").arg(dimensions.width()).arg(dimensions.height()));
}

void DocumentCommandStack::setCurrentFrame(int frameIndex)
{
    const CaptureModel* capture = m_document ? m_document->captureModel() : nullptr;
    const int current = capture ? capture->currentFrameIndex() : 0;
    if (frameIndex == current)
        return;
    // The current frame goes along as the one to return to. Changes under the same drag session id
    // merge, so a scrub ends as one step.
    pushCommand(new ChangeFrameCommand(this, current, frameIndex, m_dragSessionId));
    LOG_DEBUG("DocumentCommandStack", QStringLiteral("Frame command pushed: %1").arg(frameIndex));
}

void DocumentCommandStack::nudgeFrame(int delta)
{
    const CaptureModel* capture = m_document ? m_document->captureModel() : nullptr;
    if (!capture)
        return;
    const int current = capture->currentFrameIndex();
    // Held within the frames that exist: with 10 frames and the last one, 9, shown, a step of +1
    // stays at 9 and nothing is pushed. With no frames the result is 0.
    const int target = std::max(0, std::min(capture->frameCount() - 1, current + delta));
    if (target == current)
        return;
    // A new session before each nudge keeps it from merging with the frame change before it, so
    // that each nudge can be undone by itself.
    endDragSession();
    setCurrentFrame(target);
}
