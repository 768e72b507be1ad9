#pragma once

#include <QColor>
#include <QMetaType>
#include <QObject>

// A drop shadow: opacity in percent (0 draws none), the direction of the offset in degrees
// (90 is straight down, y pointing down), blur radius and offset length in pixels.
struct Shadow
{
    Q_GADGET
    Q_PROPERTY(int opacity MEMBER opacity)
    Q_PROPERTY(double angle MEMBER angle)
    Q_PROPERTY(double blur MEMBER blur)
    Q_PROPERTY(double distance MEMBER distance)
    Q_PROPERTY(QColor color MEMBER color)

public:
    int opacity = 35;
    double angle = 90.0;
    double blur = 90.0;
    double distance = 15.0;
    QColor color = QColor(0, 0, 0);

    // Doubles compare with Qt's relative fuzzy comparison.
    friend bool operator==(const Shadow& a, const Shadow& b);
    friend bool operator!=(const Shadow& a, const Shadow& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(Shadow)
