/*
 * Records an artboard's draw calls and replays them through a QPainter onto the frame image.
 * render first turns the fit and alignment numbers into a placement transform, so the artboard's
 * own drawing is recorded under it. The recorder is reused between frames and must be cleared
 * before each, or old commands would be replayed again.
 */
#include "rive/qt/RiveDeferredRenderer.h"

#include "rive/runtime/ArtboardInstance.h"

#include <QPainter>

std::unique_ptr<RiveDeferredRenderer> RiveDeferredRenderer::create(QString*)
{
    return std::unique_ptr<RiveDeferredRenderer>(new RiveDeferredRenderer);
}

rive::Fit RiveDeferredRenderer::toRiveFit(int fit)
{
    return fit >= 0 && fit <= 7 ? rive::Fit(fit) : rive::Fit::contain;
}

rive::Alignment RiveDeferredRenderer::toRiveAlignment(int alignment)
{
    if (alignment < 0 || alignment > 8)
        alignment = RiveRenderBackend::Center;
    // Values run row by row from the top left: 5 gives x = 5 % 3 - 1 = 1 and y = 5 / 3 - 1 = 0,
    // the middle right.
    return rive::Alignment{float(alignment % 3 - 1), float(alignment / 3 - 1)};
}

void RiveDeferredRenderer::render(rive::ArtboardInstance* artboard, QImage& target, RiveRenderBackend::FitMode fit,
                                  RiveRenderBackend::AlignmentMode alignment)
{
    m_recorder.clear();
    if (artboard) {
        const QRectF frame(0, 0, float(target.width()), float(target.height()));
        m_recorder.save();
        m_recorder.transform(
            rive::computeAlignment(toRiveFit(fit), toRiveAlignment(alignment), frame, artboard->bounds(), 1.0f));
        artboard->draw(&m_recorder);
        m_recorder.restore();
    }
    m_lastCommandCount = m_recorder.commandCount();
    target.fill(Qt::transparent);
    if (m_recorder.isEmpty())
        return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    rive::QPainterRenderer screen(&painter);
    m_recorder.replay(screen);
}
