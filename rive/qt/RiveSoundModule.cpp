/*
 * Offers two functions through a constant table: one opens a QAudioSink on the default output
 * device, the other turns encoded bytes into float samples. Callers reach both through the
 * exported entry point at the end. Decoding is asynchronous in Qt, so decode runs a local event
 * loop that collects buffers until the decoder finishes, fails or times out.
 */
#include "rive/qt/RiveSoundModule.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QDir>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcSound, "rive.audio")

class SinkOutput final : public rive_sound::Output
{
public:
    SinkOutput(const QAudioDevice& device, const QAudioFormat& format)
        : m_sink(device, format)
    {
        QAudioSink* sink = &m_sink;
        QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State) {
            // An underrun only means the stream had no data in time, so it is not logged as a
            // failure.
            if (sink->error() != QAudio::NoError && sink->error() != QAudio::UnderrunError)
                qCInfo(lcSound) << "audio output stopped:" << sink->error();
        });
    }

    ~SinkOutput() override
    {
        // Disconnected first, so that stopping the sink during destruction does not run the state
        // handler.
        m_sink.disconnect();
        m_sink.stop();
    }

    QAudioFormat format() const override { return m_sink.format(); }
    void start(QIODevice* stream) override { m_sink.start(stream); }
    bool isStopped() const override { return m_sink.state() == QAudio::StoppedState; }
    void stop() override { m_sink.stop(); }

private:
    QAudioSink m_sink;
};

// The caller owns the returned output and ends playback by deleting it; nothing here keeps a
// pointer.
rive_sound::Output* openOutput()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    QAudioFormat wanted;
    // A device preferring 384000 Hz is asked for 192000.
    wanted.setSampleRate(std::clamp(device.preferredFormat().sampleRate(), 8000, 192000));
    wanted.setChannelCount(2);
    wanted.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(wanted))
        wanted.setSampleRate(48000);
    return new SinkOutput(device, wanted);
}

std::shared_ptr<const rive::AudioSource> decode(const uint8_t* bytes, size_t size)
{
    // Decoded in the sound's own format and turned into float samples, the calling thread
    // waiting in a local event loop until the decoder has finished. The decoder reads a private
    // temporary file: fed from a QIODevice, Qt's FFmpeg decoder never frees the input context it
    // makes for the device (33 KB a sound).
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillora-sound-XXXXXX"));
    // The decoder opens the file by name, so buffered bytes must be flushed to disk first.
    if (!file.open() || file.write(reinterpret_cast<const char*>(bytes), qint64(size)) != qint64(size) || !file.flush())
        return nullptr;
    QAudioDecoder decoder;
    decoder.setSource(QUrl::fromLocalFile(file.fileName()));
    auto source = std::make_shared<rive::AudioSource>();
    bool failed = false;
    // Declared after the decoder and the captured variables, so it is destroyed before them. As
    // the context object of the connections and the timer, it takes them along, and no handler can
    // run on dead locals.
    QEventLoop loop;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        const QAudioBuffer chunk = decoder.read();
        const QAudioFormat format = chunk.format();
        if (!chunk.isValid())
            return;
        source->sampleRate = format.sampleRate();
        source->channels = format.channelCount();
        // Counts samples over all channels: 1024 stereo frames give 2048 interleaved values.
        const qsizetype count = chunk.sampleCount();
        switch (format.sampleFormat()) {
        case QAudioFormat::Float:
            source->samples.insert(source->samples.end(), chunk.constData<float>(), chunk.constData<float>() + count);
            break;
        case QAudioFormat::Int16:
            // Maps to -1 up to just below 1: -32768 gives -1.0 and 16384 gives 0.5.
            for (qsizetype i = 0; i < count; ++i)
                source->samples.push_back(float(chunk.constData<qint16>()[i]) / 32768.0f);
            break;
        case QAudioFormat::Int32:
            // Divided as double, because a float cannot hold every 32-bit integer exactly.
            for (qsizetype i = 0; i < count; ++i)
                source->samples.push_back(float(double(chunk.constData<qint32>()[i]) / 2147483648.0));
            break;
        case QAudioFormat::UInt8:
            // Unsigned samples are centred on 128, so 128 is silence and 0 gives -1.0.
            for (qsizetype i = 0; i < count; ++i)
                source->samples.push_back((float(chunk.constData<quint8>()[i]) - 128.0f) / 128.0f);
            break;
        default: break;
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
    // An error can be reported from within start, before the loop runs. Quitting a loop that is
    // not running has no effect, so entering it then would wait for the timeout.
    if (!failed)
        loop.exec();
    // A sound whose sample format matched no case has no samples and also ends as null.
    if (failed || source->channels <= 0 || source->sampleRate <= 0 || source->samples.empty())
        return nullptr;
    return source;
}

const rive_sound::Api kApi{&openOutput, &decode};

} // namespace

// C linkage keeps the symbol name unmangled and default visibility exports it, so it can be found
// by its string name.
extern "C" __attribute__((visibility("default"))) const rive_sound::Api* quillora_rive_sound_api()
{
    return &kApi;
}
