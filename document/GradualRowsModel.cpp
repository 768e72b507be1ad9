/*
 * Passes on a growing prefix of the source's rows, with m_shown as its length and row numbers
 * unchanged. A source change arrives in two halves: the "about to" handler decides what it means
 * for the prefix, notes that in m_pending and opens the matching begin call, and the "done"
 * handler closes it and adjusts m_shown. Both halves must therefore agree, and m_shown may change
 * only between a begin and an end call, or views would see a row count that does not fit the
 * signals.
 */
#include "document/GradualRowsModel.h"

#include <algorithm>
#include <utility>

GradualRowsModel::GradualRowsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void GradualRowsModel::setSourceModel(QAbstractItemModel* source)
{
    if (source == m_source)
        return;
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) { onAboutToInsert(first, last); });
        connect(m_source, &QAbstractItemModel::rowsInserted, this, &GradualRowsModel::onRowsDone);
        connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { onAboutToRemove(first, last); });
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, &GradualRowsModel::onRowsDone);
        connect(m_source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
            onAboutToMove(first, last, destination);
        });
        connect(m_source, &QAbstractItemModel::rowsMoved, this, &GradualRowsModel::onMoved);
        connect(m_source, &QAbstractItemModel::dataChanged, this, &GradualRowsModel::onChanged);
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, &GradualRowsModel::beginResetModel);
        // A reset source counts as new and falls back to the first rows, whereas a changed layout
        // below keeps the number already shown.
        connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
            m_shown = std::min(sourceRows(), m_firstRows);
            endResetModel();
            emit shownRowsChanged();
        });
        connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this, &GradualRowsModel::beginResetModel);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, [this] {
            m_shown = std::min(sourceRows(), m_shown);
            endResetModel();
            emit shownRowsChanged();
        });
        // Views are emptied when the source dies, as the rows they show have nothing left to read
        // from.
        connect(m_source, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_shown = 0;
            endResetModel();
            emit shownRowsChanged();
        });
    }
    m_shown = std::min(sourceRows(), m_firstRows);
    endResetModel();
    emit sourceModelChanged();
    emit shownRowsChanged();
}

void GradualRowsModel::setFirstRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_firstRows)
        return;
    m_firstRows = rows;
    emit firstRowsChanged();
    // Raising the number shows more at once; lowering it hides nothing. From 64 to 100, with 64 of
    // 80 rows shown, 36 more are asked for and showMore() stops at 80.
    if (m_shown < std::min(sourceRows(), m_firstRows))
        showMore(m_firstRows - m_shown);
}

int GradualRowsModel::sourceRows() const
{
    return m_source ? m_source->rowCount() : 0;
}

bool GradualRowsModel::complete() const
{
    return m_shown >= sourceRows();
}

void GradualRowsModel::showMore(int rows)
{
    // A negative request counts as 0, and one past the end stops at the source's last row.
    const int target = std::min(sourceRows(), m_shown + std::max(0, rows));
    if (target <= m_shown)
        return;
    beginInsertRows(QModelIndex(), m_shown, target - 1);
    m_shown = target;
    endInsertRows();
    emit shownRowsChanged();
}

void GradualRowsModel::showAll()
{
    showMore(sourceRows() - m_shown);
}

int GradualRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant GradualRowsModel::data(const QModelIndex& index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_shown)
        return {};
    return m_source->data(m_source->index(index.row(), 0), role);
}

QHash<int, QByteArray> GradualRowsModel::roleNames() const
{
    return m_source ? m_source->roleNames() : QAbstractListModel::roleNames();
}

// Rows inserted among the shown ones, or after them once all are shown, are shown at once; of
// many inserted together after them (a paste of a long list), as many as a new source shows
// first, the rest in their turn.
void GradualRowsModel::onAboutToInsert(int first, int last)
{
    m_pending = Pending::None;
    // The source has not grown yet, so its count is still the old one. With 10 of 10 rows shown,
    // m_firstRows at 64 and 100 rows appended, rows 10 to 73 are announced and 26 wait... the
    // remaining 36 are left to showMore(). At least one row is shown even if m_firstRows is 0.
    if (first < m_shown) {
        m_pending = Pending::Insert;
        m_pendingCount = last - first + 1;
        beginInsertRows(QModelIndex(), first, last);
    } else if (m_shown >= sourceRows()) {
        m_pending = Pending::Insert;
        m_pendingCount = std::min(last - first + 1, std::max(1, m_firstRows));
        beginInsertRows(QModelIndex(), first, first + m_pendingCount - 1);
    }
}

void GradualRowsModel::onAboutToRemove(int first, int last)
{
    m_pending = Pending::None;
    if (first >= m_shown)
        return;
    // Only the shown part is removed: with 20 rows shown and rows 15 to 30 going, 15 to 19 are
    // announced and 15 stay.
    const int lastShown = std::min(last, m_shown - 1);
    m_pending = Pending::Remove;
    m_pendingCount = lastShown - first + 1;
    beginRemoveRows(QModelIndex(), first, lastShown);
}

// The end of an insertion or removal among the source's rows: the shown rows follow it when its
// beginning showed it.
void GradualRowsModel::onRowsDone()
{
    const Pending pending = std::exchange(m_pending, Pending::None);
    if (pending == Pending::Insert) {
        m_shown += m_pendingCount;
        endInsertRows();
    } else if (pending == Pending::Remove) {
        m_shown -= m_pendingCount;
        endRemoveRows();
    }
    // Sent even when the prefix did not change, because pendingRows and complete also depend on
    // the source's count.
    emit shownRowsChanged();
}

// A move among rows all shown moves them; one that reaches past the shown rows starts them anew.
void GradualRowsModel::onAboutToMove(int first, int last, int destination)
{
    // With rows still hidden, a move could carry some into or out of the prefix, which a move
    // within this model cannot express. The reset keeps m_shown, as a move leaves the source's
    // count alone.
    if (m_shown >= sourceRows()) {
        m_pending = Pending::Move;
        beginMoveRows(QModelIndex(), first, last, QModelIndex(), destination);
    } else {
        m_pending = Pending::Reset;
        beginResetModel();
    }
}

void GradualRowsModel::onMoved()
{
    const Pending pending = std::exchange(m_pending, Pending::None);
    if (pending == Pending::Move) {
        endMoveRows();
    } else if (pending == Pending::Reset) {
        endResetModel();
        emit shownRowsChanged();
    }
}

void GradualRowsModel::onChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (topLeft.row() >= m_shown)
        return;
    // The range is cut to rows that exist here: with 20 shown, a change of rows 18 to 40 is passed
    // on as 18 to 19.
    emit dataChanged(index(topLeft.row()), index(std::min(bottomRight.row(), m_shown - 1)), roles);
}
