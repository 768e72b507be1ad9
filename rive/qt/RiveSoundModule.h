#pragma once
// The player's sound over Qt Multimedia, in a module of its own: Qt Multimedia and what it
// brings (the sound server's client, codec libraries) load at the first sound an animation
// plays or decodes, not with every process that links the player. Only Qt Core types and
// QAudioFormat, whose members are all inline, cross the boundary.

#include "rive/runtime/Audio.h"

#include <QtMultimedia/QAudioFormat>

#include <cstddef>
#include <cstdint>
#include <memory>

class QIODevice;
class QObject;

namespace rive_sound {

// An output on the default device, opened for one format, pulling one stream once started.
class Output
{
public:
    virtual ~Output() = default;
    virtual QAudioFormat format() const = 0;
    virtual void start(QIODevice* stream) = 0;
    // Stopped: the stream ran out, the output was stopped or it failed.
    virtual bool isStopped() const = 0;
    virtual void stop() = 0;
};

struct Api
{
    // Opens the default output device for float stereo at its preferred rate (48 kHz when it
    // takes no float stereo at that rate); nullptr when there is no output device. A failure of
    // the output is logged (category "rive.audio").
    Output* (*openOutput)();
    // A sound in any format Qt Multimedia's decoder reads, as float samples; nullptr when it
    // reads none. Waits in a local event loop of the calling thread.
    std::shared_ptr<const rive::AudioSource> (*decode)(const uint8_t* bytes, size_t size);
};

// The module, loaded at the first call; nullptr (and a warning) when it cannot be loaded.
const Api* api();

} // namespace rive_sound

// The module's one exported symbol.
#define QUILLORA_RIVE_SOUND_ENTRY "quillora_rive_sound_api"
extern "C" const rive_sound::Api* quillora_rive_sound_api();
