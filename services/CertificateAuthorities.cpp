#include "services/CertificateAuthorities.h"

#include "core/Logger.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace CertificateAuthorities {

int trustCertificateFile()
{
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (file.isEmpty())
        return 0;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(file, QSsl::Pem);
    if (extra.isEmpty()) {
        LOG_WARN("Network", QStringLiteral("SSL_CERT_FILE names no readable certificate: %1").arg(file));
        return 0;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Setting the list ends the on-demand loading of the system's, so they are named too.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return int(extra.size());
}

} // namespace CertificateAuthorities
