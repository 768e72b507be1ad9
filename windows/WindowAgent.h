#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QVariantMap>

class QEvent;
class QMouseEvent;
class QQuickItem;
class QQuickWindow;

// Frameless chrome for a QML window: the window loses its system frame, its title strip
// becomes the caption (a drag moves the window, a double-click maximises or restores it), and
// a thin band along the edges resizes it. Moving and resizing go through the window manager
// (QWindow::startSystemMove / startSystemResize); where none answers, the window follows the
// pointer itself. Items on the strip that take the pointer are registered with
// setHitTestVisible, caption buttons also with setSystemButton; the rest of the strip drags.
//
// GUI thread only.
class WindowAgent : public QObject
{
    Q_OBJECT
public:
    enum SystemButton { Unknown, WindowIcon, Help, Minimize, Maximize, Close };
    Q_ENUM(SystemButton)

    // Width of the resize band inside the window's edges, in logical pixels.
    static constexpr int ResizeBorder = 6;

    explicit WindowAgent(QObject* parent = nullptr);

    Q_INVOKABLE bool setup(QQuickWindow* window);
    Q_INVOKABLE QQuickItem* titleBar() const;
    Q_INVOKABLE void setTitleBar(QQuickItem* item);
    Q_INVOKABLE void setHitTestVisible(QQuickItem* item, bool visible = true);
    Q_INVOKABLE void setSystemButton(SystemButton button, QQuickItem* item);
    // Known attributes: "dark-mode" (bool). Returns false for any other key.
    Q_INVOKABLE bool setWindowAttribute(const QString& key, const QVariant& value);
    Q_INVOKABLE QVariant windowAttribute(const QString& key) const;

    // Which part of the window a point (window coordinates) falls on: the resize edges it
    // touches, and whether it is caption.
    Qt::Edges resizeEdgesAt(const QPointF& pos) const;
    bool isCaptionAt(const QPointF& pos) const;

signals:
    void titleBarChanged();
    void windowAttributeChanged(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, PendingMove, PendingResize, ManualMove, ManualResize, System };

    bool handlePress(QMouseEvent* event);
    bool handleMove(QMouseEvent* event);
    bool handleRelease(QMouseEvent* event);
    bool handleDoubleClick(QMouseEvent* event);
    void updateEdgeCursor(const QPointF& pos);
    void applyManualResize(const QPointF& globalPos);
    static bool itemContains(QQuickItem* item, const QPointF& scenePos);

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_titleBar;
    QList<QPointer<QQuickItem>> m_hitTestVisible;
    QHash<int, QPointer<QQuickItem>> m_systemButtons;
    QVariantMap m_attributes;

    Drag m_drag = Drag::None;
    Qt::Edges m_dragEdges;
    QPointF m_pressGlobal;
    QRect m_pressGeometry;
    bool m_edgeCursorSet = false;
};
