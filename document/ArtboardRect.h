#pragma once

#include <QMetaType>
#include <QObject>

class QDebug;

// The artboard's output bounds in document pixels, with the aspect lock and the largest size
// the dimension control accepts. A value type: copied freely, compared member by member.
struct ArtboardRect
{
    Q_GADGET
    Q_PROPERTY(int x MEMBER x)
    Q_PROPERTY(int y MEMBER y)
    Q_PROPERTY(int width MEMBER width)
    Q_PROPERTY(int height MEMBER height)
    Q_PROPERTY(bool locked MEMBER locked)
    Q_PROPERTY(int maxValue MEMBER maxValue)

public:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool locked = false;
    int maxValue = 8192;

    friend bool operator==(const ArtboardRect& a, const ArtboardRect& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.locked == b.locked
               && a.maxValue == b.maxValue;
    }
    friend bool operator!=(const ArtboardRect& a, const ArtboardRect& b) { return !(a == b); }
};

// Prints the rectangle as a QRect (x, y, width, height).
QDebug operator<<(QDebug debug, const ArtboardRect& rect);

Q_DECLARE_METATYPE(ArtboardRect)
