#pragma once

// Screen-like pictures drawn with QPainter in the fonts the system ships, with the lines they
// show in the order a person reads them: a key/value table, a settings form, two columns of
// prose, a sidebar beside a message, a list of shortcuts, a glossary, a web form, settings in
// sections, aligned monospace lines, a table of quantities, bold headings above buttons; and panels whose frame or
// border runs along the crop's edge (a menu, a dialog with its button row, a card). The fixture
// of the text-recognition tests and benchmark; a QGuiApplication must exist.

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
    // The share of its words in order that a reading must have: the recogniser misreads a few
    // words of some pictures.
    double share = 0.95;
};

inline QFont font(int pixelSize, bool bold = false, const QString& family = QStringLiteral("DejaVu Sans"))
{
    QFont font(family);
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

// Rows of two cells drawn with `type`, `pitch` apart from the first baseline, the second cell at
// `valueX`; the layout's lines are the rows, their cells joined by a space.
inline Layout twoColumnRows(const QString& name, const QSize& size, const QList<QPair<QString, QString>>& rows,
                            const QFont& type, int keyX, int valueX, int firstBaseline, int pitch)
{
    Layout layout{name, canvas(size, Qt::white), {}};
    QPainter painter(&layout.image);
    painter.setFont(type);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    for (int i = 0; i < rows.size(); ++i) {
        painter.drawText(keyX, firstBaseline + i * pitch, rows.at(i).first);
        painter.drawText(valueX, firstBaseline + i * pitch, rows.at(i).second);
        layout.lines.append(rows.at(i).first + QLatin1Char(' ') + rows.at(i).second);
    }
    return layout;
}

// A list of keyboard shortcuts, each key beside a sentence that says what it does.
inline Layout shortcutList()
{
    Layout layout = twoColumnRows(QStringLiteral("shortcut list"), QSize(700, 330),
                                  {{QStringLiteral("Ctrl+C"), QStringLiteral("Copy the selection to the clipboard")},
                                   {QStringLiteral("Ctrl+X"), QStringLiteral("Cut the selection to the clipboard")},
                                   {QStringLiteral("Ctrl+V"), QStringLiteral("Paste what the clipboard holds")},
                                   {QStringLiteral("Ctrl+Z"), QStringLiteral("Undo the last change you made")},
                                   {QStringLiteral("Ctrl+S"), QStringLiteral("Save the document to its file")}},
                                  font(22), 30, 220, 50, 60);
    // "Ctrl" in 22 px type is read "Ctri" or "Ctril" in two of the keys.
    layout.share = 0.9;
    return layout;
}

// A glossary: each term beside the short sentence that explains it.
inline Layout glossary()
{
    return twoColumnRows(QStringLiteral("glossary"), QSize(620, 200),
                         {{QStringLiteral("Region"), QStringLiteral("Drag over the part of the screen you want")},
                          {QStringLiteral("Window"), QStringLiteral("Click the window you want to capture")},
                          {QStringLiteral("Screen"), QStringLiteral("Capture the whole of one display")},
                          {QStringLiteral("Scrolling"), QStringLiteral("Capture a page taller than the screen")},
                          {QStringLiteral("Timer"), QStringLiteral("Wait a few seconds before the capture")}},
                         font(15), 24, 170, 36, 32);
}

// A web form: each label beside its value in an input box.
inline Layout webForm()
{
    Layout layout = twoColumnRows(QStringLiteral("web form"), QSize(560, 300),
                                  {{QStringLiteral("First name"), QStringLiteral("Alice")},
                                   {QStringLiteral("Last name"), QStringLiteral("Smith")},
                                   {QStringLiteral("Email address"), QStringLiteral("alice@example.com")},
                                   {QStringLiteral("Phone number"), QStringLiteral("555 0100")},
                                   {QStringLiteral("Company"), QStringLiteral("Springfield Tools")},
                                   {QStringLiteral("Country"), QStringLiteral("Canada")}},
                                  font(15), 24, 232, 36, 46);
    QPainter painter(&layout.image);
    painter.setPen(QColor(0xc4, 0xc7, 0xc5));
    for (int i = 0; i < 6; ++i)
        painter.drawRect(QRect(222, 12 + i * 46, 300, 34));
    return layout;
}

// A settings page in sections of one and two rows, a divider between the sections.
inline Layout sectionedSettings()
{
    const QList<QList<QPair<QString, QString>>> sections = {
        {{QStringLiteral("Autostart"), QStringLiteral("Start at login")}},
        {{QStringLiteral("Theme"), QStringLiteral("Follow the system")},
         {QStringLiteral("Accent color"), QStringLiteral("Ocean blue")}},
        {{QStringLiteral("Capture window"), QStringLiteral("Include in captures")}},
        {{QStringLiteral("Undo stack limit"), QStringLiteral("100 steps")},
         {QStringLiteral("Delete captures"), QStringLiteral("Ask every time")}},
        {{QStringLiteral("Reset"), QStringLiteral("Restore the defaults")}},
    };
    Layout layout{QStringLiteral("settings in sections of one and two rows"), canvas(QSize(600, 400), Qt::white), {}};
    QPainter painter(&layout.image);
    painter.setFont(font(14));
    int y = 20;
    for (const auto& section : sections) {
        for (const auto& row : section) {
            y += 34;
            painter.setPen(QColor(0x5f, 0x63, 0x68));
            painter.drawText(32, y - 12, row.first);
            painter.setPen(QColor(0x20, 0x21, 0x24));
            painter.drawText(260, y - 12, row.second);
            layout.lines.append(row.first + QLatin1Char(' ') + row.second);
        }
        painter.fillRect(QRect(24, y, 552, 1), QColor(0xe0, 0xe0, 0xe0));
        y += 8;
    }
    return layout;
}

// The numbered lines of a listing in a monospace font, whose words stand in columns.
inline QStringList listingLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("Line %1 the quick brown fox jumps over the lazy dog %2")
                         .arg(i, 4, 10, QLatin1Char('0'))
                         .arg(7 * i));
    return lines;
}

