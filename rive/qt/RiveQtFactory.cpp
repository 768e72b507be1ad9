#include "rive/qt/RiveQtFactory.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <limits>

QImage RiveQtFactory::decodeImage(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0 || size > size_t(std::numeric_limits<int>::max()))
    return QImage();
  QImage image = QImage::fromData(bytes, int(size));
  if (image.isNull())
    return QImage();
  if (image.format() != QImage::Format_RGBA8888_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  if (image.isNull())
    return QImage();
  if (image.bytesPerLine() != qsizetype(image.width()) * 4)
    image = image.copy();
  return image;
}

std::shared_ptr<const rive::AudioSource> RiveQtFactory::decodeAudio(const uint8_t* bytes, size_t size) {
  if (auto wav = rive::Factory::decodeAudio(bytes, size))
    return wav;
  if (!bytes || size == 0 || size > size_t(std::numeric_limits<int>::max()))
    return nullptr;
  // MP3, FLAC, Vorbis and the rest: decoded in the sound's own format and turned into float
  // samples, the calling thread waiting in a local event loop until the decoder has finished.
  // The decoder reads a private temporary file: fed from a QIODevice, Qt's FFmpeg decoder
  // never frees the input context it makes for the device (33 KB a sound).
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillora-sound-XXXXXX"));
  if (!file.open() || file.write(reinterpret_cast<const char*>(bytes), qint64(size)) != qint64(size) || !file.flush())
    return nullptr;
  QAudioDecoder decoder;
  decoder.setSource(QUrl::fromLocalFile(file.fileName()));
  auto source = std::make_shared<rive::AudioSource>();
  bool failed = false;
  QEventLoop loop;
  QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
    const QAudioBuffer chunk = decoder.read();
    const QAudioFormat format = chunk.format();
    if (!chunk.isValid())
      return;
    source->sampleRate = format.sampleRate();
    source->channels = format.channelCount();
    const qsizetype count = chunk.sampleCount();
    switch (format.sampleFormat()) {
      case QAudioFormat::Float:
        source->samples.insert(source->samples.end(), chunk.constData<float>(), chunk.constData<float>() + count);
        break;
      case QAudioFormat::Int16:
        for (qsizetype i = 0; i < count; ++i)
          source->samples.push_back(float(chunk.constData<qint16>()[i]) / 32768.0f);
        break;
      case QAudioFormat::Int32:
        for (qsizetype i = 0; i < count; ++i)
          source->samples.push_back(float(double(chunk.constData<qint32>()[i]) / 2147483648.0));
        break;
      case QAudioFormat::UInt8:
        for (qsizetype i = 0; i < count; ++i)
          source->samples.push_back((float(chunk.constData<quint8>()[i]) - 128.0f) / 128.0f);
        break;
      default:
        break;
    }
  });
  QObject::connect(&decoder, &QAudioDecoder::finished, &loop, &QEventLoop::quit);
  QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [&] {
    failed = true;
    loop.quit();
  });
  // A decoder that never reports is given up after half a minute.
  QTimer::singleShot(30000, &loop, [&] {
    failed = true;
    loop.quit();
  });
  decoder.start();
  if (!failed)
    loop.exec();
  if (failed || source->channels <= 0 || source->sampleRate <= 0 || source->samples.empty())
    return nullptr;
  return source;
}
