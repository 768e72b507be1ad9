#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>

#include <functional>

// Who wants a global mouse monitor: a monitor exists exactly while at least one requester
// wants it, and a requester destroyed without letting go releases its request.
//
// GUI thread only.
class GlobalMouseTrackingRequests : public QObject
{
public:
    explicit GlobalMouseTrackingRequests(QObject* parent = nullptr);
    ~GlobalMouseTrackingRequests() override;

    // Called with true when the first requester arrives and with false when the last leaves.
    std::function<void(bool)> onActiveChanged;

    void setRequested(QObject* owner, bool enabled);
    bool isActive() const { return !requesters.isEmpty(); }

private:
    QHash<QObject*, QMetaObject::Connection> requesters;
};
