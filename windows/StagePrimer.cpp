/*
 * Renders one frame of a one-triangle Qt Quick 3D scene into an 8 by 8 texture. The exported
 * function creates a primer whose constructor does all the work in a fixed order: it starts the
 * render control, builds a render target on that control's QRhi, creates the scene from inline
 * QML, gives the model its geometry and then steps the frame by hand. A failed step ends the
 * constructor early, with no frame drawn. The primer is not deleted, so its context and scene
 * outlive the call.
 */
#include "windows/StagePrimer.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuick3DGeometry>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <rhi/qrhi.h>

#include <cstddef>

namespace {

// One triangle whose joint indices are integers, as the robot's skinned hands carry them.
class IntegerJointTriangle : public QQuick3DGeometry
{
public:
    // Each vertex takes 44 bytes: position at offset 0, joints at 12, weights at 28. All three
    // follow joint 0 with full weight.
    IntegerJointTriangle()
    {
        struct Vertex
        {
            float position[3];
            qint32 joints[4];
            float weights[4];
        };
        const Vertex vertices[3] = {{{0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}},
                                    {{1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}},
                                    {{0, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}};
        // QByteArray copies the bytes, so the local array may go once the constructor ends.
        setVertexData(QByteArray(reinterpret_cast<const char*>(vertices), sizeof(vertices)));
        setStride(sizeof(Vertex));
        setPrimitiveType(PrimitiveType::Triangles);
        setBounds(QVector3D(0, 0, 0), QVector3D(1, 1, 0));
        addAttribute(Attribute::PositionSemantic, offsetof(Vertex, position), Attribute::F32Type);
        // I32Type makes the joint input an integer one; with F32Type the mesh would no longer
        // exercise that case.
        addAttribute(Attribute::JointSemantic, offsetof(Vertex, joints), Attribute::I32Type);
        addAttribute(Attribute::WeightSemantic, offsetof(Vertex, weights), Attribute::F32Type);
    }
};

// A render context that lives as long as the process, which draws one frame of a mesh with
// integer joint indices.
class JointRendererPrimer
{
public:
    explicit JointRendererPrimer(QQmlEngine* engine)
    {
        m_window = new QQuickWindow(&m_control);
        m_window->resize(8, 8);
        if (!m_control.initialize())
            return;
        // The texture, depth buffer and target must come from the control's own QRhi, which exists
        // only after initialize().
        QRhi* rhi = m_control.rhi();
        if (!rhi)
            return;
        m_texture = rhi->newTexture(QRhiTexture::RGBA8, QSize(8, 8), 1, QRhiTexture::RenderTarget);
        m_texture->create();
        m_depth = rhi->newRenderBuffer(QRhiRenderBuffer::DepthStencil, QSize(8, 8));
        m_depth->create();
        QRhiTextureRenderTargetDescription description{QRhiColorAttachment(m_texture)};
        description.setDepthStencilBuffer(m_depth);
        m_target = rhi->newTextureRenderTarget(description);
        // The pass descriptor is derived from the attachments and must be set before the target is
        // created.
        m_pass = m_target->newCompatibleRenderPassDescriptor();
        m_target->setRenderPassDescriptor(m_pass);
        m_target->create();
        m_window->setRenderTarget(QQuickRenderTarget::fromRhiRenderTarget(m_target));

        QQmlComponent component(engine);
        component.setData(R"(
import QtQuick
import QtQuick3D
View3D {
    width: 8; height: 8
    property alias model: model
    environment: SceneEnvironment { backgroundMode: SceneEnvironment.Color }
    PerspectiveCamera { z: 5 }
    Model { id: model; materials: PrincipledMaterial {} }
})",
                          QUrl());
        m_view = qobject_cast<QQuickItem*>(component.create());
        if (!m_view)
            return;
        m_geometry = new IntegerJointTriangle;
        m_geometry->setParent(m_view);
        // The variant must hold the base class pointer, since that is the type of the model's
        // geometry property.
        if (QObject* model = m_view->property("model").value<QObject*>())
            model->setProperty("geometry", QVariant::fromValue(static_cast<QQuick3DGeometry*>(m_geometry)));
        m_view->setParentItem(m_window->contentItem());
        // Polishing comes before the frame, sync copies the item state to the renderer, and
        // endFrame submits the recorded commands.
        m_control.polishItems();
        m_control.beginFrame();
        m_control.sync();
        m_control.render();
        m_control.endFrame();
    }

private:
    QQuickRenderControl m_control;
    QQuickWindow* m_window = nullptr;
    QQuickItem* m_view = nullptr;
    QQuick3DGeometry* m_geometry = nullptr;
    QRhiTexture* m_texture = nullptr;
    QRhiRenderBuffer* m_depth = nullptr;
    QRhiTextureRenderTarget* m_target = nullptr;
    QRhiRenderPassDescriptor* m_pass = nullptr;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void quillora_prime_joint_renderer(QQmlEngine* engine)
{
    // Kept for the process: the renderer reads its context again with every later such mesh.
    new JointRendererPrimer(engine);
}
