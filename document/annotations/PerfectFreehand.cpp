/*
 * Turns raw pointer samples into smoothed stroke points with directions and lengths, and computes
 * radius and simulated pressure from plain numbers. getStrokePoints() pads very short input, then
 * pulls each point towards its sample from the last point kept. The other two functions stand
 * alone, and nothing is kept between calls.
 */
#include "document/annotations/PerfectFreehand.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace PerfectFreehand {

namespace {

// Relative equality: two zeros are equal, a zero and a non-zero are not.
bool relativelyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

double streamlineFactor(double streamline)
{
    // The share of the way a point moves towards its sample: streamline 0 gives 1.0 (no
    // smoothing), 0.5 gives 0.575 and 1 gives 0.15, so points never stand still.
    return 0.15 + (1.0 - streamline) * 0.85;
}

} // namespace

QList<StrokePoint> getStrokePoints(const QList<InputPoint>& input, const StrokeOptions& options)
{
    if (input.isEmpty())
        return {};
    QList<InputPoint> samples = input;
    // Two samples become five, at 0, 1/4, 1/2, 3/4 and 1 of the way, so that a short line has
    // points between its ends.
    if (samples.size() == 2) {
        const InputPoint a = samples[0];
        const InputPoint b = samples[1];
        samples.resize(1);
        for (int k = 1; k <= 4; ++k) {
            const double f = k / 4.0;
            samples.append({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.pressure + (b.pressure - a.pressure) * f});
        }
        // Puts the exact end sample in place of the interpolated one, free of rounding.
        samples.last() = b;
    } else if (samples.size() == 1) {
        // A single tap gets a second sample one unit away on both axes, which gives it a
        // direction.
        samples.append({samples[0].x + 1, samples[0].y + 1, samples[0].pressure});
    }

    QList<StrokePoint> points;
    points.reserve(samples.size());
    StrokePoint first;
    first.x = samples[0].x;
    first.y = samples[0].y;
    first.pressure = samples[0].pressure >= 0 ? samples[0].pressure : 0.25;
    // A placeholder; the first point has no predecessor and takes its vector from the second one
    // after the loop.
    first.vectorX = 1;
    first.vectorY = 1;
    points.append(first);

    const double f = streamlineFactor(options.streamline);
    const qsizetype max = samples.size() - 1;
    double runningLength = 0;
    bool reachedSize = false;
    for (qsizetype i = 1; i <= max; ++i) {
        const StrokePoint& prev = points.last();
        const InputPoint& sample = samples[i];
        double cx;
        double cy;
        // With options.last set, the final point lands on the sample itself instead of trailing
        // behind it.
        if (options.last && i == max) {
            cx = sample.x;
            cy = sample.y;
        } else {
            cx = prev.x + f * (sample.x - prev.x);
            cy = prev.y + f * (sample.y - prev.y);
        }
        // A repeated position would add a point with no length or direction.
        if (relativelyEqual(cx, prev.x) && relativelyEqual(cy, prev.y))
            continue;
        const double d = std::hypot(cx - prev.x, cy - prev.y);
        runningLength += d;
        if (!reachedSize) {
            // Drops the jitter at the start until the summed length reaches the stroke size.
            // Dropped points are not appended, so the next is still measured from the first point.
            // The i < max test lets the final sample through even in a short stroke.
            if (runningLength < options.size && i < max)
                continue;
            reachedSize = true;
        }
        StrokePoint point;
        point.x = cx;
        point.y = cy;
        point.pressure = sample.pressure >= 0 ? sample.pressure : 0.5;
        if (d > 0) {
            point.vectorX = (prev.x - cx) / d;
            point.vectorY = (prev.y - cy) / d;
        }
        point.distance = d;
        point.runningLength = runningLength;
        points.append(point);
    }
    if (points.size() >= 2) {
        points[0].vectorX = points[1].vectorX;
        points[0].vectorY = points[1].vectorY;
    } else {
        // Only one point is left, for instance when all samples coincide, so there is no
        // direction.
        points[0].vectorX = 0;
        points[0].vectorY = 0;
    }
    return points;
}

double getStrokeRadius(double size, double thinning, double pressure, const std::function<double(double)>& easing)
{
    // Pressure 0.5 or thinning 0 gives half the size. With size 16, thinning 0.5 and pressure 1, t
    // is 0.75 and, without easing, the radius is 12.
    const double t = 0.5 - thinning * (0.5 - pressure);
    return size * (easing ? easing(t) : t);
}

double simulatePressureFromVelocity(double previousPressure, double distance, double size)
{
    // Faster movement lowers the pressure gradually. From 0.5 with size 16, a distance of 16 gives
    // s = 1, r = 0 and a result of 0.25; a distance of 4 gives 0.53125.
    const double s = std::min(1.0, distance / size);
    const double r = std::min(1.0, 1.0 - s);
    return std::min(1.0, previousPressure + (r - previousPressure) * s * 0.5);
}

} // namespace PerfectFreehand
