#pragma once

#include <QHash>
#include <QtGlobal>

#include <functional>

namespace sys {

// The callbacks a watcher of the desktop runs when what it watches changes, each added under a
// handle of its own (never 0) that removes it. A callback may remove itself or others while they
// run: one removed before its turn is not run.
class CallbackList
{
public:
    quint64 add(std::function<void()> callback);
    void remove(quint64 handle);
    void run();

private:
    QHash<quint64, std::function<void()>> m_callbacks;
    quint64 m_nextHandle = 1;
};

} // namespace sys
