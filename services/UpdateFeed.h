#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// The update feed the build server publishes for a channel: an RSS 2.0 document whose items
// each describe one release.
//
//   <rss version="2.0" xmlns:quillora="https://bramblecove.com/xml/updates">
//     <channel><item>
//       <title>Quillora 1.4.0</title>
//       <quillora:version>1.4.0</quillora:version>
//       <description><![CDATA[<h2>New</h2><ul><li>...</li></ul>]]></description>
//       <enclosure url="https://.../quillora_1.4.0_amd64.deb" length="4212345"
//                  type="application/vnd.debian.binary-package" quillora:signature="BASE64"/>
//     </item></channel>
//   </rss>
//
// The signature is the Ed25519 signature of the enclosure's bytes. The feed is outside input:
// it is read with a size bound, without a document type declaration (no entities of any
// kind), and an item that is incomplete or malformed is left out with the reason. Pure.
namespace UpdateFeed {

inline constexpr qsizetype kMaximumFeedBytes = 1024 * 1024;
inline constexpr qsizetype kMaximumNotesCharacters = 256 * 1024;
inline constexpr qsizetype kMaximumItems = 500;
inline constexpr qint64 kMaximumEnclosureBytes = 512LL * 1024 * 1024;
inline const QString kNamespace = QStringLiteral("https://bramblecove.com/xml/updates");

struct Item
{
    QString version;
    QString title;
    QString notes; // as the feed writes them (HTML), not yet made safe to show
    QUrl enclosureUrl;
    qint64 enclosureLength = -1; // -1 when the feed does not say
    QByteArray signature;        // base64 text
};

struct Result
{
    QList<Item> items;
    QStringList refusals; // one line per item left out
    QString error;        // the whole feed was refused; empty when it was read
};

Result parse(const QByteArray& xml);

} // namespace UpdateFeed
