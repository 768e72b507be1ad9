/*
 * Filters source rows by position first and by the readable flag second. A changed property
 * re-filters at once, while a structural change in the source only queues one later pass.
 */
#include "history/RecentCapturesProxyModel.h"

#include "history/CaptureHistoryModel.h"

#include <QTimer>

RecentCapturesProxyModel::RecentCapturesProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setFilterRole(CaptureHistoryModel::ReadableRole);
}

void RecentCapturesProxyModel::setMaxRows(int maxRows)
{
    const int clamped = qMax(0, maxRows);
    if (clamped == m_maxRows)
        return;
    m_maxRows = clamped;
    invalidateRowsFilter();
    emit maxRowsChanged();
}

void RecentCapturesProxyModel::setReadableOnly(bool readableOnly)
{
    if (readableOnly == m_readableOnly)
        return;
    m_readableOnly = readableOnly;
    invalidateRowsFilter();
    emit readableOnlyChanged();
}

void RecentCapturesProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // Without this, a model set earlier would go on scheduling passes here.
    if (QAbstractItemModel* previous = sourceModel())
        disconnect(previous, nullptr, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, &RecentCapturesProxyModel::scheduleFilterInvalidation);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RecentCapturesProxyModel::scheduleFilterInvalidation);
    connect(model, &QAbstractItemModel::rowsMoved, this, &RecentCapturesProxyModel::scheduleFilterInvalidation);
}

bool RecentCapturesProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // The bound counts source rows, not accepted ones: with 30 rows allowed and 10 of them
    // unreadable, a readable-only list shows 20 and does not reach further down.
    if (sourceRow >= m_maxRows)
        return false;
    if (!m_readableOnly)
        return true;
    return sourceModel()
        ->data(sourceModel()->index(sourceRow, 0, sourceParent), CaptureHistoryModel::ReadableRole)
        .toBool();
}

void RecentCapturesProxyModel::scheduleFilterInvalidation()
{
    if (m_invalidationScheduled)
        return;
    m_invalidationScheduled = true;
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this] {
        // Cleared before the filter runs, so a change that arrives during the pass can queue
        // another.
        m_invalidationScheduled = false;
        invalidateRowsFilter();
    });
}
