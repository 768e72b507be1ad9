#pragma once

// Update feeds as the build server writes them, for tests that serve them from a loopback
// server (LoopbackHttpsServer.h), and stand-in packages to sign and download.

#include "test-support/LoopbackHttpsServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace LoopbackTls {

// One release of a feed: its package lies at `enclosurePath` on the server.
struct Release
{
    QString version;
    QString enclosurePath;
    QByteArray signature; // base64
    qint64 length = -1;   // -1 leaves the length out
    QString notes;        // HTML
};

inline QByteArray feedOf(const QList<Release>& releases, const Server& server)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<rss version=\"2.0\" xmlns:quillora=\"https://bramblecove.com/xml/updates\"><channel>"
                     "<title>Quillora</title>";
    for (const Release& release : releases) {
        xml += "<item><title>Quillora " + release.version.toUtf8() + "</title><quillora:version>"
               + release.version.toUtf8() + "</quillora:version><description><![CDATA[" + release.notes.toUtf8()
               + "]]></description><enclosure url=\"" + server.url(release.enclosurePath).toUtf8() + "\"";
        if (release.length >= 0)
            xml += " length=\"" + QByteArray::number(release.length) + "\"";
        xml += " type=\"application/vnd.debian.binary-package\" quillora:signature=\"" + release.signature + "\"/></item>";
    }
    return xml + "</channel></rss>";
}

// A package's bytes: an archive's magic, the version and some bulk.
inline QByteArray packageBytes(const QString& version)
{
    return "!<arch>\ndebian-binary   " + version.toLatin1() + QByteArray(70000, 'q');
}

} // namespace LoopbackTls
