#include "platform/GlobalMouseTrackingRequests.h"

GlobalMouseTrackingRequests::GlobalMouseTrackingRequests(QObject* parent)
    : QObject(parent)
{
}

GlobalMouseTrackingRequests::~GlobalMouseTrackingRequests()
{
    for (const QMetaObject::Connection& connection : std::as_const(requesters))
        QObject::disconnect(connection);
}

void GlobalMouseTrackingRequests::setRequested(QObject* owner, bool enabled)
{
    if (!owner)
        return;
    const bool wasEmpty = requesters.isEmpty();
    if (enabled) {
        if (requesters.contains(owner))
            return;
        requesters.insert(owner,
                          connect(owner, &QObject::destroyed, this, [this, owner] { setRequested(owner, false); }));
    } else {
        const auto found = requesters.find(owner);
        if (found == requesters.end())
            return;
        QObject::disconnect(*found);
        requesters.erase(found);
    }
    if (wasEmpty != requesters.isEmpty() && onActiveChanged)
        onActiveChanged(!requesters.isEmpty());
}
