#include "services/ReleaseVersion.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kMaximumLength = 64;

bool isNumeric(const QString& identifier)
{
    for (QChar c : identifier) {
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    return !identifier.isEmpty();
}

} // namespace

std::optional<ReleaseVersion> ReleaseVersion::parse(const QString& text)
{
    if (text.size() > kMaximumLength)
        return std::nullopt;
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(0|[1-9][0-9]{0,8})\\.(0|[1-9][0-9]{0,8})\\.(0|[1-9][0-9]{0,8})"
                       "(?:-([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?(?:\\+([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    ReleaseVersion version;
    version.m_major = match.captured(1).toULongLong();
    version.m_minor = match.captured(2).toULongLong();
    version.m_patch = match.captured(3).toULongLong();
    if (match.hasCaptured(4)) {
        version.m_preRelease = match.captured(4).split(QLatin1Char('.'));
        for (const QString& identifier : std::as_const(version.m_preRelease)) {
            if (isNumeric(identifier) && identifier.size() > 1 && identifier.startsWith(QLatin1Char('0')))
                return std::nullopt;
        }
    }
    version.m_text = text;
    return version;
}

int ReleaseVersion::compare(const ReleaseVersion& other) const
{
    auto order = [](quint64 a, quint64 b) { return a < b ? -1 : (a > b ? 1 : 0); };
    if (int c = order(m_major, other.m_major))
        return c;
    if (int c = order(m_minor, other.m_minor))
        return c;
    if (int c = order(m_patch, other.m_patch))
        return c;
    // A release follows its pre-releases.
    if (m_preRelease.isEmpty() || other.m_preRelease.isEmpty())
        return m_preRelease.isEmpty() == other.m_preRelease.isEmpty() ? 0 : (m_preRelease.isEmpty() ? 1 : -1);
    for (qsizetype i = 0; i < qMin(m_preRelease.size(), other.m_preRelease.size()); ++i) {
        const QString& a = m_preRelease.at(i);
        const QString& b = other.m_preRelease.at(i);
        const bool aNumeric = isNumeric(a);
        const bool bNumeric = isNumeric(b);
        int c = 0;
        if (aNumeric && bNumeric)
            c = a.size() != b.size() ? order(a.size(), b.size()) : a.compare(b);
        else if (aNumeric != bNumeric)
            c = aNumeric ? -1 : 1;
        else
            c = a.compare(b);
        if (c)
            return c < 0 ? -1 : 1;
    }
    return order(m_preRelease.size(), other.m_preRelease.size());
}
