#include "platform/sys/CallbackList.h"

#include <QList>

namespace sys {

quint64 CallbackList::add(std::function<void()> callback)
{
    const quint64 handle = m_nextHandle++;
    m_callbacks.insert(handle, std::move(callback));
    return handle;
}

void CallbackList::remove(quint64 handle)
{
    m_callbacks.remove(handle);
}

void CallbackList::run()
{
    // Over a copy of the handles, each looked up again: a callback may remove itself or others.
    const QList<quint64> handles = m_callbacks.keys();
    for (quint64 handle : handles) {
        auto it = m_callbacks.constFind(handle);
        if (it != m_callbacks.constEnd()) {
            const std::function<void()> callback = it.value();
            callback();
        }
    }
}

} // namespace sys
