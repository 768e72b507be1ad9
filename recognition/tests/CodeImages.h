#pragma once

// Codes made by the system's own encoders (qrencode, zint) and placed on a screenshot-like
// background: the fixture of the decoder tests and of the recognition benchmark.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace CodeImages {

struct Code
{
    QString tool;     // "qrencode" or "zint"
    QStringList args; // the encoder's options before the output and data
    QString text;     // the payload
    QString format;   // the name the decoder must report
};

// The codes the decoder is measured on: QR codes from qrencode; linear codes and Data Matrix
// from zint, with their standard quiet zones.
inline const QList<Code>& standardCodes()
{
    const auto zint = [](const char* symbology) {
        return QStringList{QStringLiteral("-b"), QString::fromLatin1(symbology), QStringLiteral("--scale=1"),
                           QStringLiteral("--quietzones")};
    };
    static const QList<Code> codes = {
        {QStringLiteral("qrencode"),
         {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-m"), QStringLiteral("2")},
         QStringLiteral("https://example.org/a?b=1"),
         QStringLiteral("QR Code")},
        {QStringLiteral("qrencode"),
         {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("H")},
         QStringLiteral("Meeting room 4B, 14:30, bring the printed agenda"),
         QStringLiteral("QR Code")},
        {QStringLiteral("zint"), zint("20"), QStringLiteral("QUILL-0042"), QStringLiteral("Code 128")},
        {QStringLiteral("zint"), zint("13"), QStringLiteral("5901234123457"), QStringLiteral("EAN-13")},
        {QStringLiteral("zint"), zint("71"), QStringLiteral("Data matrix payload"), QStringLiteral("Data Matrix")},
        {QStringLiteral("zint"), zint("8"), QStringLiteral("CODE39"), QStringLiteral("Code 39")},
    };
    return codes;
}

// The screen scales a code is placed at: linear codes come at two pixels a module already,
// matrix codes at one.
inline QList<int> scalesFor(const Code& code)
{
    const bool linear = code.tool == QLatin1String("zint") && code.format != QLatin1String("Data Matrix");
    return linear ? QList<int>{1, 2, 3} : QList<int>{2, 4, 8};
}

// Runs the encoder into a PNG in `folder`; a null image when the tool failed.
inline QImage encode(const Code& code, const QString& folder, const QString& name)
{
    const QString out = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QStringList args = code.args;
    if (code.tool == QLatin1String("qrencode"))
        args << QStringLiteral("-o") << out << code.text;
    else
        args << QStringLiteral("-o") << out << QStringLiteral("-d") << code.text;
    QProcess process;
    process.start(code.tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QImage(out);
}

// A desktop-like picture: a wallpaper gradient, a window with a title bar, a side bar and lines
// of "text", in a light or a dark theme.
inline QImage screenshot(const QSize& size, bool dark)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wallpaper(0, 0, size.width(), size.height());
    wallpaper.setColorAt(0, dark ? QColor(20, 24, 38) : QColor(90, 130, 190));
    wallpaper.setColorAt(1, dark ? QColor(50, 30, 60) : QColor(170, 200, 230));
    p.fillRect(image.rect(), wallpaper);
    const QRect window(40, 30, size.width() - 80, size.height() - 60);
    p.fillRect(window, dark ? QColor(32, 33, 36) : QColor(246, 246, 246));
    p.fillRect(QRect(window.topLeft(), QSize(window.width(), 28)), dark ? QColor(45, 46, 50) : QColor(225, 225, 228));
    p.fillRect(QRect(window.left(), window.top() + 28, 180, window.height() - 28),
               dark ? QColor(40, 41, 44) : QColor(236, 236, 238));
    p.setPen(dark ? QColor(200, 200, 205) : QColor(40, 40, 40));
    for (int y = window.top() + 50; y < window.bottom() - 10; y += 22)
        p.drawText(window.left() + 200, y, QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing"));
    return image;
}

// Places `code` scaled by `scale` (nearest neighbour, as a screen shows a code) at `at`, and
// answers the rectangle it covers.
inline QRect place(QImage& background, const QImage& code, int scale, const QPoint& at)
{
    const QImage scaled = code.scaled(code.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter p(&background);
    p.drawImage(at, scaled);
    return QRect(at, scaled.size());
}

} // namespace CodeImages
