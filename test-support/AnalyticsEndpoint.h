#pragma once

// An analytics server on loopback for tests: a real HTTP/1.1 listener over TLS that records
// every request it is sent (method, path, headers, body and the body's form parameters, decoded)
// and answers as the test tells it: success with a JSON body, an HTTP error, a body that is not
// JSON, or no answer at all (the connection is held open). It serves from a thread of its own,
// so that it answers while the test's thread waits (for a process, or for a service's worker).
// Its certificate is signed by an authority made for it: this process trusts the authority at
// once; a program the test starts trusts it through environment(), which names it in
// SSL_CERT_FILE.

#include "test-support/LoopbackHttpsServer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <memory>

class AnalyticsEndpoint
{
public:
    enum class Answer { Success, ServerError, NotJson, Hold };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QMap<QString, QString> form; // the body's parameters, decoded

        QJsonValue json(const QString& parameter) const
        {
            const QJsonDocument document = QJsonDocument::fromJson(form.value(parameter).toUtf8());
            return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        }
        // The events of an "events" request.
        QJsonArray events() const { return json(QStringLiteral("events")).toArray(); }
    };

    explicit AnalyticsEndpoint(quint16 port = 0)
    {
        if (const QString failure = secure(); !failure.isEmpty())
            qCritical("The analytics endpoint has no certificate: %s", qPrintable(failure));
        m_thread.start();
        m_server.moveToThread(&m_thread);
        onServerThread([this] {
            QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
                while (QTcpSocket* socket = m_server.nextPendingConnection())
                    serve(socket);
            });
        });
        listen(port);
    }
    ~AnalyticsEndpoint()
    {
        onServerThread([this] {
            m_server.close();
            // The server's own connections only: each encrypted one holds a plain socket of its
            // own as its child, which goes with it.
            for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
                delete socket;
            m_server.moveToThread(nullptr);
        });
        m_thread.quit();
        m_thread.wait();
    }

    bool listen(quint16 port = 0)
    {
        bool listening = false;
        onServerThread([&] {
            listening = m_server.listen(QHostAddress::LocalHost, port ? port : m_port);
            if (listening)
                m_port = m_server.serverPort();
        });
        return listening;
    }
    // Stops listening: new connections are refused (the port is kept for listen()).
    void close()
    {
        onServerThread([this] { m_server.close(); });
    }

    QString url() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }
    // The file of the authority that signed the server's certificate.
    QString authorityFile() const { return m_certificates.filePath(QStringLiteral("authority.pem")); }
    // The environment of a program the test starts, trusting this server's authority.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SSL_CERT_FILE"), authorityFile());
        return environment;
    }
    quint16 port() const { return m_port; }

    void setAnswer(Answer answer)
    {
        QMutexLocker lock(&m_mutex);
        m_answer = answer;
    }

    QList<Request> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // Every connection that reached the server, answered or not.
    int connections() const
    {
        QMutexLocker lock(&m_mutex);
        return m_connections;
    }
    // How many held connections the client has closed.
    int abandoned() const
    {
        QMutexLocker lock(&m_mutex);
        return m_abandoned;
    }

    // The recorded requests that carry the parameter.
    QList<Request> requestsWith(const QString& parameter) const
    {
        QList<Request> found;
        for (const Request& request : requests()) {
            if (request.form.contains(parameter))
                found.append(request);
        }
        return found;
    }

    // Every event of every "events" request, in the order sent.
    QJsonArray events() const
    {
        QJsonArray all;
        for (const Request& request : requestsWith(QStringLiteral("events"))) {
            for (const QJsonValue& event : request.events())
                all.append(event);
        }
        return all;
    }

    QList<QJsonObject> eventsNamed(const QString& key) const
    {
        QList<QJsonObject> found;
        for (const QJsonValue& event : events()) {
            if (event.toObject().value(QStringLiteral("key")).toString() == key)
                found.append(event.toObject());
        }
        return found;
    }

private:
    // The server's certificate, signed by an authority this process trusts from now on.
    QString secure()
    {
        if (!m_certificates.isValid())
            return QStringLiteral("no folder for the certificates");
        if (const QString failure = LoopbackHttpsServer::makeCertificates(m_certificates.path()); !failure.isEmpty())
            return failure;
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        if (!trusting.addCaCertificates(authorityFile()))
            return QStringLiteral("the test authority could not be read");
        QSslConfiguration::setDefaultConfiguration(trusting);
        const QList<QSslCertificate> chain =
            QSslCertificate::fromPath(m_certificates.filePath(QStringLiteral("server.pem")));
        QFile keyFile(m_certificates.filePath(QStringLiteral("server.key")));
        if (chain.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
            return QStringLiteral("the server certificate could not be read");
        const QSslKey key(keyFile.readAll(), QSsl::Ec);
        if (key.isNull())
            return QStringLiteral("the server key could not be read");
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        return QString();
    }

    struct Connection
    {
        QByteArray buffer;
        bool answered = false;
    };

    template <typename Function>
    void onServerThread(Function function)
    {
        QMetaObject::invokeMethod(&m_server, function, Qt::BlockingQueuedConnection);
    }

    void serve(QTcpSocket* socket)
    {
        {
            QMutexLocker lock(&m_mutex);
            ++m_connections;
        }
        auto connection = std::make_shared<Connection>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection] {
            connection->buffer += socket->readAll();
            while (readRequest(socket, *connection)) {}
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, connection] {
            QMutexLocker lock(&m_mutex);
            if (!connection->answered)
                ++m_abandoned;
            socket->deleteLater();
        });
    }

    // Takes one whole request from the buffer, records and answers it; false when the buffer
    // holds no whole request yet.
    bool readRequest(QTcpSocket* socket, Connection& connection)
    {
        const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        Request request;
        const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (connection.buffer.size() < headerEnd + 4 + length)
            return false;
        request.body = connection.buffer.mid(headerEnd + 4, length);
        connection.buffer.remove(0, headerEnd + 4 + length);
        const QUrlQuery query(QString::fromUtf8(request.body));
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            request.form.insert(key, value);
        Answer answer;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
            answer = m_answer;
        }
        respond(socket, connection, answer);
        return true;
    }

    void respond(QTcpSocket* socket, Connection& connection, Answer answer)
    {
        QByteArray status = "200 OK";
        QByteArray body = R"({"result":"Success"})";
        switch (answer) {
        case Answer::Success: break;
        case Answer::ServerError:
            status = "500 Internal Server Error";
            body = R"({"result":"Error"})";
            break;
        case Answer::NotJson: body = "<html>fine</html>"; break;
        case Answer::Hold: return;
        }
        connection.answered = true;
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTemporaryDir m_certificates;
    QThread m_thread;
    QSslServer m_server;
    mutable QMutex m_mutex;
    quint16 m_port = 0;
    Answer m_answer = Answer::Success;
    QList<Request> m_requests;
    int m_connections = 0;
    int m_abandoned = 0;
};
