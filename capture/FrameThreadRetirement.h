#pragma once

#include <QFuture>
#include <QList>
#include <QTemporaryDir>

#include <memory>

#include "capture/FrameData.h"

class CaptureThread;
class CrossPlatformManager;
class QThreadPool;

// The retirement of a capture model's frame thread: the thread is stopped, its pending frame
// writes are awaited, the capture stream is stopped behind the previous retirement's stop (of
// any model of the platform, PlatformCapture::captureThreadRetirement) and the frames directory
// is cleaned, all on the process-wide retirement pool, so that confirming, discarding or
// destroying a capture never blocks the GUI thread. The tasks touch only what they hold, never
// the model.
//
// Threads: retire runs on the GUI thread and returns at once.
class FrameThreadRetirement
{
public:
    // What a retirement waits for and cleans up.
    struct Work
    {
        CaptureThread* thread = nullptr; // taken over; deleted on the GUI thread at the end
        CrossPlatformManager* platform = nullptr;
        QFuture<void> freezeGrab;           // the last freeze grab
        QFuture<void> frameWrite;           // the last frame write of the model
        QFuture<void> storage;              // the running storage pass
        QFuture<void> previousCleanup;      // the cleanup of the model's previous retirement
        std::shared_ptr<QTemporaryDir> dir; // the frames directory
        QList<FrameData> frames;            // the frames kept; empty: the thread's buffer
        bool discard = false;               // remove the whole directory
    };

    struct Futures
    {
        QFuture<QList<FrameData>> frames; // the thread's buffer once it stopped
        QFuture<void> pendingWrites;      // the thread's frame writes
        QFuture<void> cleanup;            // everything, the directory cleaned last
    };

    FrameThreadRetirement() = delete;

    static Futures retire(const Work& work);

    // Waits, without a time limit, for every retirement of the process.
    static void waitForAll();

private:
    static QThreadPool* pool();
};
