/*
 * Draws paths and images into a QPainter, plays recorded commands into another renderer, and
 * computes the matrix that fits content into a frame. Each draw sets its own blend mode and leaves
 * SourceOver behind, while transforms and clips stay in force until a restore(). Replay goes
 * through the Renderer interface, so its target can be a painter or another recorder.
 */
#include "rive/runtime/Renderer.h"

#include <QPen>

#include <algorithm>

namespace rive {

void QPainterRenderer::clipPath(const QPainterPath& path)
{
    // The first clip replaces and later ones intersect, so nested clips can only narrow the area
    // until a restore().
    m_painter->setClipPath(path, m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QPainterRenderer::drawPath(const QPainterPath& path, const RenderPaint& paint)
{
    m_painter->setCompositionMode(paint.blend);
    if (paint.stroke) {
        QPen pen(paint.brush, paint.thickness, Qt::SolidLine, paint.cap, paint.join);
        m_painter->strokePath(path, pen);
    } else {
        m_painter->fillPath(path, paint.brush);
    }
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QPainterRenderer::drawImage(const QImage& image, const QRectF& target, float opacity,
                                 QPainter::CompositionMode blend)
{
    m_painter->setCompositionMode(blend);
    const qreal old = m_painter->opacity();
    // Multiplied, not replaced: 0.5 on the painter and 0.5 on the image give 0.25.
    m_painter->setOpacity(old * opacity);
    m_painter->drawImage(target, image);
    m_painter->setOpacity(old);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DeferredRenderer::replay(Renderer& target) const
{
    for (const auto& command : m_commands) {
        std::visit([&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            // The last branch takes DrawImage by elimination, so a new command type needs its own
            // branch before it.
            if constexpr (std::is_same_v<T, Save>)
                target.save();
            else if constexpr (std::is_same_v<T, Restore>)
                target.restore();
            else if constexpr (std::is_same_v<T, Transform>)
                target.transform(c.matrix);
            else if constexpr (std::is_same_v<T, Clip>)
                target.clipPath(c.path);
            else if constexpr (std::is_same_v<T, DrawPath>)
                target.drawPath(c.path, c.paint);
            else
                target.drawImage(c.image, c.target, c.opacity, c.blend);
        }, command);
    }
}

QTransform computeAlignment(Fit fit, Alignment alignment, const QRectF& frame, const QRectF& content, float scaleFactor)
{
    // Keeps the divisions below finite for content with no width or height.
    const qreal cw = std::max<qreal>(content.width(), 1e-6), ch = std::max<qreal>(content.height(), 1e-6);
    const qreal sx = frame.width() / cw, sy = frame.height() / ch;
    qreal scaleX = 1, scaleY = 1;
    switch (fit) {
    case Fit::fill:
        scaleX = sx;
        scaleY = sy;
        break;
    case Fit::contain: scaleX = scaleY = std::min(sx, sy); break;
    case Fit::cover: scaleX = scaleY = std::max(sx, sy); break;
    case Fit::fitWidth: scaleX = scaleY = sx; break;
    case Fit::fitHeight: scaleX = scaleY = sy; break;
    case Fit::none: break;
    case Fit::scaleDown: scaleX = scaleY = std::min<qreal>(1, std::min(sx, sy)); break;
    case Fit::layout: scaleX = scaleY = scaleFactor; break;
    }
    const qreal contentX = content.x() + content.width() / 2;
    const qreal contentY = content.y() + content.height() / 2;
    // Alignment moves the centre by half the leftover space. With contain, a 100x100 content in a
    // 200x100 frame has scale 1 and 100 left over, so x = -1 puts the centre at 100 - 50 = 50 and
    // the left edge at 0.
    const qreal frameX = frame.x() + frame.width() / 2 + alignment.x * (frame.width() - cw * scaleX) / 2;
    const qreal frameY = frame.y() + frame.height() / 2 + alignment.y * (frame.height() - ch * scaleY) / 2;
    QTransform m;
    // QTransform applies the latest call to a point first: content centre to the origin, then
    // scale, then into the frame.
    m.translate(frameX, frameY);
    m.scale(scaleX, scaleY);
    m.translate(-contentX, -contentY);
    return m;
}

} // namespace rive
