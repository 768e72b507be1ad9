#pragma once

#include "platform/TextLineRegion.h"

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class CaptureModel;
class CrossPlatformManager;

Q_MOC_INCLUDE("capture/CaptureModel.h")

// The text lines of a capture's frames, for the highlighter to snap to. Each frame is recognised
// once, whole, in the fast mode and off the GUI thread; its line rectangles (pixels of the frame
// image, which are canvas coordinates) stay cached by frame index until clear(), which the
// application calls whenever the current document changes. One recognition runs at a time; a
// request made while one runs is dropped. Lives on the GUI thread.
class TextDetectionCache : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TextDetectionCache is created by the application")
    Q_PROPERTY(bool detecting READ isDetecting NOTIFY detectingChanged)
    Q_PROPERTY(bool available READ isAvailable CONSTANT)

public:
    TextDetectionCache(CrossPlatformManager* platformManager, QObject* parent = nullptr);

    bool isDetecting() const { return m_detecting; }
    bool isAvailable() const;

    Q_INVOKABLE void detectForFrame(int frameIndex, CaptureModel* captureModel);
    // Whether the frame's lines are cached (also when it has none).
    Q_INVOKABLE bool hasResults(int frameIndex) const;
    // The line whose vertical middle is nearest to (x, y), below `threshold` away, among the
    // lines whose extent widened by their own height on each side holds x; empty for none.
    Q_INVOKABLE QVariantMap findNearestLine(int frameIndex, double x, double y, double threshold) const;
    Q_INVOKABLE QVariantList getRegions(int frameIndex) const;
    Q_INVOKABLE void clear();

signals:
    void detectingChanged();
    void detectionCompleted(int frameIndex, int lineCount);

private slots:
    void onDetectionFinished();

private:
    CrossPlatformManager* m_platformManager = nullptr;
    QHash<int, QList<TextLineRegion>> m_resultsByFrame;
    bool m_detecting = false;
    int m_pendingFrame = -1;
    QFutureWatcher<QList<TextLineRegion>> m_watcher;
};
