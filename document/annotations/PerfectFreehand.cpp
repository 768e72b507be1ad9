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
    return 0.15 + (1.0 - streamline) * 0.85;
}

double startEasing(const TaperOptions& taper, double t)
{
    return taper.easing ? taper.easing(t) : t * (2.0 - t);
}

double endEasing(const TaperOptions& taper, double t)
{
    if (taper.easing)
        return taper.easing(t);
    const double u = t - 1.0;
    return u * u * u + 1.0;
}

double taperLength(const TaperOptions& taper, double size, double strokeLength)
{
    if (!taper.taperEnabled)
        return 0.0;
    return taper.taper > 0 ? taper.taper : std::max(size, strokeLength);
}

} // namespace

QList<StrokePoint> getStrokePoints(const QList<InputPoint>& input, const StrokeOptions& options)
{
    if (input.isEmpty())
        return {};
    QList<InputPoint> samples = input;
    if (samples.size() == 2) {
        const InputPoint a = samples[0];
        const InputPoint b = samples[1];
        samples.resize(1);
        for (int k = 1; k <= 4; ++k) {
            const double f = k / 4.0;
            samples.append({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.pressure + (b.pressure - a.pressure) * f});
        }
        samples.last() = b;
    } else if (samples.size() == 1) {
        samples.append({samples[0].x + 1, samples[0].y + 1, samples[0].pressure});
    }

    QList<StrokePoint> points;
    points.reserve(samples.size());
    StrokePoint first;
    first.x = samples[0].x;
    first.y = samples[0].y;
    first.pressure = samples[0].pressure >= 0 ? samples[0].pressure : 0.25;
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
        if (options.last && i == max) {
            cx = sample.x;
            cy = sample.y;
        } else {
            cx = prev.x + f * (sample.x - prev.x);
            cy = prev.y + f * (sample.y - prev.y);
        }
        if (relativelyEqual(cx, prev.x) && relativelyEqual(cy, prev.y))
            continue;
        const double d = std::hypot(cx - prev.x, cy - prev.y);
        runningLength += d;
        if (!reachedSize) {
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
        points[0].vectorX = 0;
        points[0].vectorY = 0;
    }
    return points;
}

double getStrokeRadius(double size, double thinning, double pressure, const std::function<double(double)>& easing)
{
    const double t = 0.5 - thinning * (0.5 - pressure);
    return size * (easing ? easing(t) : t);
}

double simulatePressureFromVelocity(double previousPressure, double distance, double size)
{
    const double s = std::min(1.0, distance / size);
    const double r = std::min(1.0, 1.0 - s);
    return std::min(1.0, previousPressure + (r - previousPressure) * s * 0.5);
}

QList<double> getStrokeRadii(const QList<StrokePoint>& points, const StrokeOptions& options)
{
    QList<double> radii;
    if (points.isEmpty())
        return radii;
    radii.reserve(points.size());
    const double size = options.size;
    const double length = points.last().runningLength;
    const double startTaper = taperLength(options.start, size, length);
    const double endTaper = taperLength(options.end, size, length);

    double q = points[0].pressure;
    for (qsizetype i = 0; i < std::min<qsizetype>(points.size(), 10); ++i) {
        const double p =
            options.simulatePressure ? simulatePressureFromVelocity(q, points[i].distance, size) : points[i].pressure;
        q = (q + p) / 2.0;
    }
    for (const StrokePoint& point : points) {
        double p = point.pressure;
        double r;
        if (options.thinning != 0) {
            if (options.simulatePressure)
                p = simulatePressureFromVelocity(q, point.distance, size);
            r = getStrokeRadius(size, options.thinning, p, options.easing);
        } else {
            r = size / 2.0;
        }
        q = p;
        r = std::max(r, 0.15 * size);
        const double fromStart = point.runningLength;
        const double fromEnd = length - point.runningLength;
        const double ts =
            startTaper > 0 && fromStart < startTaper ? startEasing(options.start, fromStart / startTaper) : 1.0;
        const double te = endTaper > 0 && fromEnd < endTaper ? endEasing(options.end, fromEnd / endTaper) : 1.0;
        radii.append(std::max(0.01, r * std::min(ts, te)));
    }
    return radii;
}

LiveStroke::LiveStroke(StrokeOptions options)
    : m_options(std::move(options))
    , m_streamlineFactor(streamlineFactor(m_options.streamline))
{
}

bool LiveStroke::addSample(const InputPoint& sample, Emitted* emitted)
{
    if (!m_started) {
        m_started = true;
        m_x = sample.x;
        m_y = sample.y;
        m_pressure = sample.pressure;
        return false;
    }
    const double cx = m_x + m_streamlineFactor * (sample.x - m_x);
    const double cy = m_y + m_streamlineFactor * (sample.y - m_y);
    const double d = std::hypot(cx - m_x, cy - m_y);
    if (d < 0.5)
        return false;
    m_length += d;
    const double size = m_options.size;
    const double p = m_options.simulatePressure ? simulatePressureFromVelocity(m_pressure, d, size) : sample.pressure;
    double r = getStrokeRadius(size, m_options.thinning, p, m_options.easing);
    r = std::max(r, 0.15 * size);
    if (m_options.start.taperEnabled && m_options.start.taper > 0)
        r *= startEasing(m_options.start, std::min(m_length / m_options.start.taper, 1.0));
    r = std::max(r, 0.01);
    emitted->x = cx;
    emitted->y = cy;
    emitted->radius = r;
    m_x = cx;
    m_y = cy;
    m_pressure = p;
    return true;
}

} // namespace PerfectFreehand
