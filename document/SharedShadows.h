#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

// The drop shadows a canvas shares by key: for each, the item that draws it and the items that
// show its texture (the drawing item's own share counts its textures). The canvas
// makes and destroys the drawing items; this only keeps the books.
//
// GUI thread only.
class SharedShadows : public QObject
{
    Q_OBJECT

public:
    explicit SharedShadows(QObject* parent = nullptr);

    Q_INVOKABLE bool contains(const QString& key) const { return m_entries.contains(key); }
    // The item that draws the key's shadow (null: none).
    Q_INVOKABLE QQuickItem* holder(const QString& key) const;
    // A new key with the item that draws it.
    Q_INVOKABLE void insert(const QString& key, QQuickItem* holder);
    Q_INVOKABLE void addView(const QString& key, QObject* view);
    // Removes a view of the key and returns how many are left; with none left the key goes (its
    // holder is then the caller's to destroy).
    Q_INVOKABLE int removeView(const QString& key, QObject* view);
    // One of the key's views (null: none).
    Q_INVOKABLE QObject* firstView(const QString& key) const;

private:
    struct Entry
    {
        QPointer<QQuickItem> holder;
        QList<QPointer<QObject>> views;
    };
    QHash<QString, Entry> m_entries;
};
