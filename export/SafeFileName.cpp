/*
 * Turns arbitrary text into a single file name in a fixed order: refused characters are replaced
 * one for one, the ends are cleaned, the length is cut, and an empty result gives way to the
 * fallback. shareFileName() puts that finished name through a second, stricter filter.
 */
#include "export/SafeFileName.h"

#include "platform/sys/DesktopApplications.h"

namespace {

constexpr int kMaxUtf8Bytes = 200;

bool isRefused(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == u'/' || c == u'\\'
           || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == QChar(0);
}

// Cuts the text so that its UTF-8 form fits, never inside a surrogate pair.
QString fitUtf8(const QString& text, int maxBytes)
{
    QString out;
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString piece = pair ? text.mid(i, 2) : text.mid(i, 1);
        const int pieceBytes = piece.toUtf8().size();
        // Stops at the first piece that does not fit: with 4 bytes allowed, "aéé" gives "aé" (1 +
        // 2), since the next é would make 5.
        if (bytes + pieceBytes > maxBytes)
            break;
        out += piece;
        bytes += pieceBytes;
        if (pair)
            ++i;
    }
    return out;
}

} // namespace

QString safeFileName(const QString& name, const QString& fallback)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (QChar c : name)
        cleaned += isRefused(c) ? QChar(u'_') : c;
    cleaned = cleaned.trimmed();
    while (cleaned.startsWith(u'.'))
        cleaned.remove(0, 1);
    cleaned = cleaned.trimmed();

    if (cleaned.toUtf8().size() > kMaxUtf8Bytes) {
        const int dot = cleaned.lastIndexOf(u'.');
        // A suffix counts up to 10 characters with its dot; ".png" leaves the base 196 of the 200
        // bytes.
        const QString suffix = (dot > 0 && cleaned.size() - dot <= 10) ? cleaned.mid(dot) : QString();
        const QString base = cleaned.left(cleaned.size() - suffix.size());
        cleaned = fitUtf8(base, kMaxUtf8Bytes - int(suffix.toUtf8().size())).trimmed() + suffix;
    }
    // The fallback is cleaned with an empty fallback of its own, so the recursion ends after one
    // step.
    if (cleaned.isEmpty() || cleaned == u"." || cleaned == u"..")
        return fallback.isEmpty() ? QStringLiteral("Capture") : safeFileName(fallback, QString());
    return cleaned;
}

QString shareFileName(const QString& name, const QString& fallback)
{
    QString plain = safeFileName(name, fallback);
    for (QChar& c : plain) {
        if (!DesktopApplications::isPlainNameCharacter(c))
            c = u'_';
    }
    return plain;
}
