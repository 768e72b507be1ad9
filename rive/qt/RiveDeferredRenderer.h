#pragma once
// Draws one artboard frame for a render backend: records the artboard's draw calls under the
// fit-and-alignment placement, then replays them into the frame image, which starts fully
// transparent every frame. Runs on the render thread of its backend.

#include "rive/qt/RiveQtFactory.h"
#include "rive/qt/RiveRenderBackend.h"
#include "rive/runtime/Renderer.h"

#include <QImage>
#include <QString>

#include <memory>

namespace rive {
class ArtboardInstance;
}

class RiveDeferredRenderer
{
public:
    static std::unique_ptr<RiveDeferredRenderer> create(QString* errorString);

    // Files and images drawn by this renderer are made with this factory.
    rive::Factory* factory() { return &m_factory; }
    // Draws artboard into target (its whole size is the frame box). An empty recording leaves
    // the image transparent.
    void render(rive::ArtboardInstance* artboard, QImage& target, RiveRenderBackend::FitMode fit,
                RiveRenderBackend::AlignmentMode alignment);
    size_t lastCommandCount() const { return m_lastCommandCount; }

    static rive::Fit toRiveFit(int fit);
    static rive::Alignment toRiveAlignment(int alignment);

private:
    RiveDeferredRenderer() = default;

    RiveQtFactory m_factory;
    rive::DeferredRenderer m_recorder;
    size_t m_lastCommandCount = 0;
};
