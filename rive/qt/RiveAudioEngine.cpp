/*
 * Mixes overlapping sounds into one stream that the output pulls. play adds a voice and then runs
 * startOutput on the engine's thread, which opens an output from the sound module when none is
 * running. The output reads from RiveAudioMixer, whose readData calls mix; mix advances the
 * voices, drops finished ones and, after the last, schedules stopIfIdle. m_lock guards the voices
 * and the format, as playing and mixing may happen on different threads.
 */
#include "rive/qt/RiveAudioEngine.h"

#include "rive/qt/RiveSoundModule.h"

#include <QIODevice>
#include <QTimer>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcRiveAudio, "rive.audio")

// dlopen is called from here, so that the program's own library path finds the module.
const rive_sound::Api* rive_sound::api()
{
    // The static runs the loading once, even with several threads calling; a failed load is
    // remembered too and not tried again.
    static const Api* const loaded = []() -> const Api* {
        void* module = dlopen(QUILLORA_RIVE_SOUND_MODULE, RTLD_NOW | RTLD_LOCAL);
        using Entry = const Api* (*)();
        auto entry = module ? reinterpret_cast<Entry>(dlsym(module, QUILLORA_RIVE_SOUND_ENTRY)) : nullptr;
        if (!entry) {
            qCWarning(lcRiveAudio) << "the sound module could not be loaded:" << dlerror();
            return nullptr;
        }
        return entry();
    }();
    return loaded;
}

// The stream the sink pulls: whatever the engine mixes, silence between sounds.
class RiveAudioMixer final : public QIODevice
{
public:
    explicit RiveAudioMixer(RiveAudioEngine* engine)
        : QIODevice(engine)
        , m_engine(engine)
    {
    }
    // An endless stream; the sink may seek it (to where it already is), so it is not sequential.
    bool isSequential() const override { return false; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    // The sink's buffer need not be aligned for floats: the frames are mixed here and copied.
    qint64 readData(char* data, qint64 size) override
    {
        const int channels = std::max(1, m_engine->format().channelCount());
        // Whole frames only: with two channels a frame is 8 bytes, so a request for 4100 bytes
        // gives 512 frames, or 4096 bytes. The cap of 65536 frames bounds the scratch buffer.
        const qint64 frames = std::min<qint64>(size / qint64(sizeof(float) * size_t(channels)), 1 << 16);
        if (frames <= 0)
            return 0;
        m_scratch.resize(size_t(frames) * size_t(channels));
        m_engine->mix(m_scratch.data(), frames);
        const qint64 bytes = qint64(m_scratch.size() * sizeof(float));
        std::memcpy(data, m_scratch.data(), size_t(bytes));
        return bytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    RiveAudioEngine* m_engine;
    std::vector<float> m_scratch;
};

RiveAudioEngine::RiveAudioEngine(QObject* parent)
    : QObject(parent)
{
}

// The sink goes before the stream it pulls and before the voices it mixes: nothing of it may
// outlive this object's members.
RiveAudioEngine::~RiveAudioEngine()
{
    delete m_output;
    m_output = nullptr;
    // Left to QObject's own child cleanup, the mixer would outlive m_lock and m_voices, which mix
    // uses.
    delete m_mixer;
    m_mixer = nullptr;
    QMutexLocker locker(&m_lock);
    m_voices.clear();
}

QAudioFormat RiveAudioEngine::format() const
{
    QMutexLocker locker(&m_lock);
    return m_format;
}

int RiveAudioEngine::activeVoices() const
{
    QMutexLocker locker(&m_lock);
    return int(m_voices.size());
}

void RiveAudioEngine::play(std::shared_ptr<const rive::AudioSource> sound, float volume)
{
    // mix relies on this check: a zero sample rate would give a step of 0 and a voice that never
    // ends, and an empty sound would make count - 1 wrap around.
    if (!sound || sound->frameCount() == 0 || sound->sampleRate <= 0 || volume <= 0.0f)
        return;
    {
        QMutexLocker locker(&m_lock);
        m_voices.push_back({std::move(sound), volume, 0.0});
    }
    // The lock is released first: on the engine's own thread this calls startOutput directly,
    // which takes m_lock again, and a QMutex that is not recursive would deadlock. From another
    // thread the call is queued.
    QMetaObject::invokeMethod(this, &RiveAudioEngine::startOutput, Qt::AutoConnection);
}

void RiveAudioEngine::startOutput()
{
    if (m_output && !m_output->isStopped()) {
        emit started();
        return;
    }
    const rive_sound::Api* sound = rive_sound::api();
    rive_sound::Output* output = sound ? sound->openOutput() : nullptr;
    if (!output) {
        if (!m_noDeviceLogged) {
            m_noDeviceLogged = true;
            qCInfo(lcRiveAudio) << "no audio output device: audio events play silently";
        }
        QMutexLocker locker(&m_lock);
        m_dropped += int(m_voices.size());
        m_voices.clear();
        return;
    }
    {
        QMutexLocker locker(&m_lock);
        // Set before the start below, so the first mix already uses the output's channels and
        // rate.
        m_format = output->format();
    }
    delete m_output;
    m_output = output;
    if (!m_mixer) {
        m_mixer = new RiveAudioMixer(this);
        m_mixer->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    m_output->start(m_mixer);
    emit started();
}

void RiveAudioEngine::mix(float* out, qint64 frames)
{
    QMutexLocker locker(&m_lock);
    const int channels = std::max(1, m_format.channelCount());
    const double rate = m_format.sampleRate() > 0 ? m_format.sampleRate() : 48000.0;
    std::fill(out, out + frames * channels, 0.0f);
    for (Voice& voice : m_voices) {
        const rive::AudioSource& s = *voice.sound;
        // Source frames per output frame: a 24000 Hz sound on a 48000 Hz output gives 0.5, so the
        // positions read are 0, 0.5, 1, and values between two frames are interpolated linearly.
        const double step = double(s.sampleRate) / rate;
        const size_t count = s.frameCount();
        for (qint64 f = 0; f < frames && voice.position < double(count - 1) + 1.0; ++f) {
            const size_t i = size_t(voice.position);
            const double t = voice.position - double(i);
            for (int c = 0; c < channels; ++c) {
                // Channels the sound lacks repeat its last one, so mono plays on both stereo
                // sides.
                const int from = std::min(c, s.channels - 1);
                const float a = s.samples[i * size_t(s.channels) + size_t(from)];
                const float b = i + 1 < count ? s.samples[(i + 1) * size_t(s.channels) + size_t(from)] : a;
                out[f * channels + c] += float(a + (b - a) * t) * voice.volume;
            }
            voice.position += step;
        }
    }
    // Voices add up, so two samples at 0.8 reach 1.6 and are cut to 1.0.
    for (qint64 i = 0; i < frames * channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // The count before the erase tells the end of the last sound from plain silence, so silent
    // pulls schedule no further stop. The queued call makes the timer start on the engine's
    // thread.
    const size_t before = m_voices.size();
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                  [](const Voice& v) { return v.position >= double(v.sound->frameCount()); }),
                   m_voices.end());
    // The output stops a little after the last sound, once the device has played what it holds.
    if (before && m_voices.empty())
        QMetaObject::invokeMethod(this, [this] { QTimer::singleShot(1000, this, &RiveAudioEngine::stopIfIdle); },
                                  Qt::QueuedConnection);
}

void RiveAudioEngine::stopIfIdle()
{
    // Counted again because a new play may have come in during the wait.
    if (activeVoices() == 0 && m_output)
        m_output->stop();
}
