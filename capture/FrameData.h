#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QtGlobal>

// One buffered frame of a capture: its size, when it was taken, the input state at that moment
// and where its image file lives. Shared by the frame thread and the capture model.
struct FrameData
{
    struct InputEvent
    {
        int mouseX = 0; // global cursor position, logical
        int mouseY = 0;
        int buttons = 0;     // Qt mouse-button values, ORed
        int modifiers = 0;   // Qt keyboard-modifier values, ORed
        QList<int> keysDown; // key codes 0..127 that are down, ascending
    };

    int width = -1;
    int height = -1;
    qint64 timestamp = 0; // wall-clock milliseconds since the epoch
    InputEvent inputEvent;
    int diskIndex = -1; // the frame's number within the capture, the stem of its file
    QString storageFileName;
    int storedWidth = -1;
    int storedHeight = -1;
    QString storageFormat;     // "webp" or "png" once stored
    QString storageQuality;    // "lossless" or "lossy" once stored
    QFuture<void> writeFuture; // the write of the live file

    bool isValid() const { return width >= 0 && height >= 0 && diskIndex >= 0; }
};
