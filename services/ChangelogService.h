#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The release notes the application carries (the module's CHANGELOG.md, Keep a Changelog
// with Semantic Versioning) as one piece of rich text for the changelog window: what was
// written for the developers goes (title, introduction, unreleased work), release headings
// become a title and a date line, headings get their weight, slant and spacing, and the rules
// between releases become a thin line of the given colour.
//
// GUI thread only (text documents and fonts). The resource is read once; the HTML is made
// again on every call.
class ChangelogService : public QObject
{
    Q_OBJECT

public:
    explicit ChangelogService(QObject* parent = nullptr);

    Q_INVOKABLE QString html(const QString& fontFamily, int baseFontPixelSize, const QString& dividerColor) const;
    QString rawChangelog() const;

    static QString sanitize(const QString& markdown);
    static int firstReleaseLine(const QStringList& lines);
    static QString renderHtml(const QString& markdown, const QString& fontFamily, int baseFontPixelSize,
                              const QString& dividerColor);

private:
    mutable QString m_changelog;
    mutable bool m_loaded = false;
};
