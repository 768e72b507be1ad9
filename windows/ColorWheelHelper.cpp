/*
 * Maps between points and colours on the upper half of a disc split into two quarters. The left
 * quarter runs through the hues by angle and fades to white at the centre; the right one blends
 * greys with the selected hue. getQuarterAt tells which quarter a point is in, getWheelColorAt
 * gives the colour there, and getWheelPositionForColor goes back from a colour to a point in the
 * right quarter. They share polarOf, so a change to its angle convention affects all three.
 */
#include "windows/ColorWheelHelper.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

ColorWheelHelper* ColorWheelHelper::s_instance = nullptr;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Half the width of the strip around the vertical centre line that belongs to neither quarter.
constexpr double kGap = 1.0;
constexpr double kRimSoftening = 2.0;

struct Polar
{
    double distance;
    double angle;
};

// Shifts atan2's negative angles up by a full turn, giving 0 to 2 pi. With y growing downwards, pi
// is left, 1.5 pi straight up and 2 pi right, so the upper half has the larger angles.
Polar polarOf(double x, double y, double centerX, double centerY)
{
    const double dx = x - centerX;
    const double dy = y - centerY;
    double angle = std::atan2(dy, dx);
    if (angle < 0)
        angle += 2 * kPi;
    return {std::sqrt(dx * dx + dy * dy), angle};
}

bool inLeftQuarter(double x, double centerX, double angle)
{
    return x < centerX - kGap && angle >= kPi && angle <= 1.5 * kPi;
}

bool inRightQuarter(double x, double centerX, double angle)
{
    return x > centerX + kGap && angle >= 1.5 * kPi && angle <= 2 * kPi;
}

struct Rgb
{
    double r;
    double g;
    double b;
};

// The pure colour of a hue from 0 to 1: at full saturation and half lightness its channels reach
// from 0 to 1.
Rgb fullHue(double hue)
{
    const QColor full = QColor::fromHslF(static_cast<float>(std::clamp(hue, 0.0, 1.0)), 1.0f, 0.5f, 1.0f);
    return {full.redF(), full.greenF(), full.blueF()};
}

} // namespace

ColorWheelHelper::ColorWheelHelper(QObject* parent)
    : QObject(parent)
{
}

ColorWheelHelper* ColorWheelHelper::create(QQmlEngine*, QJSEngine*)
{
    if (!s_instance)
        s_instance = new ColorWheelHelper;
    QQmlEngine::setObjectOwnership(s_instance, QQmlEngine::CppOwnership);
    return s_instance;
}

int ColorWheelHelper::getQuarterAt(double x, double y, double centerX, double centerY, double radius,
                                   double extendedLeftRadius) const
{
    const Polar p = polarOf(x, y, centerX, centerY);
    // Handled before the plain radius check, since points out here would be rejected by it. Only
    // the left quarter extends outwards, and an extended radius of 0 turns this off.
    if (p.distance > radius && extendedLeftRadius > 0 && p.distance <= extendedLeftRadius)
        return x < centerX && p.angle >= kPi && p.angle <= 1.5 * kPi ? 0 : -1;
    if (p.distance > radius)
        return -1;
    if (x >= centerX - kGap && x <= centerX + kGap)
        return -1;
    if (inLeftQuarter(x, centerX, p.angle))
        return 0;
    if (inRightQuarter(x, centerX, p.angle))
        return 1;
    return -1;
}

