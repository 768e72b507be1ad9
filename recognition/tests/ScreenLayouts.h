#pragma once

// Screen-like pictures drawn with QPainter in the fonts the system ships, with the lines they
// show in the order a person reads them: a key/value table, a settings form, two columns of
// prose, a sidebar beside a message; and panels whose frame or border runs along the crop's
// edge (a menu, a dialog with its button row, a card). The fixture of the text-recognition
// tests and benchmark; a QGuiApplication must exist.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace ScreenLayouts {

struct Layout
{
    QString name;
    QImage image;
    QStringList lines; // in reading order
};

inline QFont font(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

inline QImage canvas(const QSize& size, const QColor& background)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

// `text` broken into lines no wider than `width` in `font`.
inline QStringList wrapped(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// Draws `lines` from (x, baseline of the first) down, `pitch` apart.
inline void drawLines(QPainter& painter, const QStringList& lines, int x, int firstBaseline, int pitch)
{
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(x, firstBaseline + i * pitch, lines.at(i));
}

// Five rows of a contact card's keys and values, the values `valueOffset` pixels right of the keys.
inline Layout keyValueTable(int valueOffset)
{
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Name"), QStringLiteral("Alice Smith")},
        {QStringLiteral("Email"), QStringLiteral("alice@example.com")},
        {QStringLiteral("Phone"), QStringLiteral("555 0100")},
        {QStringLiteral("City"), QStringLiteral("Springfield")},
        {QStringLiteral("Country"), QStringLiteral("Canada")},
    };
    Layout layout{
        QStringLiteral("key/value table, values %1 px right").arg(valueOffset), canvas(QSize(702, 252), Qt::white), {}};
    QPainter painter(&layout.image);
    painter.setFont(font(16));
    painter.setPen(QColor(0x20, 0x21, 0x24));
    for (int i = 0; i < rows.size(); ++i) {
        const int baseline = 48 + i * 40;
        painter.drawText(40, baseline, rows.at(i).first);
        painter.drawText(40 + valueOffset, baseline, rows.at(i).second);
        layout.lines.append(rows.at(i).first + QLatin1Char(' ') + rows.at(i).second);
    }
    return layout;
}

// A settings page: grey labels in a column, each with its control's text beside it.
inline Layout settingsForm()
{
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Autostart"), QStringLiteral("Start at login")},
        {QStringLiteral("Delete captures"), QStringLiteral("Ask every time")},
        {QStringLiteral("Undo stack limit"), QStringLiteral("100 steps")},
        {QStringLiteral("Performance"), QStringLiteral("Enable performance mode")},
        {QStringLiteral("Capture window"), QStringLiteral("Include in captures")},
        {QStringLiteral("Theme"), QStringLiteral("Follow the system")},
        {QStringLiteral("Accent color"), QStringLiteral("Ocean blue")},
        {QStringLiteral("Reticle style"), QStringLiteral("Crosshair")},
    };
    Layout layout{QStringLiteral("settings form"), canvas(QSize(640, 340), QColor(0xfa, 0xfa, 0xfa)), {}};
    QPainter painter(&layout.image);
    painter.setFont(font(14));
    for (int i = 0; i < rows.size(); ++i) {
        const int baseline = 36 + i * 38;
        painter.setPen(QColor(0x5f, 0x63, 0x68));
        painter.drawText(32, baseline, rows.at(i).first);
        painter.setPen(QColor(0x20, 0x21, 0x24));
        painter.drawText(240, baseline, rows.at(i).second);
        layout.lines.append(rows.at(i).first + QLatin1Char(' ') + rows.at(i).second);
    }
    return layout;
}

