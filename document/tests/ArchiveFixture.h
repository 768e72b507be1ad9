#pragma once

#include "TestBoxAnnotation.h"

#include "capture/CaptureModel.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/DocumentSerializer.h"
#include "document/format/ZipArchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QUuid>

#include <memory>

// Builds real documents for the archive tests, the fuzz seed corpus and the benchmark: a
// capture whose frames are stored image files, annotations made through the command stack, an
// imported image and a thumbnail.
namespace ArchiveFixture {

// A frame with structure and noise, so that it compresses like a screen capture does.
inline QImage frameImage(const QSize& size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 235));
    QPainter painter(&image);
    QRandomGenerator generator(quint32(seed) + 1);
    for (int i = 0; i < 40; ++i) {
        painter.fillRect(QRect(generator.bounded(size.width()), generator.bounded(size.height()),
                               generator.bounded(1, 400), generator.bounded(1, 200)),
                         QColor::fromRgb(generator.generate()));
    }
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("frame %1").arg(seed));
    painter.end();
    // A band of photo-like noise: what keeps real frames from compressing to nothing.
    for (int y = 0; y < size.height() / 10; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (generator.generate() & 0x3f3f3fu) | 0x808080u;
    }
    return image;
}

inline QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Fills a capture model as a confirmed capture leaves it: frame records with stored file names
// and the files in the model's temporary frames folder.
inline bool fillCapture(CaptureModel* capture, const QList<QByteArray>& frameFiles, const QSize& size)
{
    const QString folder = capture->ensureTempFramesDir();
    if (folder.isEmpty())
        return false;
    QCborArray records;
    for (int i = 0; i < frameFiles.size(); ++i) {
        const QString name = QStringLiteral("frame_%1.png").arg(i);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(frameFiles.at(i)) != frameFiles.at(i).size())
            return false;
        QCborMap record;
        record.insert(QStringLiteral("diskIndex"), i);
        record.insert(QStringLiteral("timestamp"), 1000 + i);
        record.insert(QStringLiteral("width"), size.width());
        record.insert(QStringLiteral("height"), size.height());
        record.insert(QStringLiteral("storageFileName"), name);
        record.insert(QStringLiteral("storedWidth"), size.width());
        record.insert(QStringLiteral("storedHeight"), size.height());
        record.insert(QStringLiteral("storageFormat"), QStringLiteral("png"));
        records.append(record);
    }
    QCborMap data;
    data.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    data.insert(QStringLiteral("frameData"), records);
    QCborMap rect;
    rect.insert(QStringLiteral("x"), 0);
    rect.insert(QStringLiteral("y"), 0);
    rect.insert(QStringLiteral("width"), size.width());
    rect.insert(QStringLiteral("height"), size.height());
    data.insert(QStringLiteral("selectionMask"), rect);
    data.insert(QStringLiteral("currentSelection"), rect);
    data.insert(QStringLiteral("version"), 2);
    return capture->fromCbor(data) && capture->importFrames(frameFiles);
}

inline std::unique_ptr<Document> newDocument()
{
    return std::make_unique<Document>(new CaptureModel(nullptr));
}

// A document with `frames` frames of `size`, two annotations, one imported image and a thumbnail.
inline std::unique_ptr<Document> sampleDocument(int frames, const QSize& size, QImage* thumbnail = nullptr)
{
    if (!AnnotationFactory::instance()->registeredTypes().contains(QStringLiteral("test_box")))
        TestBoxAnnotation::registerTypes();
    auto document = newDocument();
    QList<QByteArray> files;
    for (int i = 0; i < frames; ++i)
        files.append(encode(frameImage(size, i), "PNG"));
    if (frames > 0 && !fillCapture(document->captureModel(), files, size))
        return nullptr;
    DocumentCommandStack* stack = document->commandStack();
    stack->addAnnotation(QStringLiteral("test_box"),
                         {{QStringLiteral("startPoint"), QPointF(10, 20)},
                          {QStringLiteral("endPoint"), QPointF(110, 90)},
                          {QStringLiteral("label"), QStringLiteral("first ✓")}},
                         {});
    const QString assetId = document->assetManager()->importPixmap(QPixmap::fromImage(frameImage(QSize(64, 48), 99)),
                                                                   QStringLiteral("PNG"));
    stack->addAnnotation(QStringLiteral("test_box"),
                         {{QStringLiteral("startPoint"), QPointF(-5, 0)},
                          {QStringLiteral("endPoint"), QPointF(5, 8)},
                          {QStringLiteral("assetId"), assetId}},
                         {});
    const QStringList ids = document->getAllAnnotationIds();
    if (!ids.isEmpty())
        document->setAnnotationTransform(ids.last(), QTransform().rotate(30).translate(4, 5));
    document->setTitle(QStringLiteral("Sample capture"));
    document->setPaddingLeft(12);
    document->setCornerRadius(9);
    document->setSpotlightColor(QColor(10, 20, 30, 128));
    if (thumbnail)
        *thumbnail = frameImage(QSize(320, 200), 7);
    return document;
}

// Saves synchronously through both halves of a save; the error text, if any, in *error.
inline bool save(Document* document, const QString& path, const QImage& thumbnail, QString* error = nullptr)
{
    DocumentSerializer serializer;
    QObject::connect(&serializer, &DocumentSerializer::error, [error](const QString& message, const QString&) {
        if (error)
            *error = message;
    });
    return serializer.saveDocument(serializer.createSaveSnapshot(document, thumbnail), path);
}

} // namespace ArchiveFixture
