/*
 * Decides from two version pairs in the manifest whether the file may be opened. The format
 * version must hold two integers, then the minimum reader version is compared with the supported
 * pair, and last the format's own major is checked; the first test that fails supplies the text.
 */
#include "document/format/ManifestCompatibility.h"

namespace {
constexpr qint64 kSupportedMajor = 1;
constexpr qint64 kSupportedMinor = 1;

// Versions are compared as stored, never narrowed: 2^63 - 1 is newer than anything, not -1.
qint64 readVersionPart(const QCborMap& version, const char* key)
{
    // A missing or non-integer part counts as 0, so a manifest without a minimum reader version
    // asks for 0.0 and passes that test.
    const QCborValue value = version.value(QLatin1String(key));
    return value.isInteger() ? value.toInteger() : 0;
}
} // namespace

QString checkManifestCompatibility(const QCborMap& manifest)
{
    const QCborMap format = manifest.value(QStringLiteral("formatVersion")).toMap();
    if (!format.value(QStringLiteral("major")).isInteger() || !format.value(QStringLiteral("minor")).isInteger()) {
        return QStringLiteral("This capture has an invalid file manifest. Your capture has not been changed.");
    }
    const QCborMap reader = manifest.value(QStringLiteral("minReaderVersion")).toMap();
    const qint64 readerMajor = readVersionPart(reader, "major");
    const qint64 readerMinor = readVersionPart(reader, "minor");
    // The minor part matters only when the majors are equal: 0.9 passes, while 1.2 and 2.0 are
    // refused.
    if (readerMajor > kSupportedMajor || (readerMajor == kSupportedMajor && readerMinor > kSupportedMinor)) {
        return QStringLiteral("Update Quillora to open this capture. It was saved in a newer file "
                              "format (%1.%2; this version supports %3.%4). Your capture has not "
                              "been changed.")
            .arg(readerMajor)
            .arg(readerMinor)
            .arg(kSupportedMajor)
            .arg(kSupportedMinor);
    }
    const qint64 formatMajor = format.value(QStringLiteral("major")).toInteger();
    // Catches a format of major 2 or more whose minimum reader version passed. The format's minor
    // is not compared, so 1.7 opens.
    if (formatMajor >= 2) {
        return QStringLiteral("Update Quillora to open this capture. It was saved in a newer file "
                              "format (%1; this version supports %2). Your capture has not been "
                              "changed.")
            .arg(formatMajor)
            .arg(kSupportedMajor);
    }
    return QString();
}
