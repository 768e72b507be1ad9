#pragma once

#include <QSortFilterProxyModel>

// The first rows of the capture history (its most recent captures), optionally only readable
// documents: the tray's Open Recent menus (30 rows) and the preview folder's cards. Row
// insertions, removals and moves of the source shift which rows lie inside the bound, so each
// burst of them re-filters everything once, on the next pass of the event loop.
//
// GUI thread only.
class RecentCapturesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int maxRows READ maxRows WRITE setMaxRows NOTIFY maxRowsChanged)
    Q_PROPERTY(bool readableOnly READ readableOnly WRITE setReadableOnly NOTIFY readableOnlyChanged)

public:
    explicit RecentCapturesProxyModel(QObject* parent = nullptr);

    int maxRows() const { return m_maxRows; }
    void setMaxRows(int maxRows);
    bool readableOnly() const { return m_readableOnly; }
    void setReadableOnly(bool readableOnly);
    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void maxRowsChanged();
    void readableOnlyChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void scheduleFilterInvalidation();

    int m_maxRows = 30;
    bool m_readableOnly = false;
    bool m_invalidationScheduled = false;
};
