/*
 * Books each key's drawing item and views: insert() must come before addView(), which ignores an
 * unknown key, and the entry lives until removeView() finds no live view left.
 */
#include "document/SharedShadows.h"

SharedShadows::SharedShadows(QObject* parent)
    : QObject(parent)
{
}

QQuickItem* SharedShadows::holder(const QString& key) const
{
    const auto it = m_entries.constFind(key);
    return it == m_entries.constEnd() ? nullptr : it->holder.data();
}

void SharedShadows::insert(const QString& key, QQuickItem* holder)
{
    m_entries[key].holder = holder;
}

void SharedShadows::addView(const QString& key, QObject* view)
{
    const auto it = m_entries.find(key);
    if (it != m_entries.end() && view && !it->views.contains(view))
        it->views.append(view);
}

int SharedShadows::removeView(const QString& key, QObject* view)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return 0;
    it->views.removeAll(view);
    // Views destroyed without a removeView() have become null; counted, they would keep the key
    // for ever.
    it->views.removeAll(nullptr);
    const int left = int(it->views.size());
    if (left == 0)
        m_entries.erase(it);
    return left;
}

QObject* SharedShadows::firstView(const QString& key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return nullptr;
    for (const QPointer<QObject>& view : it->views) {
        // Null views stay listed until the next removeView().
        if (view)
            return view.data();
    }
    return nullptr;
}
