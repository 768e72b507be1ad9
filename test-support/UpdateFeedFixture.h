#pragma once

// Update feeds as the build server writes them, for tests that serve them from a loopback
// server (LoopbackHttpsServer.h): an Ed25519 key pair made by the openssl command to sign
// packages with, the feed's XML, and stand-in packages.

#include "test-support/LoopbackHttpsServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace UpdateFixture {

// An Ed25519 key pair in `folder`: the public key as base64 of its 32 raw bytes.
class SigningKey
{
public:
    explicit SigningKey(const QString& folder)
        : m_folder(folder)
        , m_key(QDir(folder).filePath(QStringLiteral("signing.pem")))
    {
        if (!openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                      QStringLiteral("-out"), m_key})
            || !openssl({QStringLiteral("pkey"), QStringLiteral("-in"), m_key, QStringLiteral("-pubout"),
                         QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"),
                         QStringLiteral("public.der")}))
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
                      QStringLiteral("-rawin"), QStringLiteral("-in"), input, QStringLiteral("-out"), output}))
            return {};
        QFile signature(output);
        return signature.open(QIODevice::ReadOnly) ? signature.readAll().toBase64() : QByteArray();
    }

private:
    bool openssl(const QStringList& arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(m_folder);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openssl"), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning("openssl %s failed: %s", qPrintable(arguments.value(0)), process.readAll().constData());
            return false;
        }
        return true;
    }

    QString m_folder;
    QString m_key;
    QByteArray m_public;
};

// One release of a feed: its package lies at `enclosurePath` on the server.
struct Release
{
    QString version;
    QString enclosurePath;
    QByteArray signature; // base64
    qint64 length = -1;   // -1 leaves the length out
    QString notes;        // HTML
};

inline QByteArray feedOf(const QList<Release>& releases, const LoopbackHttpsServer& server)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<rss version=\"2.0\" xmlns:quillora=\"https://bramblecove.com/xml/updates\"><channel>"
                     "<title>Quillora</title>";
    for (const Release& release : releases) {
        xml += "<item><title>Quillora " + release.version.toUtf8() + "</title><quillora:version>"
               + release.version.toUtf8() + "</quillora:version><description><![CDATA[" + release.notes.toUtf8()
               + "]]></description><enclosure url=\"" + server.url(release.enclosurePath).toEncoded() + "\"";
        if (release.length >= 0)
            xml += " length=\"" + QByteArray::number(release.length) + "\"";
        xml +=
            " type=\"application/vnd.debian.binary-package\" quillora:signature=\"" + release.signature + "\"/></item>";
    }
    return xml + "</channel></rss>";
}

// What the server answers for `path` from now on: `body`, or nothing at all.
inline void serve(LoopbackHttpsServer& server, const QString& path, const QByteArray& body)
{
    server.answer(path.toUtf8(), {.body = body});
}
inline void stall(LoopbackHttpsServer& server, const QString& path)
{
    server.answer(path.toUtf8(), {.delayMs = -1});
}

// The paths asked for, in order.
inline QStringList requestedPaths(const LoopbackHttpsServer& server)
{
    QStringList paths;
    for (const LoopbackHttpsServer::Request& request : server.requests())
        paths.append(QString::fromUtf8(request.path));
    return paths;
}

// A package's bytes: an archive's magic, the version and some bulk.
inline QByteArray packageBytes(const QString& version)
{
    return "!<arch>\ndebian-binary   " + version.toLatin1() + QByteArray(70000, 'q');
}

} // namespace UpdateFixture
