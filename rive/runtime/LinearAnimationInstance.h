#pragma once
// The playhead of one linear animation on an artboard instance: advancing moves its time by the
// animation's speed and loop mode; applying writes the keyed values at that time into the
// artboard's components, mixed with their current values.

#include "rive/runtime/File.h"

#include <string>
#include <vector>

namespace rive {

class ArtboardInstance;

class LinearAnimationInstance
{
public:
    LinearAnimationInstance(const LinearAnimation* animation, ArtboardInstance* artboard);

    const LinearAnimation* animation() const { return m_animation; }
    const std::string& name() const { return m_animation->name; }
    float time() const { return m_time; }
    void time(float seconds);
    float totalTime() const { return m_totalTime; }
    bool didLoop() const { return m_didLoop; }

    // False once a one-shot animation has reached its end.
    bool advance(float seconds);
    void apply(float mix = 1.0f);

    // Events whose callback keys the last advance crossed (component slots).
    const std::vector<uint32_t>& firedEvents() const { return m_firedEvents; }

private:
    void collectCallbacks(float from, float to);

    const LinearAnimation* m_animation;
    ArtboardInstance* m_artboard;
    float m_time;
    float m_totalTime = 0.0f;
    int m_direction = 1;
    bool m_didLoop = false;
    std::vector<uint32_t> m_firedEvents;
};

// Easing through a cubic bezier from (0,0) to (1,1), as keyframe interpolators define it.
float cubicEase(float x1, float y1, float x2, float y2, float t);
float cubicParameterForX(float x1, float x2, float x);

} // namespace rive
