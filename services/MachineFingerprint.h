#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A stable, anonymous identifier of this machine: the SHA-256 digest of the machine's identity,
// as 64 lower-case hexadecimal characters. The identity is the system's machine id
// (/etc/machine-id on Linux); a machine without one is identified by its host name and the
// hardware address of its first network interface that is not a loopback interface.
//
// GUI thread: the value is computed on the first call and kept for the run.
class MachineFingerprint
{
public:
    struct Interface
    {
        bool loopback = false;
        QString hardwareAddress;
    };

    static QString get();

    // The fingerprint of the identity given: `machineId` when it is not empty, else the host
    // name, ":" and the first non-loopback interface's hardware address. Pure.
    static QString fromIdentity(const QByteArray& machineId, const QString& hostName,
                                const QList<Interface>& interfaces);
};
