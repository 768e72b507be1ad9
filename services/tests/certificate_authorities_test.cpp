// The authorities SSL_CERT_FILE names: those the system does not already trust are added to the
// process's default TLS configuration beside the system's; a file of the system's own adds
// nothing and leaves the system's to be loaded as a connection needs them.
#include "services/CertificateAuthorities.h"

#include "test-support/LoopbackHttpsServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

class CertificateAuthoritiesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        const QString failure = LoopbackHttpsServer::makeCertificates(m_folder.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_system = QSslConfiguration::systemCaCertificates();
        if (m_system.size() < 2)
            QSKIP("this system trusts no certificate authorities of its own");
    }

    // The rows run in turn in one process: the first leaves the default configuration as it was.
    void onlyAuthoritiesTheSystemLacksAreAdded_data()
    {
        QTest::addColumn<int>("systemAuthorities");
        QTest::addColumn<bool>("withTestAuthority");
        QTest::addColumn<int>("added");
        QTest::newRow("a file of the system's own") << 2 << false << 0;
        QTest::newRow("a new authority beside the system's") << 2 << true << 1;
    }

    void onlyAuthoritiesTheSystemLacksAreAdded()
    {
        QFETCH(int, systemAuthorities);
        QFETCH(bool, withTestAuthority);
        QFETCH(int, added);
        QByteArray pem;
        for (const QSslCertificate& certificate : m_system.mid(0, systemAuthorities))
            pem += certificate.toPem();
        QList<QSslCertificate> test;
        if (withTestAuthority) {
            test = QSslCertificate::fromPath(m_folder.filePath(QStringLiteral("authority.pem")));
            QCOMPARE(test.size(), 1);
            pem += test.first().toPem();
        }
        const QString file = m_folder.filePath(QStringLiteral("bundle.pem"));
        QFile bundle(file);
        QVERIFY(bundle.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bundle.write(pem);
        bundle.close();
        const QList<QSslCertificate> before = QSslConfiguration::defaultConfiguration().caCertificates();
        qputenv("SSL_CERT_FILE", file.toLocal8Bit());

        QCOMPARE(CertificateAuthorities::trustCertificateFile(), added);
        const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
        if (!added) {
            QCOMPARE(trusted, before);
            return;
        }
        QVERIFY(trusted.contains(test.first()));
        for (const QSslCertificate& certificate : m_system)
            QVERIFY2(trusted.contains(certificate), qPrintable(certificate.subjectDisplayName()));
        QCOMPARE(trusted.size(), m_system.size() + 1);
    }

private:
    QTemporaryDir m_folder;
    QList<QSslCertificate> m_system;
};

QTEST_GUILESS_MAIN(CertificateAuthoritiesTest)
#include "certificate_authorities_test.moc"
