/*
 * Schedules and builds the scene graph node that shows another item's texture. A new source or a
 * new size only asks for an update; updatePaintNode then looks up the provider, follows its change
 * signal and creates, refills or drops the single quad node.
 */
#include "document/TextureView.h"

#include <QSGDynamicTexture>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>

namespace {

// One textured quad, blended; it brings its dynamic texture up to date before it is drawn.
class TextureViewNode : public QSGGeometryNode
{
public:
    TextureViewNode()
        : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
    {
        m_material.setFiltering(QSGTexture::Linear);
        m_material.setFlag(QSGMaterial::Blending, true);
        // Geometry and material are members, so the node must not get the OwnsGeometry or
        // OwnsMaterial flag, which would make it delete them.
        setGeometry(&m_geometry);
        setMaterial(&m_material);
        // Without this flag the renderer does not call preprocess().
        setFlag(QSGNode::UsePreprocess);
    }

    void setTexture(QSGTexture* texture, const QRectF& rect)
    {
        if (m_material.texture() != texture) {
            m_material.setTexture(texture);
            markDirty(QSGNode::DirtyMaterial);
        }
        // The texture may be part of an atlas, so its coordinates come from its sub-rectangle, not
        // from 0 to 1.
        QSGGeometry::updateTexturedRectGeometry(&m_geometry, rect, texture->normalizedTextureSubRect());
        markDirty(QSGNode::DirtyGeometry);
    }

    void preprocess() override
    {
        if (auto* dynamic = qobject_cast<QSGDynamicTexture*>(m_material.texture())) {
            if (dynamic->updateTexture())
                markDirty(QSGNode::DirtyMaterial);
        }
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
};

} // namespace

TextureView::TextureView(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void TextureView::setSource(QQuickItem* source)
{
    if (m_source == source)
        return;
    m_source = source;
    update();
    emit sourceChanged();
}

void TextureView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no new quad, as the quad is in item coordinates.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* TextureView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QSGTextureProvider* provider = m_source && m_source->isTextureProvider() ? m_source->textureProvider() : nullptr;
    if (provider != m_provider) {
        if (m_provider)
            disconnect(m_provider, nullptr, this, nullptr);
        m_provider = provider;
        // The signal comes from the render thread, while update() belongs to the GUI thread, hence
        // the queued call.
        if (provider)
            connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update, Qt::QueuedConnection);
    }
    QSGTexture* texture = provider ? provider->texture() : nullptr;
    if (!texture || width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<TextureViewNode*>(oldNode);
    if (!node)
        node = new TextureViewNode;
    node->setTexture(texture, boundingRect());
    return node;
}