// Two columns of a page of prose, with the same type and leading.
inline Layout twoColumnProse()
{
    const QString left =
        QStringLiteral("The harbour opens at six in the morning and the first boats leave soon after the bell. "
                       "Visitors who arrive early can watch the nets come in and buy fish from the crews.");
    const QString right =
        QStringLiteral("In winter the ferry runs twice a day when the weather allows it, and the kiosk on the "
                       "pier stays open until the last crossing. Tickets are sold beside the gate.");
    const QFont type = font(15);
    const int width = 300;
    Layout layout{QStringLiteral("two columns of prose"), canvas(QSize(700, 230), Qt::white), {}};
    QPainter painter(&layout.image);
    painter.setFont(type);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    const QStringList first = wrapped(left, type, width), second = wrapped(right, type, width);
    drawLines(painter, first, 30, 40, 24);
    drawLines(painter, second, 30 + width + 36, 40, 24);
    layout.lines = first + second;
    return layout;
}

// A mail window: the folders in a grey sidebar, the open message beside them.
inline Layout sidebarBesideMessage()
{
    const QStringList folders = {QStringLiteral("Inbox"), QStringLiteral("Starred"), QStringLiteral("Snoozed"),
                                 QStringLiteral("Sent"),  QStringLiteral("Drafts"),  QStringLiteral("Archive")};
    const QFont type = font(15);
    const QStringList message =
        QStringList{QStringLiteral("Hello Ann,")}
        + wrapped(QStringLiteral("Thank you for the photographs of the garden. The roses by the "
                                 "wall look better than ever and the new bench suits the corner "
                                 "well. Shall we meet on Thursday to plan the spring planting?"),
                  type, 420);
    Layout layout{QStringLiteral("sidebar beside a message"), canvas(QSize(700, 260), Qt::white), {}};
    QPainter painter(&layout.image);
    painter.fillRect(QRect(0, 0, 180, 260), QColor(0xf1, 0xf3, 0xf4));
    painter.setFont(type);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    drawLines(painter, folders, 28, 42, 36);
    drawLines(painter, message, 220, 42, 25);
    layout.lines = folders + message;
    return layout;
}

inline QList<Layout> readingOrderLayouts()
{
    return {keyValueTable(160), keyValueTable(300), settingsForm(), twoColumnProse(), sidebarBesideMessage()};
}

// A context menu as it is captured: a white panel in a one-pixel grey frame, its commands on the
// left and their shortcuts, in grey, on the right.
inline Layout framedMenu()
{
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Undo"), QStringLiteral("Ctrl+Z")},       {QStringLiteral("Redo"), QStringLiteral("Ctrl+Y")},
        {QStringLiteral("Select all"), QStringLiteral("Ctrl+A")}, {QStringLiteral("Find"), QStringLiteral("Ctrl+F")},
        {QStringLiteral("Replace"), QStringLiteral("Ctrl+H")},
    };
    Layout layout{QStringLiteral("menu in a one-pixel frame"), canvas(QSize(240, 152), Qt::white), {}};
    QPainter painter(&layout.image);
    painter.setPen(QColor(0xa0, 0xa0, 0xa0));
    painter.drawRect(QRect(0, 0, 239, 151));
    painter.setFont(font(13));
    const QFontMetrics metrics(painter.font());
    for (int i = 0; i < rows.size(); ++i) {
        const int baseline = 26 + i * 28;
        painter.setPen(QColor(0x20, 0x21, 0x24));
        painter.drawText(16, baseline, rows.at(i).first);
        painter.setPen(QColor(0x70, 0x70, 0x70));
        painter.drawText(224 - metrics.horizontalAdvance(rows.at(i).second), baseline, rows.at(i).second);
        layout.lines.append(rows.at(i).first + QLatin1Char(' ') + rows.at(i).second);
    }
    return layout;
}

