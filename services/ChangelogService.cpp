/*
 * Turns the bundled Markdown changelog into HTML in stages: the resource is read and cached, cut
 * down to its releases, imported into a text document, restyled block by block and exported. The
 * stages lean on each other's output. The "---" written between releases must come back as an <hr
 * /> tag for the last step to replace, and a release's date is recognised in the document only by
 * standing right after a level 2 heading. Apart from the cached text no state is kept between
 * calls.
 */
#include "services/ChangelogService.h"

#include "core/Logger.h"

#include <QFile>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

const QString kResource = QStringLiteral(":/qt/qml/com/bramblecove/components/CHANGELOG.md");
const QString kReleasePrefix = QStringLiteral("## [");

// Adding a half before flooring sends halves upward. At a font size of 14 the section gap is 1.4 *
// 14 = 19.6, which gives 20, and the heading gap is 4.2, which gives 4.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

void selectBlock(QTextCursor& cursor, const QTextBlock& block)
{
    cursor.setPosition(block.position());
    // A block's length counts its closing separator. Without the - 1 the selection would reach
    // into the next block, and a merged block format would change that one too.
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
}

} // namespace

ChangelogService::ChangelogService(QObject* parent)
    : QObject(parent)
{
}

QString ChangelogService::html(const QString& fontFamily, int baseFontPixelSize, const QString& dividerColor) const
{
    return renderHtml(rawChangelog(), fontFamily, baseFontPixelSize, dividerColor);
}

QString ChangelogService::rawChangelog() const
{
    if (m_loaded)
        return m_changelog;
    // Set before the file is opened, so a failed read is not tried again: the warning appears once
    // and later calls return the empty text.
    m_loaded = true;
    QFile file(kResource);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        m_changelog = QString::fromUtf8(file.readAll());
    else
        LOG_WARN("ChangelogService",
                 QStringLiteral("CHANGELOG.md resource is missing — the Changelog window will be empty"));
    return m_changelog;
}

int ChangelogService::firstReleaseLine(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!line.startsWith(kReleasePrefix))
            continue;
        // A heading without a closing bracket does not count as a release, so the search goes on
        // past it.
        const qsizetype close = line.indexOf(QLatin1Char(']'), kReleasePrefix.size());
        if (close < 0)
            continue;
        if (QStringView(line).mid(kReleasePrefix.size(), close - kReleasePrefix.size()) == QLatin1String("Unreleased"))
            continue;
        return int(i);
    }
    return -1;
}

QString ChangelogService::sanitize(const QString& markdown)
{
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    const int first = firstReleaseLine(lines);
    if (first < 0)
        return {};
    QStringList output;
    QString pendingSection;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1String("### "))) {
            // A section heading is held back until a line with content follows. One that is
            // followed directly by another heading, or by the end of the text, never reaches the
            // output.
            pendingSection = line;
        } else if (line.startsWith(QLatin1String("## "))) {
            pendingSection.clear();
            QString title = line.mid(3).trimmed();
            title.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            QString date;
            // With the brackets gone, a title such as "1.4.0 - date" has its separator at 5, so
            // the date starts at 8 and the title keeps the first five characters.
            const qsizetype separator = title.indexOf(QLatin1String(" - "));
            if (separator > 0) {
                date = title.mid(separator + 3).trimmed();
                title = title.left(separator);
            }
            // The blank line before the dashes matters: directly under a line of text, Markdown
            // would read them as the underline of a heading instead of a rule.
            if (!output.isEmpty())
                output << QString() << QStringLiteral("---") << QString();
            output << QStringLiteral("## ") + title;
            // The blank lines make the date a paragraph of its own, so that its formatting does
            // not spill over to the text after it.
            if (!date.isEmpty())
                output << QString() << date << QString();
        } else if (line.trimmed().isEmpty()) {
            continue;
        } else {
            if (!pendingSection.isEmpty()) {
                output << QString() << pendingSection << QString();
                pendingSection.clear();
            }
            output << line;
        }
    }
    return output.join(QLatin1Char('\n'));
}

QString ChangelogService::renderHtml(const QString& markdown, const QString& fontFamily, int baseFontPixelSize,
                                     const QString& dividerColor)
{
    const QString reshaped = sanitize(markdown);
    if (reshaped.isEmpty())
        return {};
    const int size = baseFontPixelSize < 1 ? 14 : baseFontPixelSize;
    const int releaseGap = roundHalfUp(2.0 * size);
    const int sectionGap = roundHalfUp(1.4 * size);
    const int headingGap = roundHalfUp(0.3 * size);

    QTextDocument document;
    QFont font(fontFamily);
    font.setPixelSize(size);
    document.setDefaultFont(font);
    document.setMarkdown(reshaped, QTextDocument::MarkdownDialectCommonMark);

    bool afterRelease = false;
    bool headingSeen = false;
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level >= 1) {
            selectBlock(cursor, block);
            QTextCharFormat character;
            character.setFontWeight(700);
            character.setFontItalic(level != 2);
            // Merging overwrites the size step the Markdown import gave the heading: releases stay
            // two steps larger, while other headings fall back to the body size and stand out by
            // weight and slant.
            character.setProperty(QTextFormat::FontSizeAdjustment, level == 2 ? 2 : 0);
            cursor.mergeCharFormat(character);
            QTextBlockFormat spacing;
            spacing.setTopMargin(!headingSeen ? 0 : (level == 2 ? releaseGap : sectionGap));
            spacing.setBottomMargin(level == 2 ? 0 : headingGap);
            cursor.mergeBlockFormat(spacing);
            headingSeen = true;
            afterRelease = level == 2;
        } else if (afterRelease) {
            selectBlock(cursor, block);
            QTextCharFormat character;
            character.setFontWeight(400);
            character.setFontItalic(false);
            character.setProperty(QTextFormat::FontSizeAdjustment, 0);
            cursor.mergeCharFormat(character);
            const QTextBlock next = block.next();
            QTextBlockFormat spacing;
            spacing.setTopMargin(0);
            // When a heading follows, its own top margin already makes the gap, so the date adds
            // none.
            spacing.setBottomMargin(next.isValid() && next.blockFormat().headingLevel() >= 1 ? 0 : sectionGap);
            cursor.mergeBlockFormat(spacing);
            afterRelease = false;
        } else {
            afterRelease = false;
        }
    }

    QString html = document.toHtml();
    if (html.contains(QLatin1String("<hr />"))) {
        // The line is a coloured paragraph one pixel high. The zero-width space gives it content
        // without showing a character.
        const QString rule = QStringLiteral("<p style=\"background-color:%1; font-size:1px; margin-top:%2px; "
                                            "margin-bottom:0px;\">&#8203;</p>")
                                 .arg(dividerColor.isEmpty() ? QStringLiteral("#808080") : dividerColor)
                                 .arg(releaseGap);
        html.replace(QLatin1String("<hr />"), rule);
    }
    return html;
}
