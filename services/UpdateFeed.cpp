#include "services/UpdateFeed.h"

#include "services/ReleaseVersion.h"

#include <QXmlStreamReader>

namespace {

// An item as read, before its checks.
struct RawItem
{
    UpdateFeed::Item item;
    bool hasEnclosure = false;
    QString lengthText;
};

QString checkItem(const RawItem& raw)
{
    const UpdateFeed::Item& item = raw.item;
    if (item.version.isEmpty())
        return QStringLiteral("an item without a version");
    if (!ReleaseVersion::parse(item.version))
        return QStringLiteral("an item with the malformed version \"%1\"").arg(item.version.left(80));
    if (!raw.hasEnclosure)
        return QStringLiteral("version %1 has no download").arg(item.version);
    if (!item.enclosureUrl.isValid() || item.enclosureUrl.scheme() != QLatin1String("https")
        || item.enclosureUrl.host().isEmpty())
        return QStringLiteral("version %1 has a download that is not an https address").arg(item.version);
    if (item.signature.isEmpty())
        return QStringLiteral("version %1 has an unsigned download").arg(item.version);
    if (!raw.lengthText.isEmpty()
        && (item.enclosureLength < 0 || item.enclosureLength > UpdateFeed::kMaximumEnclosureBytes))
        return QStringLiteral("version %1 has a download of a size out of bounds").arg(item.version);
    if (item.notes.size() > UpdateFeed::kMaximumNotesCharacters)
        return QStringLiteral("version %1 has release notes longer than %2 characters")
            .arg(item.version)
            .arg(UpdateFeed::kMaximumNotesCharacters);
    return {};
}

void readItem(QXmlStreamReader& xml, RawItem& raw)
{
    while (xml.readNextStartElement()) {
        const bool ours = xml.namespaceUri() == UpdateFeed::kNamespace;
        const QStringView name = xml.name();
        if (ours && name == QLatin1String("version")) {
            raw.item.version = xml.readElementText().trimmed();
        } else if (xml.namespaceUri().isEmpty() && name == QLatin1String("title")) {
            raw.item.title = xml.readElementText().trimmed();
        } else if (xml.namespaceUri().isEmpty() && name == QLatin1String("description")) {
            raw.item.notes = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.namespaceUri().isEmpty() && name == QLatin1String("enclosure") && !raw.hasEnclosure) {
            const QXmlStreamAttributes attributes = xml.attributes();
            raw.hasEnclosure = true;
            raw.item.enclosureUrl = QUrl(attributes.value(QLatin1String("url")).toString(), QUrl::StrictMode);
            raw.lengthText = attributes.value(QLatin1String("length")).toString().trimmed();
            bool ok = false;
            const qint64 length = raw.lengthText.toLongLong(&ok);
            raw.item.enclosureLength = ok ? length : -1;
            raw.item.signature = attributes.value(UpdateFeed::kNamespace, QLatin1String("signature")).toLatin1();
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

UpdateFeed::Result UpdateFeed::parse(const QByteArray& bytes)
{
    Result result;
    if (bytes.size() > kMaximumFeedBytes) {
        result.error = QStringLiteral("the feed is larger than %1 bytes").arg(kMaximumFeedBytes);
        return result;
    }
    QXmlStreamReader xml(bytes);
    bool inChannel = false;
    bool sawRss = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            result.error = QStringLiteral("the feed declares a document type, which is not accepted");
            result.items.clear();
            return result;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (!sawRss) {
            if (name != QLatin1String("rss"))
                break;
            sawRss = true;
        } else if (name == QLatin1String("channel")) {
            inChannel = true;
        } else if (inChannel && name == QLatin1String("item")) {
            RawItem raw;
            readItem(xml, raw);
            if (xml.hasError())
                break;
            const QString refusal = checkItem(raw);
            if (!refusal.isEmpty())
                result.refusals.append(refusal);
            else if (result.items.size() < kMaximumItems)
                result.items.append(raw.item);
        } else if (inChannel) {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        result.error = QStringLiteral("the feed is not well-formed XML (%1, line %2)")
                           .arg(xml.errorString())
                           .arg(xml.lineNumber());
        result.items.clear();
    } else if (!sawRss) {
        result.error = QStringLiteral("the feed is not an RSS document");
    }
    return result;
}
