#pragma once

// Lines of text rendered by ImageMagick, in the fonts the system ships: the fixture of the text
// recognition tests and benchmark.

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace TextImages {

inline const QStringList& fonts()
{
    static const QStringList list = {
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"),
    };
    return list;
}

inline const QStringList& sentences()
{
    static const QStringList list = {
        QStringLiteral("The quick brown fox jumps over the lazy dog"),
        QStringLiteral("Invoice 2041 is due on Friday morning"),
        QStringLiteral("Open the settings window to change hotkeys"),
    };
    return list;
}

// Renders `lines` into `path` with a small margin, as a window shows them; false when the
// tool failed.
inline bool render(const QString& path, const QStringList& lines, const QString& font, int pointSize, bool lightOnDark)
{
    QProcess process;
    process.start(QStringLiteral("convert"),
                  {QStringLiteral("-density"), QStringLiteral("72"),
                   QStringLiteral("-background"), lightOnDark ? QStringLiteral("#1e1f22") : QStringLiteral("#fafafa"),
                   QStringLiteral("-fill"), lightOnDark ? QStringLiteral("#dcdcdc") : QStringLiteral("#202020"),
                   QStringLiteral("-font"), font, QStringLiteral("-pointsize"), QString::number(pointSize),
                   QStringLiteral("-bordercolor"), lightOnDark ? QStringLiteral("#1e1f22") : QStringLiteral("#fafafa"),
                   QStringLiteral("label:") + lines.join(QLatin1Char('\n')),
                   QStringLiteral("-border"), QStringLiteral("6"), path});
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// The share of `expected`'s words that appear, exactly, in `text`.
inline double wordShare(const QStringList& expected, const QString& text)
{
    QStringList found = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    int total = 0, hits = 0;
    for (const QString& line : expected) {
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            ++total;
            const qsizetype at = found.indexOf(word);
            if (at >= 0) {
                ++hits;
                found.removeAt(at);
            }
        }
    }
    return total ? double(hits) / total : 0.0;
}

} // namespace TextImages
