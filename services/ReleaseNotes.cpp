#include "services/ReleaseNotes.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

namespace {

bool isSafeLink(const QString& href)
{
    const QUrl url(href);
    const QString scheme = url.scheme().toLower();
    return url.isValid()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http")
               || scheme == QLatin1String("mailto"));
}

// The positions and lengths of what goes, last first, so that removing one keeps the others.
void stripImagesAndUnsafeLinks(QTextDocument& document)
{
    QList<QPair<int, int>> images;
    QList<QTextFragment> badLinks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BackgroundImageUrl)) {
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.clearProperty(QTextFormat::BackgroundImageUrl);
            cursor.setBlockFormat(format);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                images.append({fragment.position(), fragment.length()});
            else if (format.isAnchor() && !isSafeLink(format.anchorHref()))
                badLinks.append(fragment);
        }
    }
    for (const QTextFragment& fragment : std::as_const(badLinks)) {
        QTextCursor cursor(&document);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(false);
        format.setAnchorHref(QString());
        format.setFontUnderline(false);
        cursor.mergeCharFormat(format);
    }
    for (auto it = images.crbegin(); it != images.crend(); ++it) {
        QTextCursor cursor(&document);
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

bool namesOutsideResource(const QString& html)
{
    for (const char* marker : {"<img", "url(", "background=", "<script", "src="}) {
        if (html.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString plainTextHtml(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return QStringLiteral("<p>%1</p>").arg(escaped);
}

} // namespace

QString ReleaseNotes::sanitize(const QString& html)
{
    if (html.trimmed().isEmpty())
        return {};
    QTextDocument document;
    document.setHtml(html);
    stripImagesAndUnsafeLinks(document);
    const QString cleaned = document.toHtml();
    if (namesOutsideResource(cleaned))
        return plainTextHtml(document.toPlainText());
    return cleaned;
}
