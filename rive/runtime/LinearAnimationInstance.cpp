/*
 * Moves a playhead along an animation and turns its position into property values on the
 * artboard's components. The two halves meet in m_time: advance moves it and gathers the event
 * keys it passes, while apply reads it and leaves the playhead alone. A frame therefore calls
 * advance first and apply after it, and firedEvents has to be read before the next advance clears
 * it. The bezier helpers serve apply, where progress between two keys becomes an eased value.
 */
#include "rive/runtime/LinearAnimationInstance.h"

#include "rive/runtime/ArtboardInstance.h"

#include <algorithm>
#include <cmath>

namespace rive {
namespace {

float bezier(float a, float b, float c, float d, float t)
{
    const float u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Each 8-bit channel is blended on its own and rounded, so 0 to 255 at 0.5 gives 128. The clamp
// matters because an easing curve can push f below 0 or above 1, and an unclamped channel would
// spill into its neighbour's bits.
uint32_t lerpColor(uint32_t a, uint32_t b, float f)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        const int c = std::clamp(int(std::lround(ca + (cb - ca) * f)), 0, 255);
        out |= uint32_t(c) << shift;
    }
    return out;
}

} // namespace

// Finds the curve parameter at which the bezier's x equals x, by Newton steps from t = x and, when
// those give up, by bisection over the whole range. The bisection rests on x growing along the
// curve, which holds while x1 and x2 lie in 0 to 1.
float cubicParameterForX(float x1, float x2, float x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    float lo = 0, hi = 1, t = x;
    for (int i = 0; i < 8; ++i) {
        const float err = bezier(0, x1, x2, 1, t) - x;
        const float u = 1 - t;
        const float slope = 3 * u * u * x1 + 6 * u * t * (x2 - x1) + 3 * t * t * (1 - x2);
        if (std::fabs(err) < 1e-6f)
            return t;
        if (std::fabs(slope) < 1e-6f)
            break;
        t -= err / slope;
        if (t < 0 || t > 1)
            break;
    }
    for (int i = 0; i < 30; ++i) {
        t = (lo + hi) / 2;
        if (bezier(0, x1, x2, 1, t) < x)
            lo = t;
        else
            hi = t;
    }
    return t;
}

float cubicEase(float x1, float y1, float x2, float y2, float t)
{
    return bezier(0, y1, y2, 1, cubicParameterForX(x1, x2, t));
}

LinearAnimationInstance::LinearAnimationInstance(const LinearAnimation* animation, ArtboardInstance* artboard)
    : m_animation(animation)
    , m_artboard(artboard)
    , m_time(animation->speed >= 0 ? animation->startSeconds() : animation->endSeconds())
{
}

// Also drops a reversed ping-pong direction, so playback after a jump follows the sign of speed
// again.
void LinearAnimationInstance::time(float seconds)
{
    m_time = seconds;
    m_direction = 1;
}

// The range leaves out its lower end and includes its upper, so with forward steps 0.5 to 1.0 and
// 1.0 to 1.5 a key at 1.0 fires in the first alone. A step that does not move fires the keys
// exactly at the playhead.
void LinearAnimationInstance::collectCallbacks(float from, float to)
{
    const float lo = std::min(from, to), hi = std::max(from, to);
    for (const KeyedObject& object : m_animation->objects)
        for (const KeyedProperty& property : object.properties) {
            if (property.key != key::EventTrigger)
                continue;
            for (const KeyFrame& frame : property.frames)
                if ((frame.seconds > lo && frame.seconds <= hi) || (from == to && frame.seconds == to))
                    m_firedEvents.push_back(object.objectId);
        }
}

