#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

class QQuickWidget;

// A pinned image: a borderless window above all others, on every desktop, that shows one
// exported image. It owns the image file and removes it when it goes. It is moved by a press on
// the image, resized with its aspect kept from an 8-pixel band along its edges and corners,
// scaled by percent, locked against all of that, and copies or drags its image out. Its face is
// the QML overlay "ui/PinnedImageControls.qml" in a Qt Quick widget that fills it, with its own
// engine, to which the widget is the context property `pinnedWidget`; the widget paints nothing.
//
// While a prompt of the application is up (PromptPresence: a modal window, or the editor's
// close or quit prompt), the pin goes below all other windows, so that it never covers the
// prompt, not even once clicked, and the prompt's window need not be kept above the desktop's
// other windows; it is back above all others when the prompt goes.
//
// Sizes: the constructor takes the image's size in device pixels; the window starts at the
// image's logical size, fitted within 80 % of the primary screen's available area, and that
// size counts as 100 %.
//
// GUI thread only.
class PinnedImageWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int scalePercent READ scalePercent NOTIFY scalePercentChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource CONSTANT)

public:
    enum class ResizeHandle {
        None = 0,
        Top = 1,
        Bottom = 2,
        Right = 3,
        Left = 4,
        TopLeft = 5,
        TopRight = 6,
        BottomLeft = 7,
        BottomRight = 8,
    };

    PinnedImageWidget(const QString& imagePath, int width, int height, QWidget* parent = nullptr);
    ~PinnedImageWidget() override;

    int scalePercent() const;
    bool isLocked() const { return m_locked; }
    bool showControls() const { return m_showControls; }
    QUrl imageSource() const { return QUrl::fromLocalFile(m_imagePath); }
    QString imagePath() const { return m_imagePath; }
    QSize baseSize() const { return {m_baseWidth, m_baseHeight}; }
    double aspectRatio() const { return m_aspectRatio; }
    bool isOverlayLoaded() const { return m_overlayLoaded; }
    QQuickWidget* overlay() const { return m_overlay; }

    void resizeTo(int width);
    // The size resizeTo(width) gives: at least 40 wide and 120 high with the aspect kept, within
    // the primary screen's available area.
    QSize sizeForWidth(int width) const;
    // The scale the pin shows after setScalePercent(percent), which differs from `percent` where
    // the pin cannot become that size.
    Q_INVOKABLE int scalePercentFor(int percent) const;
    // The available area of the screen the pin is on, in global coordinates.
    Q_INVOKABLE QRect screenArea() const;
    // The geometry a resize from the given handle by the given cursor movement gives, from the
    // geometry at the press that began it.
    QRect calculateNewGeometry(ResizeHandle handle, const QPoint& delta) const;
    void setResizeStartGeometry(const QRect& geometry) { m_resizeStartGeometry = geometry; }
    ResizeHandle handleAt(const QPoint& position) const;
    void updateCursorForHandle(ResizeHandle handle);

public slots:
    void toggleLock();
    void setScalePercent(int percent);
    void copyToClipboard();
    void startDrag();
    void onDragWindowStart(int mouseX, int mouseY);
    void onDragWindowMove(int mouseX, int mouseY);
    void onDragWindowEnd();

signals:
    void scalePercentChanged();
    void isLockedChanged();
    void showControlsChanged();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool setupQmlOverlay();
    // Leaves the level above all other windows while a prompt is up, and comes back after.
    void followPrompts();
    int widthForPercent(int percent) const;
    void setShowControls(bool show);

    QString m_imagePath;
    int m_baseWidth = 1;
    int m_baseHeight = 1;
    double m_aspectRatio = 1.0;
    double m_devicePixelRatio = 1.0;
    bool m_locked = false;
    bool m_showControls = false;
    bool m_windowDragging = false;
    QPoint m_lastDragPosition;
    ResizeHandle m_activeHandle = ResizeHandle::None;
    QPoint m_resizeStartPosition;
    QRect m_resizeStartGeometry;
    QQuickWidget* m_overlay = nullptr;
    bool m_overlayLoaded = false;
};
