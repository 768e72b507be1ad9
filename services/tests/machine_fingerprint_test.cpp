// The machine's fingerprint: the digest of /etc/machine-id here, and of the host name and the
// first real interface's hardware address on a machine without one.
#include "services/MachineFingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Holds MachineFingerprint to SHA-256 digests worked out here on their own, as lower-case hex. One
// test asks get() about the machine it runs on; the table-driven identity() gives made-up ids,
// host names and interfaces to fromIdentity(), so the fallback is covered even where a machine id
// exists.
QString sha256(const QByteArray& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

} // namespace

using Interfaces = QList<MachineFingerprint::Interface>;

class MachineFingerprintTest : public QObject
{
    Q_OBJECT

private slots:
    void thisMachineIsKnownByItsMachineId()
    {
        const QString fingerprint = MachineFingerprint::get();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(fingerprint).hasMatch(),
                 qPrintable(fingerprint));
        // A second call must give the same text, as a fingerprint that varies between calls
        // identifies nothing.
        QCOMPARE(MachineFingerprint::get(), fingerprint);
        QFile machineId(QStringLiteral("/etc/machine-id"));
        if (machineId.open(QIODevice::ReadOnly)) {
            // The digest is of the id without surrounding white space such as a final newline; a
            // blank file proves nothing here and is passed over.
            const QByteArray id = machineId.readAll().trimmed();
            if (!id.isEmpty())
                QCOMPARE(fingerprint, sha256(id));
        }
    }

    void identity_data()
    {
        QTest::addColumn<QByteArray>("machineId");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<Interfaces>("interfaces");
        QTest::addColumn<QByteArray>("identity");
        // The order matters: two unusable entries come first and a second usable one last, so
        // 52:54:00:12:34:56 results only if the search skips the first two and stops at the third.
        const Interfaces interfaces{{true, QStringLiteral("00:00:00:00:00:00")},
                                    {false, QString()},
                                    {false, QStringLiteral("52:54:00:12:34:56")},
                                    {false, QStringLiteral("52:54:00:ff:ff:ff")}};
        QTest::newRow("machine id") << QByteArray("4c4c4544004d3510") << "host" << interfaces
                                    << QByteArray("4c4c4544004d3510");
        QTest::newRow("no machine id: loopback and address-less interfaces skipped")
            << QByteArray() << "host" << interfaces << QByteArray("host:52:54:00:12:34:56");
        QTest::newRow("no machine id, another host")
            << QByteArray() << "other" << interfaces << QByteArray("other:52:54:00:12:34:56");
        // With loopback alone the address part is empty but the colon stays, so "host:" is
        // digested.
        QTest::newRow("no real interface")
            << QByteArray() << "host" << Interfaces{{true, QStringLiteral("00:00")}} << QByteArray("host:");
    }

    void identity()
    {
        QFETCH(QByteArray, machineId);
        QFETCH(QString, hostName);
        QFETCH(Interfaces, interfaces);
        QFETCH(QByteArray, identity);
        QCOMPARE(MachineFingerprint::fromIdentity(machineId, hostName, interfaces), sha256(identity));
    }
};

QTEST_GUILESS_MAIN(MachineFingerprintTest)
#include "machine_fingerprint_test.moc"
