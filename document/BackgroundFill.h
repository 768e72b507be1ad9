#pragma once

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What is drawn behind the capture: type -1 nothing, 0 a solid colour, 1 a gradient, 2 an
// image (imageMode 0 the capture itself, blurred; 1 the imported image imageAssetId).
struct BackgroundFill
{
    Q_GADGET
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(QColor solidColor MEMBER solidColor)
    Q_PROPERTY(QVariantList gradientColors MEMBER gradientColors)
    Q_PROPERTY(double noiseScale MEMBER noiseScale)
    Q_PROPERTY(double noiseIntensity MEMBER noiseIntensity)
    Q_PROPERTY(int presetIndex MEMBER presetIndex)
    Q_PROPERTY(double gradientGrain MEMBER gradientGrain)
    Q_PROPERTY(double gradientRotation MEMBER gradientRotation)
    Q_PROPERTY(int imageMode MEMBER imageMode)
    Q_PROPERTY(QString imageAssetId MEMBER imageAssetId)

public:
    int type = -1;
    QColor solidColor = QColor(0xD6, 0xE5, 0xED);
    QVariantList gradientColors;
    double noiseScale = 1.0;
    double noiseIntensity = 1.0;
    int presetIndex = 0;
    double gradientGrain = 0.015;
    double gradientRotation = 0.0;
    int imageMode = 0;
    QString imageAssetId;

    // The map form QML writes: the member names as keys, colours as colour strings; a
    // missing key keeps the default. Nothing is clamped or validated.
    static BackgroundFill fromVariantMap(const QVariantMap& map);

    friend bool operator==(const BackgroundFill& a, const BackgroundFill& b);
    friend bool operator!=(const BackgroundFill& a, const BackgroundFill& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(BackgroundFill)
