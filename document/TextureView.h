#pragma once

#include <QPointer>
#include <QQuickItem>

class QSGTextureProvider;

// Draws the texture of another item that provides one (a ShaderEffectSource, or an item with a
// layer) over its own bounds, as that item draws it. Many views of one texture cost one texture
// and draw together where they can; the source keeps the texture up to date.
//
// GUI thread, except updatePaintNode, which runs on the render thread while the GUI thread is
// blocked in the scene graph's synchronisation.
class TextureView : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit TextureView(QQuickItem* parent = nullptr);

    QQuickItem* source() const { return m_source; }
    void setSource(QQuickItem* source);

signals:
    void sourceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<QQuickItem> m_source;
    // Render thread: the source's provider, followed as its texture changes.
    QPointer<QSGTextureProvider> m_provider;
};
