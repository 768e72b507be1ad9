#pragma once

// An https server on loopback for tests that download: it answers each path with the answer a
// test gave it and keeps every request it read. Its certificate is signed by a certificate
// authority made for the test with the openssl command; start() makes both in a folder of the
// test and adds the authority to this process's default TLS configuration, so that the test's
// own process trusts the server and nothing outside it changes. (Qt's TLS backend reads the
// system's certificate folders and not SSL_CERT_FILE.) One request per connection; GUI thread.

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

class LoopbackHttpsServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body{};
        QList<std::pair<QByteArray, QByteArray>> headers{};
        // The length announced; -1 announces the body's own.
        qint64 contentLength = -1;
        // How long the answer waits; a negative delay never answers.
        int delayMs = 0;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // Makes the authority and the server's certificate in `folder` and listens on loopback.
    // Returns the reason when it could not, else an empty text.
    QString start(const QString& folder)
    {
        const QString failure = makeCertificates(folder);
        if (!failure.isEmpty())
            return failure;
        m_caFile = QDir(folder).filePath(QStringLiteral("authority.pem"));
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        if (!trusting.addCaCertificates(m_caFile))
            return QStringLiteral("the test authority could not be read");
        QSslConfiguration::setDefaultConfiguration(trusting);

        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        const QList<QSslCertificate> chain =
            QSslCertificate::fromPath(QDir(folder).filePath(QStringLiteral("server.pem")));
        QFile keyFile(QDir(folder).filePath(QStringLiteral("server.key")));
        if (chain.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
            return QStringLiteral("the server certificate could not be read");
        const QSslKey key(keyFile.readAll(), QSsl::Ec);
        if (key.isNull())
            return QStringLiteral("the server key could not be read");
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server = std::make_unique<QSslServer>();
        m_server->setSslConfiguration(configuration);
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
            while (auto* socket = qobject_cast<QSslSocket*>(m_server->nextPendingConnection()))
                serve(socket);
        });
        if (!m_server->listen(QHostAddress::LocalHost))
            return m_server->errorString();
        return QString();
    }

    QString caFile() const { return m_caFile; }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://localhost:%1%2").arg(m_server->serverPort()).arg(path));
    }
    quint16 port() const { return m_server->serverPort(); }

    // The answer for `path` from now on; a path without one is answered 404.
    void answer(const QByteArray& path, const Answer& answer) { m_answers[path] = answer; }

    const QList<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    void clearAnswers() { m_answers.clear(); }

private:
    static QString runOpenssl(const QString& folder, const QStringList& arguments)
    {
        QProcess openssl;
        openssl.setWorkingDirectory(folder);
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), arguments);
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            return QStringLiteral("openssl %1 failed: %2")
                .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll()));
        return QString();
    }

public:
    // Makes in `folder` a certificate authority ("authority.pem") and a certificate for
    // localhost and 127.0.0.1 signed by it ("server.pem", key "server.key"), with the openssl
    // command. Returns the reason when it could not, else an empty text.
    static QString makeCertificates(const QString& folder)
    {
        const QStringList newKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        QString failure = runOpenssl(
            folder,
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
                + QStringList{QStringLiteral("-keyout"), QStringLiteral("authority.key"), QStringLiteral("-out"),
                              QStringLiteral("authority.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                              QStringLiteral("-subj"), QStringLiteral("/CN=Loopback test authority"),
                              QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                              QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
        if (failure.isEmpty())
            failure = runOpenssl(folder, QStringList{QStringLiteral("req")} + newKey
                                             + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                                           QStringLiteral("-out"), QStringLiteral("server.csr"),
                                                           QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
        if (failure.isEmpty()) {
            QFile extensions(QDir(folder).filePath(QStringLiteral("server.ext")));
            if (!extensions.open(QIODevice::WriteOnly))
                return QStringLiteral("could not write server.ext");
            extensions.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                             "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
            extensions.close();
            failure = runOpenssl(
                folder, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                         QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("authority.pem"),
                         QStringLiteral("-CAkey"), QStringLiteral("authority.key"), QStringLiteral("-CAcreateserial"),
                         QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                         QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
        }
        return failure;
    }

private:
    void serve(QSslSocket* socket)
    {
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype end = received->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = received->left(end).split('\n');
            Request request;
            request.method = lines.value(0).split(' ').value(0);
            request.path = lines.value(0).split(' ').value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
            }
            const qsizetype length = request.headers.value("content-length").toLongLong();
            if (received->size() < end + 4 + length)
                return;
            request.body = received->mid(end + 4, length);
            received->clear();
            m_requests.append(request);
            const QByteArray bare =
                request.path.left(request.path.indexOf('?') < 0 ? request.path.size() : request.path.indexOf('?'));
            const Answer answer = m_answers.value(request.path, m_answers.value(bare, Answer{404, "not here", {}, -1}));
            if (answer.delayMs < 0)
                return;
            if (answer.delayMs == 0)
                respond(socket, answer);
            else
                QTimer::singleShot(answer.delayMs, socket, [socket, answer] { respond(socket, answer); });
        });
    }

    static void respond(QSslSocket* socket, const Answer& answer)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
        head += "Content-Length: "
                + QByteArray::number(answer.contentLength >= 0 ? answer.contentLength : answer.body.size()) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto& [name, value] : answer.headers)
            head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n");
        if (answer.status != 304)
            socket->write(answer.body);
        socket->disconnectFromHost();
    }

    std::unique_ptr<QSslServer> m_server;
    QString m_caFile;
    QMap<QByteArray, Answer> m_answers;
    QList<Request> m_requests;
};
