#pragma once
// Plays the sounds of an artboard's audio events through Qt Multimedia: every play is mixed
// into one float stereo stream that a QAudioSink on the default output pulls. The sink starts
// at the first play and stops when the last sound has ended; without an output device the
// plays are dropped (logged once) and the player goes on. play() may be called from any
// thread (events fire on the render thread); the sink lives on the engine's thread. The sink
// is the sound module's (RiveSoundModule.h), loaded at the first play.

#include "rive/runtime/Audio.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QObject>
#include <QtMultimedia/QAudioFormat>

#include <memory>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcRiveAudio)

class RiveAudioMixer;
namespace rive_sound {
class Output;
}

class RiveAudioEngine final : public QObject, public rive::AudioEngine
{
    Q_OBJECT
public:
    explicit RiveAudioEngine(QObject* parent = nullptr);
    ~RiveAudioEngine() override;

    void play(std::shared_ptr<const rive::AudioSource> sound, float volume) override;

    // The output's format once started (float samples).
    QAudioFormat format() const;
    // Sounds still playing.
    int activeVoices() const;
    // Plays dropped for want of an output device.
    int droppedPlays() const { return m_dropped; }
    // Mixes the next frames of every playing sound into out (interleaved, format's channels);
    // the mixer the sink pulls from calls it.
    void mix(float* out, qint64 frames);

signals:
    // A play reached the output (it was handed to a running sink).
    void started();

private:
    struct Voice
    {
        std::shared_ptr<const rive::AudioSource> sound;
        float volume = 1.0f;
        double position = 0.0; // in the sound's frames
    };
    void startOutput();
    void stopIfIdle();

    mutable QMutex m_lock;
    std::vector<Voice> m_voices;
    QAudioFormat m_format;
    rive_sound::Output* m_output = nullptr;
    RiveAudioMixer* m_mixer = nullptr;
    bool m_noDeviceLogged = false;
    int m_dropped = 0;
};
