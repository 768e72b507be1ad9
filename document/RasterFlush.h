#pragma once

#include <QQuickItem>

// A point in the drawing order at which a software rasteriser draws what it was given before
// going on. Such a rasteriser sorts a frame's triangles into scenes of the screen's tiles ahead of
// drawing them, and a frame of many annotations fills scenes faster than its threads draw them:
// each queued scene holds tens of megabytes until it is drawn. Placed between groups of
// annotations, these points bound that queue to one group's triangles. A point draws nothing, and
// where the frame is drawn by a graphics processor it does nothing.
//
// GUI thread, except updatePaintNode, which runs on the render thread while the GUI thread is
// blocked in the scene graph's synchronisation.
class RasterFlush : public QQuickItem
{
    Q_OBJECT

public:
    explicit RasterFlush(QQuickItem* parent = nullptr);

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
};
