#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The Sobel edge image of an 8-bit grayscale frame: small free functions without state.
namespace EdgeDetection {

QImage toGrayscale(const QImage& image);
// The response of a 3 x 3 kernel (row 0 meets the row above, column 0 the pixel on the left;
// outside pixels count as 0), truncated and clipped to 0..255.
QImage convolution(const int (&kernel)[3][3], const QImage& gray);
void magnitude(const QImage& gx, const QImage& gy, QImage& out);
QImage sobel(const QImage& gray);

} // namespace EdgeDetection

// The long straight edges of a captured frame (window borders, panel edges, table lines) as snap
// positions for the artboard's crop: vertical guides are x positions, horizontal guides y
// positions, in the frame's pixels. Results are kept per frame index. The asynchronous path
// computes on Qt's global pool; at most one such task runs, a new request cancelling and waiting
// for the previous one. The table is guarded by a mutex held only to copy in or out.
class SnapGuideGenerator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SnapGuideGenerator is created by its capture model")
    Q_PROPERTY(int edgeThreshold READ edgeThreshold WRITE setEdgeThreshold NOTIFY edgeThresholdChanged)
    Q_PROPERTY(int minLineLength READ minLineLength WRITE setMinLineLength NOTIFY minLineLengthChanged)
    Q_PROPERTY(int clusterDistance READ clusterDistance WRITE setClusterDistance NOTIFY clusterDistanceChanged)

public:
    struct FrameGuides
    {
        QList<int> vertical;
        QList<int> horizontal;
    };

    explicit SnapGuideGenerator(QObject* parent = nullptr);
    ~SnapGuideGenerator() override;

    int edgeThreshold() const { return m_edgeThreshold; }
    int minLineLength() const { return m_minLineLength; }
    int clusterDistance() const { return m_clusterDistance; }
    void setEdgeThreshold(int value);
    void setMinLineLength(int value);
    void setClusterDistance(int value);

    // With a frame size, the image is that frame stored at a lower resolution (it holds fewer
    // pixels): the guides are given in the frame's pixels all the same.
    Q_INVOKABLE void generateFromImage(const QImage& image, int frameIndex = 0, const QSize& frameSize = QSize());
    Q_INVOKABLE void generateFromImageAsync(const QImage& image, int frameIndex = 0, const QSize& frameSize = QSize());
    Q_INVOKABLE QList<int> verticalGuides(int frameIndex = 0) const;
    Q_INVOKABLE QList<int> horizontalGuides(int frameIndex = 0) const;
    Q_INVOKABLE bool hasGuides(int frameIndex) const;
    Q_INVOKABLE void clearGuides(int frameIndex = -1);
    void cancelGeneration();

    QList<int> extractLines(const QImage& edges, bool vertical) const;
    QList<int> clusterPositions(QList<int> positions) const;

signals:
    void guidesGenerated(int frameIndex);
    void edgeThresholdChanged();
    void minLineLengthChanged();
    void clusterDistanceChanged();

private:
    int m_edgeThreshold = 30;
    int m_minLineLength = 100;
    int m_clusterDistance = 5;
    QHash<int, FrameGuides> m_guidesByFrame;
    mutable QMutex m_mutex;
    QFutureWatcher<void>* m_watcher = nullptr;
};
