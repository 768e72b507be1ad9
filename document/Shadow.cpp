/*
 * Compares two shadows field by field; a zero double matches only another zero.
 */
#include "document/Shadow.h"

#include <QtNumeric>

bool operator==(const Shadow& a, const Shadow& b)
{
    return a.opacity == b.opacity && qFuzzyCompare(a.angle, b.angle) && qFuzzyCompare(a.blur, b.blur)
           && qFuzzyCompare(a.distance, b.distance) && a.color == b.color;
}
