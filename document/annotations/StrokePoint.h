#pragma once

// One recorded sample of a freehand stroke, in the annotation's local coordinates.
struct StrokePoint
{
    double x = 0;
    double y = 0;
    double pressure = 0;
};
