#pragma once

// The certificate authorities every https connection of the process trusts: the system's and,
// as OpenSSL programs do, those in the file the SSL_CERT_FILE environment variable names. Qt's
// TLS backend reads only the system's certificate folders; this adds the file's authorities to
// the default configuration once at start, before any connection (the updater's, the remote file
// cache's and the interface's own requests all take the default). GUI thread.

namespace CertificateAuthorities {

// Adds the authorities of SSL_CERT_FILE that the system does not trust already, where it names a
// readable PEM file, to the process's default TLS configuration. Returns how many were added.
int trustCertificateFile();

} // namespace CertificateAuthorities
