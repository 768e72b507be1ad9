#pragma once

#include "document/TextureBudget.h"
#include "document/annotations/PerfectFreehand.h"

#include <QColor>
#include <QList>
#include <QMatrix4x4>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSGGeometry>

class FreehandAnnotation;

// Draws one pen or highlighter stroke in the scene graph as a chain of variable-width capsules,
// each two triangles of six vertices. A full rebuild smooths, tapers and subdivides the whole stroke,
// then merges the capsules that one longer capsule covers to within a fraction of a pixel, so
// that a stroke costs what its outline needs, not what its samples number; while the user draws,
// each new sample appends one capsule. During a bounding-box resize the old geometry is only
// transformed and rebuilt once the resize ends.
//
// GUI thread, except updatePaintNode, which runs on the render thread while the GUI thread is
// blocked in the scene graph's synchronisation.
class StrokeRenderer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FreehandAnnotation* annotation READ annotation WRITE setAnnotation NOTIFY annotationChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY strokeColorChanged)
    Q_PROPERTY(QRectF strokeBounds READ strokeBounds NOTIFY strokeBoundsChanged)
    // A translucent stroke (a highlighter's) is drawn opaque into a layer of its bounds and the
    // layer made translucent, so that its overlapping capsules do not darken where they meet.
    // Layers take memory by their area, so they share one budget for every stroke (see
    // TextureBudget): a layer past it is made at a lower resolution, `layerTextureSize` (empty
    // while the layer has all of its bounds' pixels).
    Q_PROPERTY(bool wantsLayer READ wantsLayer WRITE setWantsLayer NOTIFY wantsLayerChanged)
    Q_PROPERTY(QSize layerTextureSize READ layerTextureSize NOTIFY layerTextureSizeChanged)
    // The parts of the canvas that must be drawn now (the artboard, around the view), in this
    // item's coordinates: capsules wholly outside them are not made, so that a stroke whose
    // samples reach far beyond what can be seen holds only what can be. None: all are made.
    Q_PROPERTY(QVariantList drawnRegions READ drawnRegions WRITE setDrawnRegions NOTIFY drawnRegionsChanged)

public:
    struct StrokeAttributes
    {
        float x, y;
        float p0x, p0y;
        float p1x, p1y;
        float r0, r1;
        float cornerId;
    };
    static const QSGGeometry::AttributeSet& StrokeAttributeSet();

    explicit StrokeRenderer(QQuickItem* parent = nullptr);
    ~StrokeRenderer() override;

    FreehandAnnotation* annotation() const { return m_annotation; }
    void setAnnotation(FreehandAnnotation* annotation);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor& color);
    QRectF strokeBounds() const;
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wants);
    QSize layerTextureSize() const { return m_layerTextureSize; }
    QVariantList drawnRegions() const { return m_drawnRegions; }
    void setDrawnRegions(const QVariantList& regions);
    // The layers' budget, in pixels of stroke bounds: 64 MB of layer texture, and as much of depth
    // and stencil. Shared by a thousand strokes, each layer costs the graphics driver more than its
    // pixels, so that the budget holds half of what a few full-size layers would take.
    static constexpr qint64 kLayerBudgetPixels = qint64(16) << 20;
    // What the strokes' layers hold now, in pixels.
    static qint64 layerPixelsGranted();
    int capsuleCount() const;
    // How far a merged capsule's outline may lie from the capsules it replaces, in document pixels.
    static constexpr double kOutlineTolerance = 0.25;

    static void subdivideCatmullRom(const QList<QPointF>& points, const QList<double>& radii, int k,
                                    QList<QPointF>& outPoints, QList<double>& outRadii);
    // The stroke's smoothed centre line and its radii, subdivided for drawing, before covered
    // capsules are merged; false (nothing written) where the stroke has fewer than two points.
    static bool subdividedCentreline(const QList<PerfectFreehand::InputPoint>& input,
                                     const PerfectFreehand::StrokeOptions& options, QList<QPointF>& outPoints,
                                     QList<double>& outRadii);
    // Leaves out the points whose capsules the capsule between their neighbours covers to within
    // `tolerance`, centre and radius alike. Linear in the points.
    static void mergeCoveredCapsules(QList<QPointF>& points, QList<double>& radii, double tolerance);

signals:
    void annotationChanged();
    void strokeColorChanged();
    void strokeBoundsChanged();
    void wantsLayerChanged();
    void layerTextureSizeChanged();
    void drawnRegionsChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private slots:
    void onStrokeDataChanged();
    void onResizingChanged();

private:
    // The one way the vertex list is replaced or emptied: what the scene graph holds of it is
    // then all stale (appending keeps what was sent).
    void replaceVertices(QList<StrokeAttributes> vertices);
    void rebuildFullGeometry();
    // The whole stroke's capsules within the cull area and the bounds of all of them, from the
    // annotation's points alone; `culled` says whether any was left out.
    QList<StrokeAttributes> fullGeometry(QRectF* bounds, bool* culled = nullptr) const;
    void appendLiveVertices(int from, int to);
    void syncLiveState();
    void appendCapsuleQuad(const QPointF& p0, double r0, const QPointF& p1, double r1);
    void handleResizeUpdate();
    void resetLiveState();
    void applyBoundsToSize();
    // Asks the budget for this stroke's layer, or gives it back, for its wish and bounds now.
    void updateLayerGrant();
    // The layer's bounds in whole pixels (empty without a layer).
    QSize layerPixels() const;
    void takeLayerShare();
    // The drawn regions joined (null for none).
    QRectF drawnArea() const;
    // The area a full rebuild makes capsules in, from the drawn regions (null: everywhere).
    QRectF cullAreaNow() const;

    FreehandAnnotation* m_annotation = nullptr;
    QColor m_strokeColor;

    // The live radius rule's state: the streamlined position, the pressure, the running length,
    // and the last point emitted with its radius.
    QPointF m_livePosition;
    double m_livePressure = 0.5;
    double m_liveLength = 0;
    QPointF m_lastPoint;
    double m_lastRadius = 0;
    bool m_emitted = false;

    int m_processedCount = 0;
    bool m_needsFullRebuild = true;

    QList<StrokeAttributes> m_vertices;
    // How many of the vertices, from the first, the scene graph's geometry holds as they are.
    int m_uploadedCount = 0;
    // Whether capsules were appended live since the last full rebuild (those are never left out).
    bool m_drawnLive = false;

    QRectF m_bounds;
    bool m_boundsValid = false;

    QVariantList m_drawnRegions;
    // Where the last full rebuild made capsules (null: everywhere), and whether it left any out.
    QRectF m_cullArea;
    bool m_culled = false;

    bool m_wantsLayer = false;
    std::unique_ptr<TextureBudget::Share> m_layerShare;
    QSize m_layerTextureSize;

    bool m_inResize = false;
    QRectF m_resizeStartStrokeBounds;
    QRectF m_resizeStartAnnotationBounds;
    QMatrix4x4 m_resizeTransform;
    int m_resizeFrames = 0;
};
