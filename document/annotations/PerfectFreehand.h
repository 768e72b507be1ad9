#pragma once

#include <QList>

#include <functional>

// The stroke model of pen and highlighter strokes: recorded samples are streamlined into stroke
// points, and a point's radius follows from the stroke's size, thinning and a real or simulated
// pressure (the stroke renderer adds the tapers). Plain value computation, callable from any
// thread.
namespace PerfectFreehand {

struct InputPoint
{
    double x = 0;
    double y = 0;
    // 0 to 1; negative when no pressure was recorded.
    double pressure = -1;
};

struct StrokePoint
{
    double x = 0;
    double y = 0;
    double pressure = 0.5;
    // Unit vector back to the previous stroke point.
    double vectorX = 0;
    double vectorY = 0;
    double distance = 0;
    double runningLength = 0;
};

struct TaperOptions
{
    bool cap = true;
    // Taper length; with taperEnabled and a value of 0 or below the taper spans
    // max(size, stroke length).
    double taper = 0;
    bool taperEnabled = false;
    std::function<double(double)> easing;
};

struct StrokeOptions
{
    double size = 16;
    double thinning = 0.5;
    double smoothing = 0.5;
    double streamline = 0.5;
    bool simulatePressure = true;
    bool last = false;
    std::function<double(double)> easing;
    TaperOptions start;
    TaperOptions end;
};

QList<StrokePoint> getStrokePoints(const QList<InputPoint>& points, const StrokeOptions& options);
double getStrokeRadius(double size, double thinning, double pressure, const std::function<double(double)>& easing);
double simulatePressureFromVelocity(double previousPressure, double distance, double size);

} // namespace PerfectFreehand
