#pragma once

#include <QList>
#include <QRect>
#include <QUuid>

#include "capture/FrameData.h"

// What a document keeps of one capture: its id, its frames and the current one, the selection
// (logical, relative to the captured screen) and the screen it was taken on.
struct CaptureRecord
{
    QUuid captureId;
    QList<FrameData> frames;
    int currentFrameIndex = 0;
    QRect selectionMask;
    double devicePixelRatio = 0.0;
    QRect currentSelection;
    qint64 timestamp = 0;
    int capturedScreenIndex = 0;
    QRect capturedScreenGeometry;

    bool hasCurrentFrame() const { return currentFrameIndex >= 0 && currentFrameIndex < frames.size(); }
};
