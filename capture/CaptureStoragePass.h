#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

#include "capture/CaptureStorage.h"
#include "capture/FrameData.h"

// The storage pass of one capture: every frame brought into its final stored form on the
// frame-storage pool, in frame order, once the capture's frames are final. A frame the frame
// thread or the model already wrote is not encoded again; a frame that cannot be stored keeps
// the file it has. The pass runs at most once per capture: it stays Running when its result is
// dropped (the capture went on to something else) and Done once the model took its result.
//
// Threads: start, take and the completion run on the thread that owns the pass (the GUI
// thread); the per-frame jobs run on CaptureStorage::workerPool() and touch only their copies.
class CaptureStoragePass : public QObject
{
    Q_OBJECT

public:
    enum class State { NotRun, Running, Done };

    // One frame's job, built on the owner's thread.
    struct FrameJob
    {
        FrameData frame;
        QString sourcePath; // the frame's current file, empty when none
        bool isCurrent = false;
        QFuture<CaptureStorage::Result> ownWrite; // the model's deferred write of the frame, if any
    };

    // What one pass produced, in frame order.
    struct StoredFrames
    {
        QList<FrameData> frames;
        QImage currentImage; // the current frame as stored, when that differs from its grab
        QList<QString> warnings;
        QList<CaptureStorage::Result> results;
    };

    explicit CaptureStoragePass(QObject* parent = nullptr);

    State state() const { return m_state; }
    // The running pass, for work that must wait for it; empty when none runs.
    QFuture<StoredFrames> future() const { return m_future; }

    // A new capture's frames: the next pass may run.
    void reset() { m_state = State::NotRun; }

    // Starts the pass over the jobs; `completed` reports it unless the owner drops it first.
    // `targetSize` is the captured screen's logical size, to which frames are scaled at "1x".
    void start(const QList<FrameJob>& jobs, const std::shared_ptr<QTemporaryDir>& dir, const QSize& targetSize,
               const CaptureStorage::Options& options, quint64 ticket);

    // The owner took the result of the running pass: the pass is done; logs its outcome.
    void finish(const StoredFrames& stored);
    // The owner dropped the running pass: its future is released, the pass stays Running, so
    // no later pass runs for this capture.
    void drop() { m_future = QFuture<StoredFrames>(); }

    // The analytics properties of a finished pass; the finalization time is the
    // finalization timer's when it is valid, else the pass's own.
    QVariantMap statistics(const StoredFrames& stored, const QElapsedTimer& finalization) const;

signals:
    // The pass of `ticket` has ended; the owner drops a ticket that is no longer its own.
    void completed(quint64 ticket, const CaptureStoragePass::StoredFrames& stored);

private:
    State m_state = State::NotRun;
    QFuture<StoredFrames> m_future;
    CaptureStorage::Options m_options;
    QElapsedTimer m_passTimer;
};
