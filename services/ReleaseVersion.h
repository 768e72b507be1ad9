#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A release's version as the update feeds and the changelog write it: Semantic Versioning
// 2.0.0, "MAJOR.MINOR.PATCH", an optional pre-release ("-beta.3") and optional build metadata
// ("+linux"), which takes no part in the order. Pure.
class ReleaseVersion
{
public:
    // Null for anything that is not such a version (leading zeros, empty or unknown parts,
    // more than 64 characters).
    static std::optional<ReleaseVersion> parse(const QString& text);

    // Negative, zero or positive as this version precedes, equals or follows the other.
    int compare(const ReleaseVersion& other) const;
    bool operator<(const ReleaseVersion& other) const { return compare(other) < 0; }
    bool operator==(const ReleaseVersion& other) const { return compare(other) == 0; }

    bool isPreRelease() const { return !m_preRelease.isEmpty(); }
    QString text() const { return m_text; }

private:
    quint64 m_major = 0;
    quint64 m_minor = 0;
    quint64 m_patch = 0;
    QStringList m_preRelease;
    QString m_text;
};
