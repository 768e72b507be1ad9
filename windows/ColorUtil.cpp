/*
 * Computes colours from colours: most methods convert the input to HSL or RGB, shift or blend its
 * components within their range, and return the result with the alpha kept. Several are thin forms
 * of one another: darken and desaturate negate the amount, complement is a spin by 180, and tint
 * and shade are mixes with white and black. The readability checks all rest on luminance. The
 * remaining methods turn colours into text or maps and back, with hue in degrees and other parts
 * in percent.
 */
#include "windows/ColorUtil.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

// Halves away from zero.
int roundAway(double value)
{
    // The cast cuts towards zero, so half is added on the side of the sign: 2.5 becomes 3 and -2.5
    // becomes -3. This makes a negative step the exact mirror of the positive one.
    return static_cast<int>(value >= 0 ? value + 0.5 : value - 0.5);
}

int percentStep(double amount)
{
    // Turns a percentage into steps on Qt's 0 to 255 scale: 10 percent is 25.5 and becomes 26.
    return roundAway(amount * 255.0 / 100.0);
}

// The HSL form with one of hue, saturation or lightness replaced, the alpha kept.
QColor withHsl(const QColor& color, int hue, int saturation, int lightness)
{
    // A colour without hue passes -1 here, which setHsl accepts. Returning RGB gives callers one
    // form whatever the input's was.
    QColor result;
    result.setHsl(hue, saturation, lightness, color.alpha());
    return result.toRgb();
}

} // namespace

ColorUtil::ColorUtil(QObject* parent)
    : QObject(parent)
{
}

// A step stops at either end of the range: a negative amount turns a lighten into a darken (and a
// saturate into a desaturate) rather than into no colour at all.
QColor ColorUtil::lighten(const QColor& color, double amount) const
{
    // The step is added, not scaled: a lightness of 128 lightened by 10 becomes 154, and white
    // stays at 255.
    const QColor hsl = color.toHsl();
    return withHsl(color, hsl.hslHue(), hsl.hslSaturation(), std::clamp(hsl.lightness() + percentStep(amount), 0, 255));
}

QColor ColorUtil::darken(const QColor& color, double amount) const
{
    return lighten(color, -amount);
}

QColor ColorUtil::saturate(const QColor& color, double amount) const
{
    const QColor hsl = color.toHsl();
    return withHsl(color, hsl.hslHue(), std::clamp(hsl.hslSaturation() + percentStep(amount), 0, 255), hsl.lightness());
}

QColor ColorUtil::desaturate(const QColor& color, double amount) const
{
    return saturate(color, -amount);
}

QColor ColorUtil::grayscale(const QColor& color) const
{
    // A step of -255 brings any saturation to 0. Lightness stays, so the grey follows HSL
    // lightness and not luminance.
    return desaturate(color, 100);
}

QColor ColorUtil::spin(const QColor& color, double degrees) const
{
    const QColor hsl = color.toHsl();
    // The remainder keeps the sign of its dividend: 30 spun by -90 gives -60, which the line below
    // turns into 300.
    int hue = (hsl.hslHue() + roundAway(degrees)) % 360;
    if (hue < 0)
        hue += 360;
    return withHsl(color, hue, hsl.hslSaturation(), hsl.lightness());
}

QColor ColorUtil::complement(const QColor& color) const
{
    return spin(color, 180);
}

QColor ColorUtil::brighten(const QColor& color, double amount) const
{
    // The same step goes to all three channels, so one that hits the limit shifts the hue: (250,
    // 100, 0) brightened by 20 gets 51 on each and ends as (255, 151, 51).
    const int d = roundAway(amount / 100.0 * 255.0);
    const QColor rgb = color.toRgb();
    return QColor(std::clamp(rgb.red() + d, 0, 255), std::clamp(rgb.green() + d, 0, 255),
                  std::clamp(rgb.blue() + d, 0, 255), rgb.alpha());
}

QColor ColorUtil::invert(const QColor& color) const
{
    const QColor rgb = color.toRgb();
    return QColor(255 - rgb.red(), 255 - rgb.green(), 255 - rgb.blue(), rgb.alpha());
}

QColor ColorUtil::alpha(const QColor& color, double value) const
{
    QColor result = color;
    // The clamp lets fadeIn and fadeOut pass sums outside 0 to 1.
    result.setAlphaF(static_cast<float>(std::clamp(value, 0.0, 1.0)));
    return result;
}

QColor ColorUtil::fadeIn(const QColor& color, double amount) const
{
    // The amount is in points of full opacity, not relative to the present alpha: 0.5 faded in by
    // 10 gives 0.6.
    return alpha(color, color.alphaF() + amount / 100.0);
}

QColor ColorUtil::fadeOut(const QColor& color, double amount) const
{
    return alpha(color, color.alphaF() - amount / 100.0);
}

// The amount is the share of color1, and the more opaque colour gets extra weight in the channels.
// With alphas 1 and 0.5 at 50 percent, w starts at 0 and a is 0.5, so w becomes 0.5 and color1
// counts for 0.75.
QColor ColorUtil::mix(const QColor& color1, const QColor& color2, double amount) const
{
    const QColor c1 = color1.toRgb();
    const QColor c2 = color2.toRgb();
    const double p = std::clamp(amount / 100.0, 0.0, 1.0);
    double w = 2 * p - 1;
    const double a = c1.alphaF() - c2.alphaF();
    // The product is -1 when one colour is fully transparent, the other opaque, and the
    // transparent one has the whole share. The division would then be by zero, so w stays as it
    // is.
    if (w * a != -1)
        w = (w + a) / (1 + w * a);
    const double w1 = (w + 1) / 2;
    const double w2 = 1 - w1;
    QColor result(roundAway(c1.red() * w1 + c2.red() * w2), roundAway(c1.green() * w1 + c2.green() * w2),
                  roundAway(c1.blue() * w1 + c2.blue() * w2));
    // Alpha follows the plain share p, without the opacity weighting.
    result.setAlphaF(static_cast<float>(c1.alphaF() * p + c2.alphaF() * (1 - p)));
    return result;
}

