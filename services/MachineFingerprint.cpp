#include "services/MachineFingerprint.h"

#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QSysInfo>

QString MachineFingerprint::get()
{
    static QString s_fingerprint;
    if (!s_fingerprint.isEmpty())
        return s_fingerprint;
    QList<Interface> interfaces;
    const QByteArray machineId = QSysInfo::machineUniqueId();
    if (machineId.isEmpty()) {
        for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
            interfaces.append({interface.flags().testFlag(QNetworkInterface::IsLoopBack), interface.hardwareAddress()});
    }
    s_fingerprint = fromIdentity(machineId, QSysInfo::machineHostName(), interfaces);
    return s_fingerprint;
}

QString MachineFingerprint::fromIdentity(const QByteArray& machineId, const QString& hostName,
                                         const QList<Interface>& interfaces)
{
    QString identity;
    if (!machineId.isEmpty()) {
        identity = QString::fromUtf8(machineId);
    } else {
        QString address;
        for (const Interface& interface : interfaces) {
            if (!interface.loopback && !interface.hardwareAddress.isEmpty()) {
                address = interface.hardwareAddress;
                break;
            }
        }
        identity = hostName + QLatin1Char(':') + address;
    }
    return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex());
}
