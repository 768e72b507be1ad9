#pragma once

#include <QAbstractListModel>
#include <QPointer>

#include <algorithm>

// The first rows of a list model, as many as have been shown so far: a view given it makes its
// delegates for a long model over several frames (showMore() after each) instead of all at once,
// and those it has are the source's rows under the same numbers. Once every row is shown it
// follows the source's insertions, removals, moves and changes as they come, but of more rows
// inserted together at its end than a new source shows first, only those first; before that,
// rows inserted past the shown ones wait their turn.
//
// GUI thread only.
class GradualRowsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    Q_PROPERTY(int firstRows READ firstRows WRITE setFirstRows NOTIFY firstRowsChanged)
    Q_PROPERTY(int shownRows READ shownRows NOTIFY shownRowsChanged)
    Q_PROPERTY(bool complete READ complete NOTIFY shownRowsChanged)
    // The source's rows not shown yet.
    Q_PROPERTY(int pendingRows READ pendingRows NOTIFY shownRowsChanged)

public:
    explicit GradualRowsModel(QObject* parent = nullptr);

    QAbstractItemModel* sourceModel() const { return m_source; }
    void setSourceModel(QAbstractItemModel* source);
    // How many rows a new source shows at once.
    int firstRows() const { return m_firstRows; }
    void setFirstRows(int rows);
    int shownRows() const { return m_shown; }
    bool complete() const;
    int pendingRows() const { return std::max(0, sourceRows() - m_shown); }

    // Shows up to `rows` more of the source's rows, in their order.
    Q_INVOKABLE void showMore(int rows);
    Q_INVOKABLE void showAll();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceModelChanged();
    void firstRowsChanged();
    void shownRowsChanged();

private:
    int sourceRows() const;
    void onAboutToInsert(int first, int last);
    void onAboutToRemove(int first, int last);
    void onRowsDone();
    void onAboutToMove(int first, int last, int destination);
    void onMoved();
    void onChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    QPointer<QAbstractItemModel> m_source;
    int m_firstRows = 64;
    int m_shown = 0;
    // What the source's change in progress does to the shown rows.
    enum class Pending { None, Insert, Remove, Move, Reset };
    Pending m_pending = Pending::None;
    int m_pendingCount = 0;
};