QColor ColorUtil::tint(const QColor& color, double amount) const
{
    // White comes first, so the amount is the share of white: opaque black tinted by 20 gives 51
    // in each channel.
    return mix(QColor(Qt::white), color, amount);
}

QColor ColorUtil::shade(const QColor& color, double amount) const
{
    return mix(QColor(Qt::black), color, amount);
}

double ColorUtil::luminance(const QColor& color) const
{
    const QColor rgb = color.toRgb();
    // Undoes the sRGB curve, since the weights apply to linear light. They add up to 1, so black
    // gives 0 and white 1.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

bool ColorUtil::isDark(const QColor& color) const
{
    // The limit applies to linear light, so a middle grey of 128, at about 0.22, counts as dark.
    return luminance(color) < 0.5;
}

bool ColorUtil::isLight(const QColor& color) const
{
    return !isDark(color);
}

double ColorUtil::contrast(const QColor& color1, const QColor& color2) const
{
    const double l1 = luminance(color1);
    const double l2 = luminance(color2);
    // The order of the colours does not matter. Equal ones give 1, black and white give 1.05 /
    // 0.05 = 21, and the added 0.05 keeps the divisor above zero.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

bool ColorUtil::isReadable(const QColor& foreground, const QColor& background, double minContrast) const
{
    return contrast(foreground, background) >= minContrast;
}

QString ColorUtil::toHex(const QColor& color, bool includeHash, bool includeAlpha) const
{
    const QColor rgb = color.toRgb();
    QString text;
    // Alpha comes first, the order QColor parses: red at alpha 128 gives 80FF0000. An opaque
    // colour gets six digits even when alpha is asked for.
    if (includeAlpha && rgb.alpha() <= 254)
        text = QString::asprintf("%02X%02X%02X%02X", rgb.alpha(), rgb.red(), rgb.green(), rgb.blue());
    else
        text = QString::asprintf("%02X%02X%02X", rgb.red(), rgb.green(), rgb.blue());
    return includeHash ? QLatin1Char('#') + text : text;
}

QString ColorUtil::toRgba(const QColor& color) const
{
    const QColor rgb = color.toRgb();
    if (rgb.alpha() == 255)
        return QStringLiteral("rgb(%1, %2, %3)").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue());
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(rgb.red())
        .arg(rgb.green())
        .arg(rgb.blue())
        .arg(rgb.alphaF(), 0, 'f', 2);
}

QString ColorUtil::toHsla(const QColor& color) const
{
    const QColor hsl = color.toHsl();
    // Qt reports a hue of -1 for greys, which is written as 0.
    const int hue = std::max(hsl.hslHue(), 0);
    const int saturation = static_cast<int>(std::lround(hsl.hslSaturationF() * 100.0f));
    const int lightness = static_cast<int>(std::lround(hsl.lightnessF() * 100.0f));
    if (hsl.alpha() == 255)
        return QStringLiteral("hsl(%1, %2%, %3%)").arg(hue).arg(saturation).arg(lightness);
    return QStringLiteral("hsla(%1, %2%, %3%, %4)")
        .arg(hue)
        .arg(saturation)
        .arg(lightness)
        .arg(hsl.alphaF(), 0, 'f', 2);
}

QColor ColorUtil::random() const
{
    auto* generator = QRandomGenerator::global();
    // The upper bound is exclusive, so each channel covers 0 to 255.
    const int red = generator->bounded(256);
    const int green = generator->bounded(256);
    const int blue = generator->bounded(256);
    return QColor(red, green, blue);
}

QColor ColorUtil::fromString(const QString& str) const
{
    return QColor::fromString(str);
}

QVariantMap ColorUtil::getHsl(const QColor& color) const
{
    const QColor hsl = color.toHsl();
    const double hue = hsl.hslHueF();
    // Greys have a negative hue and yield 0, while a hue just below a full turn can round up to
    // 360.
    return {
        {QStringLiteral("h"), hue < 0 ? 0 : roundAway(hue * 360.0)},
        {QStringLiteral("s"), roundAway(hsl.hslSaturationF() * 100.0)},
        {QStringLiteral("l"), roundAway(hsl.lightnessF() * 100.0)},
    };
}

QColor ColorUtil::fromHsl(double h, double s, double l, double a) const
{
    // Hue is clamped and not wrapped: 370 gives the same colour as 360.
    return QColor::fromHslF(
        static_cast<float>(std::clamp(h / 360.0, 0.0, 1.0)), static_cast<float>(std::clamp(s / 100.0, 0.0, 1.0)),
        static_cast<float>(std::clamp(l / 100.0, 0.0, 1.0)), static_cast<float>(std::clamp(a, 0.0, 1.0)));
}

QColor ColorUtil::fromHex(const QString& hex) const
{
    QString text = hex.trimmed();
    if (!text.startsWith(QLatin1Char('#')))
        text.prepend(QLatin1Char('#'));
    // Three digits after the hash are doubled, so f80 becomes #ff8800. Other lengths go to Qt as
    // they are, and text it cannot parse yields an invalid colour.
    if (text.size() == 4) {
        QString expanded(QStringLiteral("#"));
        for (int i = 1; i < 4; ++i)
            expanded += QString(2, text.at(i));
        text = expanded;
    }
    return QColor::fromString(text);
}