QColor ColorWheelHelper::getWheelColorAt(double x, double y, double centerX, double centerY, double radius,
                                         double selectedHue, double huePadding) const
{
    const Polar p = polarOf(x, y, centerX, centerY);
    const bool left = inLeftQuarter(x, centerX, p.angle);
    const bool right = inRightQuarter(x, centerX, p.angle);
    // An invalid colour marks a point outside both quarters.
    if (p.distance > radius || (!left && !right))
        return {};

    double alpha = 1.0;
    if (p.distance > radius - kRimSoftening) {
        // Fades the last two pixels smoothly: e falls from 1 to 0 at the rim, and one pixel inside
        // it is 0.5, giving an alpha of 0.5. The divisor has to match kRimSoftening.
        const double e = (radius - p.distance) / 2.0;
        alpha = e * e * (3 - 2 * e);
    }

    Rgb out;
    if (left) {
        // The padding gives the first and last hue a band of constant colour at either end. It
        // must stay below pi / 4 for the end to lie after the start.
        const double start = kPi + huePadding;
        const double end = 1.5 * kPi - huePadding;
        const double t = std::clamp((p.angle - start) / (end - start), 0.0, 1.0);
        const Rgb full = fullHue(t);
        double w = std::min(p.distance / radius, 1.0);
        // Widens the white middle: a weight of 0.1 drops to 0.05, while 0.2 stays 0.2, so there is
        // no visible step.
        if (w < 0.2)
            w = (w / 0.2) * (w / 0.2) * 0.2;
        out = {1 + (full.r - 1) * w, 1 + (full.g - 1) * w, 1 + (full.b - 1) * w};
    } else {
        // Grey falls from 1 to 0.5 over the first 0.6 of the width and to 0 over the rest. Height
        // then blends it towards the full hue, which v = 1 shows pure.
        const double u = std::clamp((x - (centerX + 2)) / (radius - 2), 0.0, 1.0);
        const double grey = u < 0.6 ? 1 - 0.5 * u / 0.6 : 0.5 - 0.5 * (u - 0.6) / 0.4;
        const double v = std::clamp((centerY - y) / radius, 0.0, 1.0);
        const Rgb full = fullHue(selectedHue);
        out = {full.r * v + grey * (1 - v), full.g * v + grey * (1 - v), full.b * v + grey * (1 - v)};
    }
    return QColor::fromRgbF(static_cast<float>(out.r), static_cast<float>(out.g), static_cast<float>(out.b),
                            static_cast<float>(alpha));
}

QPointF ColorWheelHelper::getWheelPositionForColor(const QColor& color, double centerX, double centerY, double radius,
                                                   double selectedHue) const
{
    const Rgb full = fullHue(selectedHue);
    const double f3[3] = {full.r, full.g, full.b};
    const QColor rgb = color.toRgb();
    const double c3[3] = {rgb.redF(), rgb.greenF(), rgb.blueF()};
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    rgb.getHslF(&hue, &saturation, &lightness);

    // Solves color = f * full + (1 - f) * grey for f. The grey part cancels in the difference of
    // two channels, so each pair with distinct channels gives an estimate, and their mean is used.
    // Very dark colours, or those with no usable pair, keep the HSL saturation.
    double f = saturation;
    if (lightness >= 0.1) {
        double sum = 0;
        int counted = 0;
        const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (const auto& pair : pairs) {
            const double span = f3[pair[0]] - f3[pair[1]];
            if (std::abs(span) <= 0.001)
                continue;
            const double estimate = (c3[pair[0]] - c3[pair[1]]) / span;
            if (estimate >= -0.01 && estimate <= 1.01) {
                sum += estimate;
                ++counted;
            }
        }
        if (counted > 0)
            f = sum / counted;
    }
    f = std::clamp(f, 0.0, 1.0);

    // Keeps the division below defined when f is 1 and no grey is left.
    const double q = std::max(1 - f, 0.001);
    double grey = 0;
    for (int i = 0; i < 3; ++i)
        grey += std::clamp((c3[i] - f * f3[i]) / q, 0.0, 1.0);
    grey /= 3;

    // Reverses the two grey slopes of getWheelColorAt: 0.75 gives 1.2 * 0.25 = 0.3, and 0.25 gives
    // 0.6 + 0.8 * 0.25 = 0.8.
    const double u = std::clamp(grey < 0.5 ? 0.6 + 0.8 * (0.5 - grey) : 1.2 * (1 - grey), 0.0, 1.0);
    const double px = centerX + 2 + u * (radius - 2);
    const double py = centerY - f * radius;

    const Polar p = polarOf(px, py, centerX, centerY);
    // Width and height span a square, whose outer corner lies beyond the arc. Such points are
    // pulled back to the rim at the same angle.
    const QPointF rim(centerX + radius * std::cos(p.angle), centerY + radius * std::sin(p.angle));
    const bool rightQuarter = p.angle >= 1.5 * kPi && p.angle <= 2 * kPi;
    // With f at 0 the point lies on the base line, where the angle is 0 and not 2 pi, so the
    // quarter test alone would miss it.
    const bool onHorizontal = p.angle >= 0 && p.angle <= 0.01;
    if (rightQuarter || onHorizontal)
        return p.distance <= radius ? QPointF(px, py) : rim;
    if (p.distance <= radius)
        return {centerX + p.distance * std::cos(1.5 * kPi), centerY - p.distance};
    return {centerX + radius * std::cos(1.5 * kPi), centerY + radius * std::sin(1.5 * kPi)};
}
