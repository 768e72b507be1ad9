/*
 * Builds a fill from the map QML hands over and compares two fills. The fallbacks given here
 * repeat the member defaults in the header, so a changed default has to be changed in both places.
 */
#include "document/BackgroundFill.h"

#include <QtNumeric>

BackgroundFill BackgroundFill::fromVariantMap(const QVariantMap& map)
{
    BackgroundFill fill;
    fill.type = map.value(QStringLiteral("type"), -1).toInt();
    // Checked with contains because an absent colour must keep the default, while a string that
    // names no colour gives an invalid QColor.
    if (map.contains(QStringLiteral("solidColor")))
        fill.solidColor = QColor::fromString(map.value(QStringLiteral("solidColor")).toString());
    if (map.contains(QStringLiteral("gradientColors"))) {
        fill.gradientColors.clear();
        const QVariantList colors = map.value(QStringLiteral("gradientColors")).toList();
        // Stored as QColor and not as text, so that two lists compare by colour.
        for (const QVariant& color : colors)
            fill.gradientColors.append(QColor::fromString(color.toString()));
    }
    fill.noiseScale = map.value(QStringLiteral("noiseScale"), 1.0).toDouble();
    fill.noiseIntensity = map.value(QStringLiteral("noiseIntensity"), 1.0).toDouble();
    fill.presetIndex = map.value(QStringLiteral("presetIndex"), 0).toInt();
    fill.gradientGrain = map.value(QStringLiteral("gradientGrain"), 0.015).toDouble();
    fill.gradientRotation = map.value(QStringLiteral("gradientRotation"), 0.0).toDouble();
    fill.imageMode = map.value(QStringLiteral("imageMode"), 0).toInt();
    fill.imageAssetId = map.value(QStringLiteral("imageAssetId")).toString();
    return fill;
}

bool operator==(const BackgroundFill& a, const BackgroundFill& b)
{
    // qFuzzyCompare is relative: 0.1 + 0.2 equals 0.3 here, but 0 matches nothing except 0.
    return a.type == b.type && a.solidColor == b.solidColor && a.gradientColors == b.gradientColors
           && qFuzzyCompare(a.noiseScale, b.noiseScale) && qFuzzyCompare(a.noiseIntensity, b.noiseIntensity)
           && a.presetIndex == b.presetIndex && qFuzzyCompare(a.gradientGrain, b.gradientGrain)
           && qFuzzyCompare(a.gradientRotation, b.gradientRotation) && a.imageMode == b.imageMode
           && a.imageAssetId == b.imageAssetId;
}
