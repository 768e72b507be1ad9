#pragma once

// An HTTPS server on 127.0.0.1 for tests, with its own certificate authority made by the
// openssl command in a folder of the test's: clients trust it through caFile() (the test sets
// SSL_CERT_FILE to it for the process it checks). It answers each path it was given with a
// status and a body, answers any other path with 404, and can be told to keep a path's client
// waiting without an answer. It runs in the test's event loop. Also the signing of update
// packages with an Ed25519 key pair made by the same command.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QStringList>

namespace LoopbackTls {

// openssl's exit code; its output goes to the test's log only when it fails.
inline bool openssl(const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("openssl %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))), process.readAll().constData());
        return false;
    }
    return true;
}

// An Ed25519 key pair in `folder`: the public key as base64 of its 32 raw bytes.
class SigningKey
{
public:
    explicit SigningKey(const QString& folder)
        : m_folder(folder)
        , m_key(QDir(folder).filePath(QStringLiteral("signing.pem")))
    {
        if (!openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                      QStringLiteral("-out"), m_key}, folder)
            || !openssl({QStringLiteral("pkey"), QStringLiteral("-in"), m_key, QStringLiteral("-pubout"),
                         QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"),
                         QStringLiteral("public.der")}, folder))
            return;
        QFile der(QDir(folder).filePath(QStringLiteral("public.der")));
        if (der.open(QIODevice::ReadOnly))
            m_public = der.readAll().right(32).toBase64();
    }

    QByteArray publicKey() const { return m_public; }

    // The signature of `data`, base64.
    QByteArray sign(const QByteArray& data) const
    {
        const QString input = QDir(m_folder).filePath(QStringLiteral("to-sign.bin"));
        const QString output = QDir(m_folder).filePath(QStringLiteral("signature.bin"));
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return {};
        file.close();
        if (!openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), m_key,
                      QStringLiteral("-rawin"), QStringLiteral("-in"), input, QStringLiteral("-out"), output}, m_folder))
            return {};
        QFile signature(output);
        return signature.open(QIODevice::ReadOnly) ? signature.readAll().toBase64() : QByteArray();
    }

private:
    QString m_folder;
    QString m_key;
    QByteArray m_public;
};

class Server : public QObject
{
public:
    explicit Server(const QString& folder)
        : m_folder(folder)
    {
        const QDir dir(folder);
        QFile extensions(dir.filePath(QStringLiteral("server.ext")));
        if (!extensions.open(QIODevice::WriteOnly))
            return;
        extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                         "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
        extensions.close();
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};
        if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                         + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                       QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                       QStringLiteral("-subj"), QStringLiteral("/CN=Loopback test authority"),
                                       QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                       QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                     folder)
            || !openssl(QStringList{QStringLiteral("req")} + ec
                            + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                          QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                        folder)
            || !openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                         QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                         QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                        folder))
            return;
        QFile keyFile(dir.filePath(QStringLiteral("server.key")));
        if (!keyFile.open(QIODevice::ReadOnly))
            return;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate::fromPath(dir.filePath(QStringLiteral("server.pem"))).value(0));
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (auto* socket = qobject_cast<QSslSocket*>(m_server.nextPendingConnection()))
                serveClient(socket);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QString caFile() const { return QDir(m_folder).filePath(QStringLiteral("ca.pem")); }
    QString url(const QString& path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    void serve(const QString& path, const QByteArray& body, int status = 200)
    {
        m_answers.insert(path, {status, body});
        m_stalled.removeAll(path);
    }
    void stall(const QString& path) { m_stalled.append(path); }
    // The paths asked for, in order.
    QStringList requested() const { return m_requested; }

private:
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    void serveClient(QSslSocket* socket)
    {
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            QByteArray& request = m_pending[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = QString::fromLatin1(words.value(1));
            m_pending.remove(socket);
            m_requested.append(path);
            if (m_stalled.contains(path))
                return;
            const Answer answer = m_answers.value(path, {404, QByteArray("not here")});
            QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\nContent-Length: "
                                  + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QString m_folder;
    QSslServer m_server;
    QHash<QString, Answer> m_answers;
    QStringList m_stalled;
    QStringList m_requested;
    QHash<QSslSocket*, QByteArray> m_pending;
};

} // namespace LoopbackTls