// A dialog in a one-pixel border: its question, its message and a row of buttons, the last one
// the default, filled with the accent colour. `footer` sets the button row on a grey band along
// the dialog's bottom edge; `surround` is how much of a dark desktop the crop holds around it.
inline Layout dialogWithButtons(bool footer = false, int surround = 0)
{
    Layout layout{QStringLiteral("dialog with a button row%1%2")
                      .arg(footer ? QStringLiteral(" on a footer") : QString(),
                           surround ? QStringLiteral(", desktop around it") : QString()),
                  canvas(QSize(420 + 2 * surround, 180 + 2 * surround), QColor(0x30, 0x33, 0x38)),
                  {}};
    QPainter painter(&layout.image);
    painter.translate(surround, surround);
    painter.fillRect(QRect(0, 0, 420, 180), Qt::white);
    if (footer)
        painter.fillRect(QRect(0, 112, 420, 68), QColor(0xf1, 0xf3, 0xf4));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xc8, 0xc8, 0xc8));
    painter.drawRect(QRectF(0.5, 0.5, 419, 179));
    painter.setPen(QColor(0x20, 0x21, 0x24));
    painter.setFont(font(17, true));
    painter.drawText(24, 40, QStringLiteral("Save changes to the report?"));
    painter.setFont(font(14));
    painter.drawText(24, 72, QStringLiteral("Your changes will be lost if you close"));
    painter.drawText(24, 94, QStringLiteral("the window without saving them."));
    const QFont label = font(14);
    painter.setFont(label);
    const QFontMetrics metrics(label);
    int x = 396;
    const QStringList buttons = {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")};
    QList<QRect> placed;
    for (const QString& text : buttons) {
        const int width = metrics.horizontalAdvance(text) + 32;
        x -= width;
        placed.prepend(QRect(x, 128, width, 34));
        x -= 10;
    }
    for (int i = 0; i < placed.size(); ++i) {
        const bool primary = i == placed.size() - 1;
        const QRectF box = QRectF(placed.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(primary ? Qt::NoPen : QPen(QColor(0xba, 0xba, 0xba)));
        painter.setBrush(primary ? QColor(0x1a, 0x73, 0xe8) : QColor(Qt::white));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(primary ? QColor(Qt::white) : QColor(0x1a, 0x73, 0xe8));
        painter.drawText(placed.at(i), Qt::AlignCenter, buttons.at(buttons.size() - 1 - i));
    }
    layout.lines = {QStringLiteral("Save changes to the report?"),
                    QStringLiteral("Your changes will be lost if you close"),
                    QStringLiteral("the window without saving them."), QStringLiteral("Cancel Discard Save")};
    return layout;
}

// A card on a grey page: a rounded white panel in a one-pixel border, cut out along its border.
inline Layout borderedCard()
{
    Layout layout{QStringLiteral("card in a rounded border"), canvas(QSize(360, 130), QColor(0xee, 0xee, 0xee)), {}};
    QPainter painter(&layout.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xda, 0xdc, 0xe0));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 359, 129), 10, 10);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    painter.setFont(font(16, true));
    painter.drawText(20, 36, QStringLiteral("Weekly summary"));
    painter.setFont(font(14));
    painter.drawText(20, 68, QStringLiteral("Twelve captures were saved this week"));
    painter.drawText(20, 92, QStringLiteral("and three were shared with the team."));
    layout.lines = {QStringLiteral("Weekly summary"), QStringLiteral("Twelve captures were saved this week"),
                    QStringLiteral("and three were shared with the team.")};
    return layout;
}

inline QList<Layout> framedLayouts()
{
    return {framedMenu(), dialogWithButtons(), dialogWithButtons(true), dialogWithButtons(false, 14), borderedCard()};
}

inline QStringList words(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// The share of the expected words, read line after line, that `text` holds in the same order:
// the longest common subsequence of the two word lists over the expected count. Text read
// column by column where rows were meant keeps only part of its words in order.
inline double wordsInOrder(const QStringList& expectedLines, const QString& text)
{
    const QStringList expected = words(expectedLines.join(QLatin1Char(' ')));
    const QStringList found = words(text);
    std::vector<int> previous(size_t(found.size()) + 1, 0), current(previous.size(), 0);
    for (const QString& word : expected) {
        for (qsizetype j = 1; j <= found.size(); ++j)
            current[size_t(j)] = word == found.at(j - 1) ? previous[size_t(j - 1)] + 1
                                                         : std::max(previous[size_t(j)], current[size_t(j - 1)]);
        std::swap(previous, current);
    }
    return expected.isEmpty() ? 0.0 : double(previous.back()) / double(expected.size());
}

} // namespace ScreenLayouts
