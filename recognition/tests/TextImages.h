#pragma once

// Lines of text rendered by ImageMagick, in the fonts the system ships: the fixture of the text
// recognition tests and benchmark.

#include <QImage>
#include <QList>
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
                  {QStringLiteral("-density"), QStringLiteral("72"), QStringLiteral("-background"),
                   lightOnDark ? QStringLiteral("#1e1f22") : QStringLiteral("#fafafa"), QStringLiteral("-fill"),
                   lightOnDark ? QStringLiteral("#dcdcdc") : QStringLiteral("#202020"), QStringLiteral("-font"), font,
                   QStringLiteral("-pointsize"), QString::number(pointSize), QStringLiteral("-bordercolor"),
                   lightOnDark ? QStringLiteral("#1e1f22") : QStringLiteral("#fafafa"),
                   QStringLiteral("label:") + lines.join(QLatin1Char('\n')), QStringLiteral("-border"),
                   QStringLiteral("6"), path});
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// Text as applications show it on backgrounds that are not near white: banners, gradients,
// disabled labels, dark editor themes and status bars.
struct Scene
{
    const char* name;
    const char* from; // the background's colour at its left edge
    const char* to;   // ... and at its right edge (the same for a plain background)
    const char* ink;
    int fontIndex; // into fonts()
    int pointSize;
    bool oneLine; // only the first sentence, as a status bar or a label holds
};

inline const QList<Scene>& scenes()
{
    static const QList<Scene> list = {
        {"white on a blue banner", "#1f6feb", "#1f6feb", "#ffffff", 0, 14, false},
        {"blue-to-purple gradient", "#3b5bdb", "#8e44ad", "#ffffff", 2, 14, false},
        {"grey disabled label", "#d4d4d4", "#d4d4d4", "#8a8a8a", 0, 11, false},
        {"dark code editor theme", "#282c34", "#282c34", "#abb2bf", 3, 11, false},
        {"9 px dark status bar", "#2b2d30", "#2b2d30", "#dfe1e5", 0, 9, true},
        {"green success banner", "#198754", "#198754", "#ffffff", 2, 12, false},
        {"red error banner", "#c62828", "#c62828", "#ffffff", 0, 12, false},
        {"yellow warning banner", "#fff3cd", "#fff3cd", "#664d03", 1, 14, false},
        {"grey toolbar", "#e9ecef", "#e9ecef", "#212529", 2, 11, false},
        {"dark vertical panel gradient", "#232526", "#414345", "#e8e8e8", 0, 12, false},
        {"teal-to-green gradient", "#00796b", "#43a047", "#ffffff", 0, 20, false},
        {"mid grey on darker grey", "#6b6b6b", "#6b6b6b", "#f2f2f2", 2, 11, false},
    };
    return list;
}

inline QStringList sceneLines(const Scene& scene)
{
    return scene.oneLine ? sentences().mid(0, 1) : sentences();
}

// Renders a scene into `path`: the text drawn over its background, which runs from `from` at
// the left to `to` at the right; false when the tool failed.
inline bool renderScene(const QString& path, const Scene& scene)
{
    QProcess process;
    process.start(
        QStringLiteral("convert"),
        {QStringLiteral("-density"),
         QStringLiteral("72"),
         QStringLiteral("-background"),
         QStringLiteral("none"),
         QStringLiteral("-fill"),
         QString::fromLatin1(scene.ink),
         QStringLiteral("-font"),
         fonts().at(scene.fontIndex),
         QStringLiteral("-pointsize"),
         QString::number(scene.pointSize),
         QStringLiteral("label:") + sceneLines(scene).join(QLatin1Char('\n')),
         QStringLiteral("-bordercolor"),
         QStringLiteral("none"),
         QStringLiteral("-border"),
         QStringLiteral("6"),
         QStringLiteral("("),
         QStringLiteral("+clone"),
         QStringLiteral("-alpha"),
         QStringLiteral("off"),
         QStringLiteral("-sparse-color"),
         QStringLiteral("Barycentric"),
         QStringLiteral("0,0 %1 %[fx:w-1],0 %2").arg(QString::fromLatin1(scene.from), QString::fromLatin1(scene.to)),
         QStringLiteral(")"),
         QStringLiteral("+swap"),
         QStringLiteral("-composite"),
         QStringLiteral("-alpha"),
         QStringLiteral("off"),
         path});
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
