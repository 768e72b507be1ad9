/*
 * Prints just the four bounds, leaving out locked and maxValue.
 */
#include "document/ArtboardRect.h"

#include <QDebug>
#include <QRect>

QDebug operator<<(QDebug debug, const ArtboardRect& rect)
{
    return debug << QRect(rect.x, rect.y, rect.width, rect.height);
}
