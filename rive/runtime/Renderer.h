/*
 * Defines the drawing interface, its painter and recording implementations, and the types that
 * describe how content fits a frame. A caller brackets transform() and clipPath() with save() and
 * restore(), because both build on the state already set. The recorder stores its own copy of each
 * argument, so the caller's path, paint and image objects need not live until replay().
 */
#pragma once
// What an artboard draws through: paths with paints under a transform and a clip, and images.
// QPainterRenderer draws into a QPainter; DeferredRenderer records the calls and replays them
// into another renderer later (on another thread, into a texture).

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <memory>
#include <variant>
#include <vector>

namespace rive {

// The brush colours the stroke or the fill; thickness, cap and join count only when stroke is
// true.
struct RenderPaint
{
    bool stroke = false;
    QBrush brush;
    float thickness = 1.0f;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    QPainter::CompositionMode blend = QPainter::CompositionMode_SourceOver;
};

class Renderer
{
public:
    virtual ~Renderer() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void transform(const QTransform& matrix) = 0;
    virtual void clipPath(const QPainterPath& path) = 0;
    virtual void drawPath(const QPainterPath& path, const RenderPaint& paint) = 0;
    virtual void drawImage(const QImage& image, const QRectF& target, float opacity,
                           QPainter::CompositionMode blend) = 0;
};

class QPainterRenderer final : public Renderer
{
public:
    explicit QPainterRenderer(QPainter* painter)
        : m_painter(painter)
    {
    }
    void save() override { m_painter->save(); }
    void restore() override { m_painter->restore(); }
    // Passing true combines the matrix with the current one; without it each call would discard
    // the enclosing transforms.
    void transform(const QTransform& matrix) override { m_painter->setTransform(matrix, true); }
    void clipPath(const QPainterPath& path) override;
    void drawPath(const QPainterPath& path, const RenderPaint& paint) override;
    void drawImage(const QImage& image, const QRectF& target, float opacity, QPainter::CompositionMode blend) override;

private:
    // Borrowed and never deleted here, so the painter has to outlive this object and be active
    // while it draws.
    QPainter* m_painter;
};

// Records draw calls; replay() plays them, in order, into another renderer.
class DeferredRenderer final : public Renderer
{
public:
    void save() override { m_commands.emplace_back(Save{}); }
    void restore() override { m_commands.emplace_back(Restore{}); }
    void transform(const QTransform& matrix) override { m_commands.emplace_back(Transform{matrix}); }
    void clipPath(const QPainterPath& path) override { m_commands.emplace_back(Clip{path}); }
    void drawPath(const QPainterPath& path, const RenderPaint& paint) override
    {
        m_commands.emplace_back(DrawPath{path, paint});
    }
    void drawImage(const QImage& image, const QRectF& target, float opacity, QPainter::CompositionMode blend) override
    {
        m_commands.emplace_back(DrawImage{image, target, opacity, blend});
    }

    bool isEmpty() const { return m_commands.empty(); }
    size_t commandCount() const { return m_commands.size(); }
    void clear() { m_commands.clear(); }
    // Leaves the recording in place, so it can be played again; clear() empties it.
    void replay(Renderer& target) const;

private:
    struct Save
    {
    };
    struct Restore
    {
    };
    struct Transform
    {
        QTransform matrix;
    };
    struct Clip
    {
        QPainterPath path;
    };
    struct DrawPath
    {
        QPainterPath path;
        RenderPaint paint;
    };
    struct DrawImage
    {
        // QImage shares its pixels until one of the copies is modified, so recording an image does
        // not duplicate them.
        QImage image;
        QRectF target;
        float opacity;
        QPainter::CompositionMode blend;
    };
    std::vector<std::variant<Save, Restore, Transform, Clip, DrawPath, DrawImage>> m_commands;
};

// layout ignores the frame's size and scales by scaleFactor; none keeps the scale at 1.
enum class Fit { fill = 0, contain, cover, fitWidth, fitHeight, none, scaleDown, layout };

struct Alignment
{
    // -1 puts the content against the left or top edge of the frame, 0 centres it, and 1 puts it
    // against the right or bottom edge.
    float x = 0.0f, y = 0.0f;
};

// The transform that places content (the artboard's bounds) in frame under fit and alignment.
QTransform computeAlignment(Fit fit, Alignment alignment, const QRectF& frame, const QRectF& content,
                            float scaleFactor = 1.0f);

} // namespace rive
