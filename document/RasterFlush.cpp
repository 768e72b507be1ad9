#include "document/RasterFlush.h"

#include <QByteArray>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSGRenderNode>

namespace {

// Whether the current OpenGL context draws on the processor.
bool drawsInSoftware(QOpenGLFunctions* gl)
{
    const QByteArray renderer(reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER)));
    return renderer.contains("llvmpipe") || renderer.contains("softpipe") || renderer.contains("Software Rasterizer");
}

class FlushNode : public QSGRenderNode
{
public:
    StateFlags changedStates() const override { return {}; }
    // Draws nothing anywhere, so it neither keeps the depth buffer from the opaque items nor
    // overlaps anything (the items on either side of it are still drawn in two batches).
    RenderingFlags flags() const override { return BoundedRectRendering | DepthAwareRendering; }
    QRectF rect() const override { return {}; }

    // Called once the commands recorded before this node have been handed to the driver.
    void render(const RenderState*) override
    {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (!context)
            return;
        QOpenGLFunctions* gl = context->functions();
        if (m_software < 0)
            m_software = drawsInSoftware(gl) ? 1 : 0;
        if (m_software == 1)
            gl->glFinish();
    }

private:
    int m_software = -1; // not known yet
};

} // namespace

RasterFlush::RasterFlush(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

QSGNode* RasterFlush::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    return oldNode ? oldNode : new FlushNode;
}