// A listing in a monospace font whose words stand in columns, as a log or a terminal shows it.
inline Layout alignedMonospace()
{
    Layout layout{QStringLiteral("aligned monospace lines"), canvas(QSize(620, 220), Qt::white),
                  listingLines(9).mid(1)};
    QPainter painter(&layout.image);
    painter.setFont(font(15, false, QStringLiteral("DejaVu Sans Mono")));
    painter.setPen(QColor(0x20, 0x21, 0x24));
    drawLines(painter, layout.lines, 20, 36, 24);
    return layout;
}

// An order's lines: what, how many (one digit) and the price; `items` lines below the header.
inline Layout quantityTable(int items = 4)
{
    const QList<QStringList> goods = {
        {QStringLiteral("Notebook"), QStringLiteral("1"), QStringLiteral("4.50")},
        {QStringLiteral("Pencils"), QStringLiteral("3"), QStringLiteral("1.20")},
        {QStringLiteral("Stapler"), QStringLiteral("2"), QStringLiteral("8.90")},
        {QStringLiteral("Envelopes"), QStringLiteral("5"), QStringLiteral("2.75")},
    };
    QList<QStringList> rows = {{QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Price")}};
    for (int i = 0; i < items; ++i) {
        QStringList row = goods.at(i % goods.size());
        if (i >= goods.size())
            row[1] = QString::number((7 * i) % 9 + 1);
        rows.append(row);
    }
    const int pitch = items > goods.size() ? 30 : 36;
    Layout layout{items == int(goods.size()) ? QStringLiteral("table with one-digit quantities")
                                             : QStringLiteral("table with %1 one-digit quantities").arg(items),
                  canvas(QSize(460, 30 + pitch * int(rows.size())), Qt::white),
                  {}};
    QPainter painter(&layout.image);
    painter.setFont(font(16));
    painter.setPen(QColor(0x20, 0x21, 0x24));
    for (int i = 0; i < rows.size(); ++i) {
        const int baseline = 40 + i * pitch;
        painter.drawText(30, baseline, rows.at(i).at(0));
        painter.drawText(230, baseline, rows.at(i).at(1));
        painter.drawText(340, baseline, rows.at(i).at(2));
        layout.lines.append(rows.at(i).join(QLatin1Char(' ')));
    }
    return layout;
}

// `layout` shown as a window on the desktop, as a selection that takes in some of the desktop
// around it captures it: a plain title bar above it and the dark desktop on every side.
inline Layout onDesktop(const Layout& layout)
{
    const int desktop = 14, titleBar = 26;
    Layout shown = layout;
    shown.name = layout.name + QStringLiteral(" with the desktop around it");
    shown.image = canvas(layout.image.size() + QSize(2 * desktop, 2 * desktop + titleBar), QColor(0x20, 0x21, 0x24));
    QPainter painter(&shown.image);
    painter.fillRect(QRect(desktop, desktop, layout.image.width(), titleBar), QColor(0xd0, 0xd4, 0xda));
    painter.drawImage(desktop, desktop + titleBar, layout.image);
    return shown;
}

inline QList<Layout> readingOrderLayouts()
{
    return {keyValueTable(160), keyValueTable(300), settingsForm(),      twoColumnProse(), sidebarBesideMessage(),
            shortcutList(),     glossary(),         sectionedSettings(), webForm(),        alignedMonospace(),
            quantityTable()};
}

// A page's heading of `pixelSize` pixels over a line of text and a row of two buttons, the
// second the default, filled with the accent colour, all at `scale` as a screen of that device
// pixel ratio shows them.
inline Layout headingAboveButtons(const QString& heading, const QString& family, int pixelSize, bool bold, int scale)
{
    const QFont headingFont = font(pixelSize * scale, bold, family);
    const QFontMetrics headingMetrics(headingFont);
    const int width = std::max(headingMetrics.horizontalAdvance(heading) + 48 * scale, 360 * scale);
    const int headingHeight = headingMetrics.height();
    Layout layout{QStringLiteral("%1 px %2%3 heading at %4x")
                      .arg(pixelSize)
                      .arg(bold ? QStringLiteral("bold ") : QString(), family)
                      .arg(scale),
                  canvas(QSize(width, headingHeight + 128 * scale), Qt::white),
                  {}};
    QPainter painter(&layout.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    painter.setFont(headingFont);
    painter.drawText(24 * scale, 12 * scale + headingMetrics.ascent(), heading);
    const int below = 12 * scale + headingHeight;
    const QFont body = font(14 * scale);
    painter.setFont(body);
    painter.drawText(24 * scale, below + 26 * scale, QStringLiteral("Bring a blanket and something to share."));
    const QStringList buttons = {QStringLiteral("Later"), QStringLiteral("Join")};
    const QFontMetrics metrics(body);
    int x = 24 * scale;
    for (int i = 0; i < buttons.size(); ++i) {
        const bool primary = i == buttons.size() - 1;
        const QRect box(x, below + 50 * scale, metrics.horizontalAdvance(buttons.at(i)) + 32 * scale, 34 * scale);
        painter.setPen(primary ? Qt::NoPen : QPen(QColor(0xba, 0xba, 0xba), scale));
        painter.setBrush(primary ? QColor(0x1a, 0x73, 0xe8) : QColor(Qt::white));
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6 * scale, 6 * scale);
        painter.setPen(primary ? QColor(Qt::white) : QColor(0x1a, 0x73, 0xe8));
        painter.drawText(box, Qt::AlignCenter, buttons.at(i));
        x = box.right() + 1 + 10 * scale;
    }
    layout.lines = {heading, QStringLiteral("Bring a blanket and something to share."), buttons.join(QLatin1Char(' '))};
    return layout;
}

// A page's bold heading of `pixelSize` pixels on white over a line of text.
inline Layout headingOnWhite(const QString& heading, const QString& family, int pixelSize)
{
    const QFont headingFont = font(pixelSize, true, family);
    const QFontMetrics headingMetrics(headingFont);
    const QString body = QStringLiteral("Invite your team and share what you plan");
    Layout layout{
        QStringLiteral("%1 px bold %2 heading on white").arg(pixelSize).arg(family),
        canvas(QSize(headingMetrics.horizontalAdvance(heading) + 48, headingMetrics.height() + 84), Qt::white),
        {heading, body}};
    QPainter painter(&layout.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    painter.setFont(headingFont);
    painter.drawText(24, 12 + headingMetrics.ascent(), heading);
    painter.setFont(font(14));
    painter.drawText(24, 12 + headingMetrics.height() + 48, body);
    return layout;
}

inline QList<Layout> headingLayouts()
{
    const QString serif = QStringLiteral("C059"), sans = QStringLiteral("DejaVu Sans");
    QList<Layout> layouts;
    for (int scale : {1, 2}) {
        layouts.append(headingAboveButtons(QStringLiteral("Annual Volunteer Picnic"), serif, 36, true, scale));
        layouts.append(headingAboveButtons(QStringLiteral("Getting started today"), sans, 36, true, scale));
        layouts.append(headingAboveButtons(QStringLiteral("Getting started"), sans, 24, true, scale));
        layouts.append(headingAboveButtons(QStringLiteral("Getting started"), sans, 36, false, scale));
    }
    // Large bold sans-serif headings on white, whose stems are as thick as a thin control's fill.
    for (const QString& family : {sans, QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")})
        for (int pixelSize : {50, 56, 60})
            layouts.append(headingOnWhite(QStringLiteral("Start the report after the party"), family, pixelSize));
    return layouts;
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

// `picture` as a selection takes it: the part `selection` covers, edge to edge, no margin added.
inline Layout selected(const QString& name, const QImage& picture, const QRect& selection, const QStringList& lines)
{
    return Layout{name, picture.copy(selection), lines};
}

// A band along a window's edge that a selection begins or ends inside: its text and the window's
// own text, in the order a person reads them.
enum class Band { DarkTitleBar, DarkHeader, DarkSidebar, BlueStatusBar, LightMenuBar, TableHeader };

inline Layout bandAtEdge(Band band)
{
    const QStringList prose = {QStringLiteral("Remember to water the plants on the balcony"),
                               QStringLiteral("and call the plumber about the kitchen tap"),
                               QStringLiteral("before the guests arrive on Saturday")};
    const QColor ink(0x20, 0x21, 0x24);
    QImage window = canvas(QSize(560, 240), Qt::white);
    QPainter painter(&window);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QString name;
    QStringList lines;
    QRect selection;
    // A band across the top `height` pixels, its `title` in `pen` at `titleX` (centred when -1).
    const auto topBand = [&](int height, const QColor& fill, const QString& title, const QFont& type, const QColor& pen,
                             int titleX) {
        painter.fillRect(QRect(0, 0, window.width(), height), fill);
        painter.setFont(type);
        painter.setPen(pen);
        if (titleX < 0)
            painter.drawText(QRect(0, 0, window.width(), height), Qt::AlignCenter, title);
        else
            painter.drawText(QRect(titleX, 0, window.width(), height), Qt::AlignLeft | Qt::AlignVCenter, title);
    };
    // The prose below a band that reads as `title`, its first baseline at `baseline`, selected from
    // `top` down.
    const auto proseBelow = [&](const QString& title, int baseline, int top) {
        painter.setFont(font(15));
        painter.setPen(ink);
        drawLines(painter, prose, 24, baseline, 26);
        lines = QStringList{title} + prose;
        selection = QRect(0, top, window.width(), 160 - top);
    };
    switch (band) {
    case Band::DarkTitleBar:
        name = QStringLiteral("dark title bar along the selection's top edge");
        topBand(34, QColor(0x2b, 0x2d, 0x31), QStringLiteral("Untitled Notes - Editor"), font(13),
                QColor(0xe8, 0xea, 0xed), -1);
        proseBelow(QStringLiteral("Untitled Notes - Editor"), 74, 6);
        break;
    case Band::DarkHeader:
        name = QStringLiteral("dark header along the selection's top edge");
        topBand(52, QColor(0x1f, 0x29, 0x37), QStringLiteral("Project Settings"), font(18, true), QColor(Qt::white),
                24);
        painter.setFont(font(14));
        for (int i = 0; i < 3; ++i) {
            const QStringList row = i == 0   ? QStringList{QStringLiteral("Name"), QStringLiteral("Garden planner")}
                                    : i == 1 ? QStringList{QStringLiteral("Owner"), QStringLiteral("Alice Smith")}
                                             : QStringList{QStringLiteral("Visibility"), QStringLiteral("Private")};
            painter.setPen(QColor(0x5f, 0x63, 0x68));
            painter.drawText(24, 92 + i * 36, row.at(0));
            painter.setPen(ink);
            painter.drawText(200, 92 + i * 36, row.at(1));
            lines.append(row.join(QLatin1Char(' ')));
        }
        lines.prepend(QStringLiteral("Project Settings"));
        selection = QRect(0, 5, 560, 190);
        break;
    case Band::DarkSidebar: {
        name = QStringLiteral("dark sidebar along the selection's left edge");
        const QStringList items = {QStringLiteral("Explorer"), QStringLiteral("Search"),
                                   QStringLiteral("Source Control"), QStringLiteral("Extensions"),
                                   QStringLiteral("Settings")};
        painter.fillRect(QRect(0, 0, 170, window.height()), QColor(0x25, 0x25, 0x26));
        painter.setFont(font(14));
        painter.setPen(QColor(0xcc, 0xcc, 0xcc));
        drawLines(painter, items, 22, 40, 40);
        const QFont type = font(15);
        const QStringList message =
            wrapped(QStringLiteral("The build finished without errors. Three warnings remain in the "
                                   "parser and one test was skipped because its data folder is missing."),
                    type, 340);
        painter.setFont(type);
        painter.setPen(ink);
        drawLines(painter, message, 196, 40, 25);
        lines = items + message;
        selection = QRect(7, 0, 553, 220);
        break;
    }
    case Band::BlueStatusBar: {
        name = QStringLiteral("blue status bar along the selection's bottom edge");
        painter.setFont(font(15, false, QStringLiteral("DejaVu Sans Mono")));
        painter.setPen(ink);
        const QStringList code = {QStringLiteral("def total(prices):"), QStringLiteral("    return sum(prices)"),
                                  QStringLiteral("print(total([4, 5, 6]))")};
        drawLines(painter, code, 24, 36, 26);
        painter.fillRect(QRect(0, 150, window.width(), 26), QColor(0x00, 0x7a, 0xcc));
        painter.setFont(font(12));
        painter.setPen(QColor(Qt::white));
        painter.drawText(QRect(16, 150, window.width(), 26), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Ln 12, Col 4    Spaces: 4    UTF-8    Python"));
        lines = code + QStringList{QStringLiteral("Ln 12, Col 4 Spaces: 4 UTF-8 Python")};
        selection = QRect(0, 0, 560, 171);
        break;
    }
    case Band::LightMenuBar:
        name = QStringLiteral("light grey menu bar along the selection's top edge");
        topBand(28, QColor(0xf0, 0xf0, 0xf0), QStringLiteral("File    Edit    View    Help"), font(13), ink, 12);
        proseBelow(QStringLiteral("File Edit View Help"), 66, 4);
        break;
    case Band::TableHeader: {
        name = QStringLiteral("table header along the selection's top edge");
        const QList<QStringList> rows = {
            {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified")},
            {QStringLiteral("report.pdf"), QStringLiteral("120 KB"), QStringLiteral("Yesterday")},
            {QStringLiteral("notes.txt"), QStringLiteral("16 KB"), QStringLiteral("Monday")},
            {QStringLiteral("photo.jpg"), QStringLiteral("2.1 MB"), QStringLiteral("March 3")},
        };
        painter.fillRect(QRect(0, 0, window.width(), 32), QColor(0xe8, 0xea, 0xed));
        painter.setFont(font(14));
        painter.setPen(ink);
        for (int i = 0; i < rows.size(); ++i) {
            const int baseline = 21 + i * 36;
            painter.drawText(20, baseline, rows.at(i).at(0));
            painter.drawText(240, baseline, rows.at(i).at(1));
            painter.drawText(380, baseline, rows.at(i).at(2));
            lines.append(rows.at(i).join(QLatin1Char(' ')));
        }
        selection = QRect(0, 4, 560, 150);
        break;
    }
    }
    painter.end();
    Layout layout = selected(name, window, selection, lines);
    // The recogniser reads the status bar's "Col 4" and "Spaces: 4" without their spaces.
    if (band == Band::BlueStatusBar)
        layout.share = 0.7;
    return layout;
}

inline QList<Layout> bandLayouts()
{
    QList<Layout> layouts;
    for (Band band : {Band::DarkTitleBar, Band::DarkHeader, Band::DarkSidebar, Band::BlueStatusBar, Band::LightMenuBar,
                      Band::TableHeader})
        layouts.append(bandAtEdge(band));
    return layouts;
}

// A listing in `pixelSize` px of a monospace `family` whose words stand in columns, selected
// tight to its eight lines and down into the top `clipped` pixels of the ninth.
inline Layout listingClippingTheNextLine(int clipped, int pixelSize,
                                         const QString& family = QStringLiteral("DejaVu Sans Mono"))
{
    const QFont type = font(pixelSize, false, family);
    const QFontMetrics metrics(type);
    const int pitch = pixelSize * 8 / 5;
    QStringList lines = listingLines(10).mid(1);
    QImage window = canvas(QSize(40 + metrics.horizontalAdvance(lines.last()), 40 + 10 * pitch), Qt::white);
    QPainter painter(&window);
    painter.setFont(type);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    drawLines(painter, lines, 20, 12 + pitch, pitch);
    painter.end();
    const int firstTop = 12 + pitch - metrics.capHeight();
    const int ninthTop = firstTop + 8 * pitch;
    lines.removeLast();
    const QRect selection(QPoint(18, firstTop - 2),
                          QPoint(22 + metrics.horizontalAdvance(lines.last()), ninthTop + clipped - 1));
    return selected(QStringLiteral("%1 px %2 listing selected into the top %3 px of the next line")
                        .arg(pixelSize)
                        .arg(family)
                        .arg(clipped),
                    window, selection, lines);
}

// Two columns of prose in 15 px serif at a 28 px leading, `rows` lines a column, `gutter` pixels
// apart, selected edge to edge: each column a paragraph, its last line short.
inline Layout proseColumns(int rows, int gutter)
{
    const QString left = rows <= 3 ? QStringLiteral("The river rose through the night and by morning the lower "
                                                    "fields were under water.")
                                   : QStringLiteral("The river rose through the night and by morning the lower "
                                                    "fields were under water. The old mill by the bridge, which "
                                                    "had stood for two hundred years, was pulled down by the new "
                                                    "owners.");
    const QString right = rows <= 3 ? QStringLiteral("Volunteers filled sandbags at the hall and the bakery sent "
                                                     "bread for everyone.")
                                    : QStringLiteral("Volunteers filled sandbags at the hall until the early hours, "
                                                     "and the bakery sent bread and tea for everyone who came. "
                                                     "Boats took food to the farms cut off by water.");
    const QFont type = font(15, false, QStringLiteral("DejaVu Serif"));
    // The narrowest column in which both paragraphs take `rows` lines.
    int width = 120;
    while (width < 800 && (wrapped(left, type, width).size() != rows || wrapped(right, type, width).size() != rows))
        ++width;
    const QStringList first = wrapped(left, type, width), second = wrapped(right, type, width);
    QImage page = canvas(QSize(2 * width + gutter + 40, rows * 28 + 30), Qt::white);
    QPainter painter(&page);
    painter.setFont(type);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    drawLines(painter, first, 20, 30, 28);
    drawLines(painter, second, 20 + width + gutter, 30, 28);
    painter.end();
    return selected(QStringLiteral("two columns of %1 lines of prose, %2 px apart").arg(rows).arg(gutter), page,
                    page.rect().adjusted(14, 10, -14, -6), first + second);
}

inline QList<Layout> proseColumnLayouts()
{
    QList<Layout> layouts;
    for (int rows : {3, 6})
        for (int gutter : {40, 180})
            layouts.append(proseColumns(rows, gutter));
    return layouts;
}

// A desktop as a user sees it: a window listing 31 lines in a monospace font whose words stand in
// columns, beside a window showing a QR code, a label on the desktop and a window of notes. The
// listing's window is the active one, its title bar dark, or an inactive one, its title bar light.
struct Desktop
{
    QImage screen;
    QRect listingWindow; // the listing's window, its title bar included
    QStringList listingLines;
    QList<QRect> listingLineRects; // where each of them stands
};

inline Desktop desktopWithListing(bool listingActive, const QSize& size = QSize(1280, 800), int monoSize = 14)
{
    Desktop desktop;
    desktop.screen = canvas(size, QColor(0x2e, 0x34, 0x40));
    QPainter painter(&desktop.screen);
    const int titleBar = 24;
    // A window: its frame, its title bar with `title`, and its content's area.
    const auto window = [&](const QRect& frame, const QString& title, bool active) {
        painter.fillRect(frame, QColor(0x88, 0x8a, 0x8f));
        const QRect bar(frame.left() + 1, frame.top() + 1, frame.width() - 2, titleBar);
        painter.fillRect(bar, active ? QColor(0x3b, 0x5a, 0x86) : QColor(0xd8, 0xd8, 0xda));
        painter.setFont(font(13, true));
        painter.setPen(active ? QColor(Qt::white) : QColor(0x70, 0x70, 0x74));
        painter.drawText(bar.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
        const QRect content(frame.left() + 1, bar.bottom() + 1, frame.width() - 2, frame.bottom() - bar.bottom() - 1);
        painter.fillRect(content, Qt::white);
        return content;
    };

    desktop.listingLines = listingLines(31);
    const QFont mono = font(monoSize, false, QStringLiteral("DejaVu Sans Mono"));
    const QFontMetrics monoMetrics(mono);
    const int pitch = monoSize + 6;
    desktop.listingWindow =
        QRect(40, 40, 40 + monoMetrics.horizontalAdvance(desktop.listingLines.last()), 2 + titleBar + 31 * pitch + 24);
    const QRect listing = window(desktop.listingWindow, QStringLiteral("listing.txt - Viewer"), listingActive);
    painter.setFont(mono);
    painter.setPen(QColor(0x20, 0x21, 0x24));
    drawLines(painter, desktop.listingLines, listing.left() + 12, listing.top() + 12 + monoMetrics.ascent(), pitch);
    for (int i = 0; i < desktop.listingLines.size(); ++i)
        desktop.listingLineRects.append(QRect(listing.left() + 12, listing.top() + 12 + i * pitch,
                                              monoMetrics.horizontalAdvance(desktop.listingLines.at(i)),
                                              monoMetrics.height()));

    // The QR code's window: modules of a fixed pseudo-random pattern inside three finder squares.
    const QRect code = window(QRect(720, 40, 300, 330), QStringLiteral("Code"), !listingActive);
    const int module = 8, modules = 29;
    const QPoint origin(code.center().x() - modules * module / 2, code.center().y() - modules * module / 2);
    quint32 seed = 12345;
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool finder = (x < 8 && y < 8) || (x >= modules - 8 && y < 8) || (x < 8 && y >= modules - 8);
            bool dark = (seed >> 16) & 1;
            if (finder) {
                const int fx = x >= modules - 8 ? x - (modules - 7) : x, fy = y >= modules - 8 ? y - (modules - 7) : y;
                const int ring = std::max(std::abs(fx - 3), std::abs(fy - 3));
                dark = fx >= 0 && fy >= 0 && fx < 7 && fy < 7 && ring != 2;
            }
            if (dark)
                painter.fillRect(QRect(origin + QPoint(x * module, y * module), QSize(module, module)), Qt::black);
        }
    }

    painter.setFont(font(15));
    painter.setPen(QColor(0xe5, 0xe9, 0xf0));
    const QString label = QStringLiteral("Scan the code to open the page");
    painter.drawText(724, 400, label);

    const QRect notes = window(QRect(720, 430, 440, 150), QStringLiteral("Notes"), false);
    const QStringList noteLines = {QStringLiteral("Send the invoice to the printer"),
                                   QStringLiteral("Book the room for Thursday")};
    painter.setFont(font(15));
    painter.setPen(QColor(0x20, 0x21, 0x24));
    drawLines(painter, noteLines, notes.left() + 16, notes.top() + 36, 28);
    return desktop;
}

// A screen of `size` full of text: windows side by side from edge to edge, each a listing in
// 16 px monospace from its top to its bottom, neighbours at leadings far apart. Its lines in
// reading order: window after window, each from its top.
inline Layout textScreen(const QSize& size)
{
    Layout layout{QStringLiteral("%1x%2 screen full of text").arg(size.width()).arg(size.height()),
                  canvas(size, QColor(0x2e, 0x34, 0x40)),
                  {}};
    QPainter painter(&layout.image);
    const QFont mono = font(16, false, QStringLiteral("DejaVu Sans Mono"));
    const QFontMetrics metrics(mono);
    const int windowWidth = 960, titleBar = 24;
    for (int window = 0; window * windowWidth < size.width(); ++window) {
        const QRect frame(window * windowWidth + 8, 8, windowWidth - 16, size.height() - 16);
        painter.fillRect(frame, QColor(0x88, 0x8a, 0x8f));
        const QRect bar(frame.left() + 1, frame.top() + 1, frame.width() - 2, titleBar);
        painter.fillRect(bar, QColor(0xd8, 0xd8, 0xda));
        const QRect content(frame.left() + 1, bar.bottom() + 1, frame.width() - 2, frame.bottom() - bar.bottom() - 1);
        painter.fillRect(content, Qt::white);
        painter.setFont(mono);
        painter.setPen(QColor(0x20, 0x21, 0x24));
        const int pitch = window % 2 ? 30 : 21;
        for (int line = 0; content.top() + 12 + (line + 1) * pitch <= content.bottom(); ++line) {
            const QString text = QStringLiteral("W%1 L%2 the quick brown fox jumps over the lazy dog and runs home %3")
                                     .arg(window + 1)
                                     .arg(line + 1, 3, 10, QLatin1Char('0'))
                                     .arg(7 * line + window);
            painter.drawText(content.left() + 12, content.top() + 12 + line * pitch + metrics.ascent(), text);
            layout.lines.append(text);
        }
    }
    return layout;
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

// How many of `lines` `text` reads, each as a line of it or a cell of one: the recogniser
// misreads a digit of a few line numbers, so nine words in ten in order are enough.
inline int linesReadIn(const QStringList& lines, const QString& text)
{
    QStringList cells;
    for (const QString& row : text.split(QLatin1Char('\n')))
        cells += row.split(QLatin1Char('\t'));
    return int(std::count_if(lines.cbegin(), lines.cend(), [&cells](const QString& line) {
        return std::any_of(cells.cbegin(), cells.cend(),
                           [&line](const QString& cell) { return wordsInOrder({line}, cell) >= 0.9; });
    }));
}

} // namespace ScreenLayouts
