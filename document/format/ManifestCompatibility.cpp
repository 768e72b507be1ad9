#include "document/format/ManifestCompatibility.h"

namespace {
constexpr int kSupportedMajor = 1;
constexpr int kSupportedMinor = 1;

int readVersionPart(const QCborMap& version, const char* key)
{
    const QCborValue value = version.value(QLatin1String(key));
    return value.isInteger() ? int(value.toInteger()) : 0;
}
} // namespace

QString checkManifestCompatibility(const QCborMap& manifest)
{
    const QCborMap format = manifest.value(QStringLiteral("formatVersion")).toMap();
    if (!format.value(QStringLiteral("major")).isInteger()
        || !format.value(QStringLiteral("minor")).isInteger()) {
        return QStringLiteral(
            "This capture has an invalid file manifest. Your capture has not been changed.");
    }
    const QCborMap reader = manifest.value(QStringLiteral("minReaderVersion")).toMap();
    const int readerMajor = readVersionPart(reader, "major");
    const int readerMinor = readVersionPart(reader, "minor");
    if (readerMajor > kSupportedMajor
        || (readerMajor == kSupportedMajor && readerMinor > kSupportedMinor)) {
        return QStringLiteral("Update Quillora to open this capture. It was saved in a newer file "
                              "format (%1.%2; this version supports %3.%4). Your capture has not "
                              "been changed.")
            .arg(readerMajor).arg(readerMinor).arg(kSupportedMajor).arg(kSupportedMinor);
    }
    const int formatMajor = int(format.value(QStringLiteral("major")).toInteger());
    if (formatMajor >= 2) {
        return QStringLiteral("Update Quillora to open this capture. It was saved in a newer file "
                              "format (%1; this version supports %2). Your capture has not been "
                              "changed.")
            .arg(formatMajor).arg(kSupportedMajor);
    }
    return QString();
}
