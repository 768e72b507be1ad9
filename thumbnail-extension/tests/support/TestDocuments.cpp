/*
 * Paints test pictures, encodes them as JPEG and packs them into archives with minizip. An archive
 * gets its manifest and frame first and the optional thumbnail last; an earlier failure skips the
 * remaining entries but still closes the archive.
 */
#include "TestDocuments.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <zip.h>

namespace TestDocuments {

QImage twoColourImage(int width, int height, QColor left, QColor right)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, left);
    // The right half takes the odd column: a width of 3 gives 1 pixel left and 2 right.
    painter.fillRect(width / 2, 0, width - width / 2, height, right);
    return image;
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

std::vector<uint8_t> toBytes(const QByteArray& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The call the application's archive writer makes for each entry.
static bool addEntry(zipFile archive, const char* name, const QByteArray& data, int method)
{
    zip_fileinfo info{};
    const uLong flags = 1u << 11; // UTF-8 name
    // Negative window bits make zlib write raw deflate data without its own header, as ZIP
    // requires.
    if (zipOpenNewFileInZip4_64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, method,
                                method ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, flags, 0)
        != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(archive, data.constData(), unsigned(data.size())) == ZIP_OK;
    // Close the entry even after a failed write, so that none stays open when the archive is
    // closed.
    return zipCloseFileInZip(archive) == ZIP_OK && written;
}

bool writeDocument(const QString& path, const std::optional<QByteArray>& thumbnail)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    const QByteArray manifest(300, 'm');
    const QByteArray frame = jpegOf(twoColourImage(64, 48, Qt::green, Qt::yellow));
    bool ok =
        addEntry(archive, "manifest.cbor", manifest, Z_DEFLATED) && addEntry(archive, "frames/frame_0.webp", frame, 0);
    // An empty array still makes an entry, of zero bytes; only nullopt leaves the entry out.
    if (thumbnail)
        ok = ok && addEntry(archive, "thumbnail.jpg", *thumbnail, 0);
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

} // namespace TestDocuments
