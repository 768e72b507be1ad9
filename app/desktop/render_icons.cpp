// Draws the application's icon from the interface module's mark at the sizes of the desktop's
// icon theme: the light mark on a rounded tile of the default accent.
//
//   quillora-render-icons MARK.svg OUTPUT-FOLDER
//
// writes OUTPUT-FOLDER/<n>x<n>/apps/com.bramblecove.Quillora.png for each size and
// OUTPUT-FOLDER/scalable/apps/com.bramblecove.Quillora.svg (the tile with the mark's paths).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
const QColor kTile(0x16, 0x80, 0xA6);
const QString kName = QStringLiteral("com.bramblecove.Quillora");

// The tile fills the square but for a margin of 1/16; its corners round by a fifth of it.
QRectF tileRect(qreal side)
{
    const qreal margin = side / 16.0;
    return QRectF(margin, margin, side - 2 * margin, side - 2 * margin);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: quillora-render-icons MARK.svg OUTPUT-FOLDER\n");
        return 2;
    }
    QFile markFile(arguments.at(1));
    if (!markFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "render-icons: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QByteArray markSvg = markFile.readAll();
    QSvgRenderer mark(markSvg);
    if (!mark.isValid()) {
        std::fprintf(stderr, "render-icons: %s is no SVG image\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QString output = arguments.at(2);

    for (const int side : kSizes) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile = tileRect(side);
        QPainterPath path;
        path.addRoundedRect(tile, tile.width() / 5.0, tile.height() / 5.0);
        painter.fillPath(path, kTile);
        // The mark inside the tile with a tenth of it free on every side.
        mark.render(&painter,
                    tile.adjusted(tile.width() / 10, tile.height() / 10, -tile.width() / 10, -tile.height() / 10));
        painter.end();
        const QString path_ = QStringLiteral("%1/%2x%2/apps/%3.png").arg(output).arg(side).arg(kName);
        QDir().mkpath(QFileInfo(path_).path());
        if (!image.save(path_, "PNG")) {
            std::fprintf(stderr, "render-icons: cannot write %s\n", qPrintable(path_));
            return 1;
        }
    }

    // The scalable icon: the same tile around the mark's own drawing, on a 2048 grid.
    static const QRegularExpression root(QStringLiteral("<svg[^>]*>(.*)</svg>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch inner = root.match(QString::fromUtf8(markSvg));
    if (!inner.hasMatch()) {
        std::fprintf(stderr, "render-icons: %s has no root element\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QRectF tile = tileRect(2048);
    const QRectF markArea =
        tile.adjusted(tile.width() / 10, tile.height() / 10, -tile.width() / 10, -tile.height() / 10);
    const QString svg =
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2048\" height=\"2048\" viewBox=\"0 0 2048 2048\">"
            "<rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" fill=\"%4\"/>"
            "<g transform=\"translate(%5 %5) scale(%6)\">%7</g></svg>\n")
            .arg(tile.x())
            .arg(tile.width())
            .arg(tile.width() / 5.0)
            .arg(kTile.name())
            .arg(markArea.x())
            .arg(markArea.width() / 2048.0)
            .arg(inner.captured(1));
    if (!writeFile(QStringLiteral("%1/scalable/apps/%2.svg").arg(output, kName), svg.toUtf8())) {
        std::fprintf(stderr, "render-icons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