bool LinearAnimationInstance::advance(float seconds)
{
    m_firedEvents.clear();
    m_didLoop = false;
    const float start = m_animation->startSeconds(), end = m_animation->endSeconds();
    const float range = end - start;
    const float delta = seconds * m_animation->speed * float(m_direction);
    const float before = m_time;
    m_time += delta;
    m_totalTime += std::fabs(delta);
    bool keepGoing = true;
    switch (m_animation->loop) {
    case Loop::oneShot:
        if (m_time >= end) {
            m_time = end;
            keepGoing = false;
        }
        // The delta test keeps a forward animation that still stands at its start from being
        // reported as finished.
        if (m_time <= start && delta < 0) {
            m_time = start;
            keepGoing = false;
        }
        collectCallbacks(before, m_time);
        break;
    case Loop::loop:
        // An empty range would make fmod divide by zero and leave NaN in the playhead.
        if (range <= 0) {
            m_time = start;
            break;
        }
        if (m_time >= end) {
            collectCallbacks(before, end);
            // With start 1 and end 3, a time of 3.5 becomes 1 + fmod(2.5, 2) = 1.5; an overshoot
            // of several rounds folds in this one step.
            m_time = start + std::fmod(m_time - start, range);
            collectCallbacks(start, m_time);
            m_didLoop = true;
        } else if (m_time < start) {
            collectCallbacks(before, start);
            m_time = end - std::fmod(start - m_time, range);
            collectCallbacks(end, m_time);
            m_didLoop = true;
        } else {
            collectCallbacks(before, m_time);
        }
        break;
    case Loop::pingPong:
        if (range <= 0) {
            m_time = start;
            break;
        }
        // Each pass mirrors the overshoot at one end and reverses the direction: in a 0 to 2
        // range, 5 becomes -1 and then 1, with the direction back as it was. The pass limit bounds
        // the work of a huge step, and the clamp below then brings it into range.
        for (int guard = 0; guard < 64 && (m_time > end || m_time < start); ++guard) {
            if (m_time > end) {
                m_time = end - (m_time - end);
                m_direction = -m_direction;
            } else {
                m_time = start + (start - m_time);
                m_direction = -m_direction;
            }
            m_didLoop = true;
        }
        m_time = std::clamp(m_time, start, end);
        collectCallbacks(before, m_time);
        break;
    }
    return keepGoing;
}

// With mix below 1 the result is blended with what the component holds now, so a second call at
// the same time moves the value further, and the order in which animations are applied matters.
void LinearAnimationInstance::apply(float mix)
{
    const float t = m_time;
    for (const KeyedObject& object : m_animation->objects) {
        if (object.objectId >= m_artboard->componentCount())
            continue;
        Object& target = m_artboard->component(object.objectId);
        for (const KeyedProperty& property : object.properties) {
            const auto& frames = property.frames;
            if (frames.empty() || property.key == key::EventTrigger)
                continue;
            // The last key at or before t.
            auto after = std::upper_bound(frames.begin(), frames.end(), t,
                                          [](float time, const KeyFrame& f) { return time < f.seconds; });
            // Before the first key and after the last, to is null and the nearest key's value is
            // held.
            const KeyFrame& from = after == frames.begin() ? frames.front() : *(after - 1);
            const KeyFrame* to = (after == frames.begin() || after == frames.end()) ? nullptr : &*after;
            float f = 0;
            if (to && from.interpolation != 0 && to->seconds > from.seconds)
                f = (t - from.seconds) / (to->seconds - from.seconds);
            const Object* curve = from.interpolator != kNone && from.interpolator < m_artboard->componentCount()
                                      ? &m_artboard->component(from.interpolator)
                                      : nullptr;
            const float x1 = curve ? curve->f(key::X1, 0.42f) : 0, y1 = curve ? curve->f(key::Y1, 0.0f) : 0;
            const float x2 = curve ? curve->f(key::X2, 0.58f) : 0, y2 = curve ? curve->f(key::Y2, 1.0f) : 0;
            const bool easeCurve = curve && curve->type == type::CubicEaseInterpolator;
            const bool valueCurve = curve && curve->type == type::CubicValueInterpolator;
            if (to && from.interpolation == 0)
                to = nullptr;
            switch (property.wire) {
            case WireType::Float: {
                float value = from.value.f;
                if (to) {
                    // Here y1 and y2 are values in the property's own units, not fractions: from
                    // 10 to 20 with both at 30, curve parameter 0.5 gives 1.25 + 22.5 + 2.5 =
                    // 26.25.
                    if (valueCurve)
                        value = bezier(from.value.f, y1, y2, to->value.f, cubicParameterForX(x1, x2, f));
                    else
                        value = from.value.f
                                + (to->value.f - from.value.f) * (easeCurve ? cubicEase(x1, y1, x2, y2, f) : f);
                }
                Value& slot = target.slot(property.key);
                slot.f = mix >= 1.0f ? value : slot.f + (value - slot.f) * mix;
                break;
            }
            case WireType::Color: {
                uint32_t value = from.value.color;
                if (to)
                    value = lerpColor(from.value.color, to->value.color, easeCurve ? cubicEase(x1, y1, x2, y2, f) : f);
                Value& slot = target.slot(property.key);
                slot.color = mix >= 1.0f ? value : lerpColor(slot.color, value, mix);
                break;
            }
            // Integers are neither interpolated nor mixed: the key's value is written whole at any
            // mix, even 0.
            case WireType::Uint: target.slot(property.key).u = from.value.u; break;
            case WireType::String: break;
            }
        }
    }
}

} // namespace rive
