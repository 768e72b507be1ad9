#pragma once
// Sound for audio assets: the decoded samples of one asset, the little WAV reader the runtime
// decodes embedded sounds with, and the engine an artboard plays its audio events through (the
// host supplies one; without it events stay silent).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rive {

// Decoded sound: interleaved float samples in -1..1.
struct AudioSource
{
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    size_t frameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // The largest absolute sample.
    float peak() const;
};

// Reads a RIFF/WAVE file of integer PCM (8, 16, 24 or 32 bits) or 32-bit float samples; null
// for anything else or a damaged file.
std::shared_ptr<const AudioSource> decodeWav(const uint8_t* bytes, size_t size);

// Where an artboard's audio events are played. play() may be called from any thread.
class AudioEngine
{
public:
    virtual ~AudioEngine() = default;
    // One play of the whole sound at the given volume (> 0).
    virtual void play(std::shared_ptr<const AudioSource> sound, float volume) = 0;
};

} // namespace rive
