#include "services/CertificateAuthorities.h"

#include "core/Logger.h"

#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace CertificateAuthorities {

int trustCertificateFile()
{
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (file.isEmpty())
        return 0;
    const QList<QSslCertificate> named = QSslCertificate::fromPath(file, QSsl::Pem);
    if (named.isEmpty()) {
        LOG_WARN("Network", QStringLiteral("SSL_CERT_FILE names no readable certificate: %1").arg(file));
        return 0;
    }
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    const QSet<QSslCertificate> known(system.cbegin(), system.cend());
    QList<QSslCertificate> extra;
    for (const QSslCertificate& certificate : named) {
        if (!known.contains(certificate))
            extra.append(certificate);
    }
    // A file of the system's own authorities (many systems name their bundle there) adds
    // nothing: the system's stay loaded on demand, and no copy of them is held while idle.
    if (extra.isEmpty())
        return 0;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Setting the list ends the on-demand loading of the system's, so they are named too.
    configuration.setCaCertificates(system + extra);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return int(extra.size());
}

} // namespace CertificateAuthorities
