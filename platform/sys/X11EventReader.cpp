#include "platform/sys/X11EventReader.h"

#include "platform/sys/X11Connection.h"

#include <QSocketNotifier>

namespace sys {

X11EventReader::X11EventReader(const X11Connection& connection, std::function<void()> read, QObject* parent)
    : QObject(parent)
    , m_notifier(new QSocketNotifier(connection.fd(), QSocketNotifier::Read, this))
    , m_read(std::move(read))
{
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { m_read(); });
}

void X11EventReader::readQueued()
{
    QMetaObject::invokeMethod(this, [this] { m_read(); }, Qt::QueuedConnection);
}

void X11EventReader::stop()
{
    m_notifier->setEnabled(false);
}

} // namespace sys
