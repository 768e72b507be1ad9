/*
 * Shows one image file in a frameless window whose face is a QML overlay. The constructor fixes
 * the base size and the aspect ratio, from which scaling and resizing later work. Clicks and
 * window drags reach the slots as signals of the overlay's root item, while edge resizing runs
 * through the widget's own press, move and release handlers, tied together by m_activeHandle.
 * State goes back to QML through the notify signals. The lock stops moving, scaling and resizing,
 * but not copying, dragging out or closing.
 */
#include "export/PinnedImageWidget.h"

#include "core/Logger.h"
#include "export/ExportManager.h"
#include "platform/PromptPresence.h"
#include "platform/linux/LinuxWindowHelpers.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

constexpr int kEdgeBand = 8;
constexpr int kMinimumWidth = 40;
constexpr int kMinimumScaledHeight = 120;
constexpr auto kOverlaySource = "qrc:/qt/qml/com/bramblecove/components/ui/PinnedImageControls.qml";

} // namespace

PinnedImageWidget::PinnedImageWidget(const QString& imagePath, int width, int height, QWidget* parent)
    : QWidget(parent)
    , m_imagePath(imagePath)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    m_devicePixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    // An 800 x 600 image at a ratio of 2 becomes 400 x 300 logical. The lower bound of 1 keeps the
    // aspect ratio below from dividing by zero.
    const int logicalWidth = qMax(1, int(width / m_devicePixelRatio));
    const int logicalHeight = qMax(1, int(height / m_devicePixelRatio));
    m_aspectRatio = double(logicalWidth) / logicalHeight;
    LOG_DEBUG("PinnedImageWidget", QStringLiteral("Device pixels: %1x%2, DPR: %3, Logical: %4x%5")
                                       .arg(width)
                                       .arg(height)
                                       .arg(m_devicePixelRatio)
                                       .arg(logicalWidth)
                                       .arg(logicalHeight));
    m_baseWidth = logicalWidth;
    m_baseHeight = logicalHeight;
    if (screen) {
        const QRect available = screen->availableGeometry();
        const int widthLimit = int(available.width() * 0.8);
        const int heightLimit = int(available.height() * 0.8);
        if (logicalWidth > widthLimit || logicalHeight > heightLimit) {
            // The smaller factor fits both sides and keeps the aspect: with 1000 x 1000 available
            // the limits are 800 x 800, so 1600 x 800 takes min(0.5, 1.0) and becomes 800 x 400.
            const double factor = qMin(double(widthLimit) / logicalWidth, double(heightLimit) / logicalHeight);
            m_baseWidth = int(logicalWidth * factor);
            m_baseHeight = int(logicalHeight * factor);
            LOG_DEBUG("PinnedImageWidget",
                      QStringLiteral("Scaled down to fit 80%% of screen: %1x%2").arg(m_baseWidth).arg(m_baseHeight));
        }
    }

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(PromptPresence::instance(), &PromptPresence::shownChanged, this, &PinnedImageWidget::followPrompts);
    setAttribute(Qt::WA_TranslucentBackground);
    // close() therefore destroys the widget, and the destructor removes the file. The pin has to
    // be created with new, and a plain pointer to it dangles after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_baseWidth, m_baseHeight);
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change over the edges.
    setAttribute(Qt::WA_MouseTracking);

    // Comes after setFixedSize, because the overlay takes its geometry from the widget's size. A
    // failure leaves the widget constructed; whoever created it learns of it from
    // isOverlayLoaded().
    m_overlayLoaded = setupQmlOverlay();
    if (!m_overlayLoaded)
        LOG_ERROR("PinnedImageWidget", QStringLiteral("QML overlay failed to load - widget will not be shown"));

    if (screen) {
        const QRect available = screen->availableGeometry();
        // The offset is added to the area's top left corner because the available area need not
        // begin at 0,0, for example beside a panel.
        move(available.topLeft()
             + QPoint((available.width() - this->width()) / 2, (available.height() - this->height()) / 2));
    }
    LOG_INFO("PinnedImageWidget",
             QStringLiteral("Created pinned widget: %1x%2 (logical)").arg(m_baseWidth).arg(m_baseHeight));
}

// The file has to last as long as the pin, since copying and dragging out read it by its path. A
// file that is already gone is passed over without a message, and a failed removal is only logged.
PinnedImageWidget::~PinnedImageWidget()
{
    if (!m_imagePath.isEmpty() && QFile::exists(m_imagePath)) {
        if (QFile::remove(m_imagePath))
            LOG_INFO("PinnedImageWidget", QStringLiteral("Removed temporary file: %1").arg(m_imagePath));
        else
            LOG_WARN("PinnedImageWidget", QStringLiteral("Failed to remove temporary file: %1").arg(m_imagePath));
    }
    LOG_DEBUG("PinnedImageWidget", QStringLiteral("Widget destroyed"));
}

// Builds the overlay, loads its QML and wires its signals; false means the pin has no usable face.
// Even then m_overlay stays set, as a child of the widget, when loading fails, so a non-null
// overlay does not prove success.
bool PinnedImageWidget::setupQmlOverlay()
{
    m_overlay = new QQuickWidget(this);
    m_overlay->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // A Qt Quick widget shows what lies behind its window only with all three: stacking on top, a
    // translucent background and a transparent clear colour.
    m_overlay->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_overlay->setAttribute(Qt::WA_TranslucentBackground);
    m_overlay->setClearColor(Qt::transparent);

    QQmlEngine* engine = m_overlay->engine();
    if (!engine) {
        LOG_ERROR("PinnedImageWidget", QStringLiteral("Failed to get QQuickWidget engine"));
        return false;
    }
    QQmlContext* context = engine->rootContext();
    if (!context) {
        LOG_ERROR("PinnedImageWidget", QStringLiteral("Failed to get QQuickWidget root context"));
        return false;
    }
    LOG_DEBUG("PinnedImageWidget", QStringLiteral("QQuickWidget engine and context initialized"));
    // Set before setSource, because bindings are evaluated while the QML loads and would otherwise
    // find no `pinnedWidget`.
    context->setContextProperty(QStringLiteral("pinnedWidget"), this);
    m_overlay->setSource(QUrl(QLatin1String(kOverlaySource)));

    if (m_overlay->status() == QQuickWidget::Error) {
        LOG_ERROR("PinnedImageWidget", QStringLiteral("QML loading failed - checking errors:"));
        for (const QQmlError& error : m_overlay->errors()) {
            QString line = QStringLiteral("QML Error: %1 (line %2, column %3)")
                               .arg(error.description())
                               .arg(error.line())
                               .arg(error.column());
            if (!error.url().isEmpty())
                line += QStringLiteral(" in %1").arg(error.url().toString());
            LOG_ERROR("PinnedImageWidget", line);
            if (error.description().contains(QLatin1String("singleton"), Qt::CaseInsensitive))
                LOG_ERROR("PinnedImageWidget",
                          QStringLiteral(
                              "Singleton initialization failed - this may indicate an engine configuration issue"));
        }
        return false;
    }
    if (m_overlay->status() == QQuickWidget::Ready)
        LOG_DEBUG("PinnedImageWidget", QStringLiteral("QML overlay loaded successfully"));

    QQuickItem* root = m_overlay->rootObject();
    if (!root) {
        LOG_WARN("PinnedImageWidget", QStringLiteral("QML root object is null - controls may not work"));
        return false;
    }
    // The overlay reads the window through its own typed property as well, set before the
    // first frame.
    root->setProperty("pinnedWidget", QVariant::fromValue<QObject*>(this));
    // The signals are declared in QML and have no C++ member to point at, so these connections go
    // by name. A name or parameter list that no longer matches the QML fails only at run time,
    // with a warning, and this method still returns true.
    connect(root, SIGNAL(copyClicked()), this, SLOT(copyToClipboard()));
    connect(root, SIGNAL(dragClicked()), this, SLOT(startDrag()));
    connect(root, SIGNAL(lockClicked()), this, SLOT(toggleLock()));
    connect(root, SIGNAL(closeClicked()), this, SLOT(close()));
    connect(root, SIGNAL(dragWindowStart(int, int)), this, SLOT(onDragWindowStart(int, int)));
    connect(root, SIGNAL(dragWindowMove(int, int)), this, SLOT(onDragWindowMove(int, int)));
    connect(root, SIGNAL(dragWindowEnd()), this, SLOT(onDragWindowEnd()));
    LOG_DEBUG("PinnedImageWidget", QStringLiteral("QML signals connected successfully"));
    m_overlay->setGeometry(0, 0, width(), height());
    return true;
}

// Relative to the base width, not to the image's pixels: a base of 300 shown 400 wide is 133.3,
// which rounds to 133.
int PinnedImageWidget::scalePercent() const
{
    return int(std::round(width() * 100.0 / m_baseWidth));
}

void PinnedImageWidget::setScalePercent(int percent)
{
    if (m_locked)
        return;
    resizeTo(widthForPercent(percent));
}

int PinnedImageWidget::widthForPercent(int percent) const
{
    // The product is formed in 64 bits so that a large percentage cannot overflow it; the division
    // truncates, so 50 % of 333 is 166.
    return int(qint64(m_baseWidth) * percent / 100);
}

// Runs the same steps as setScalePercent without resizing. For a base of 400 x 200, 10 % asks for
// 40 wide and 20 high; the minimum height makes that 240 x 120, so the answer is 60.
int PinnedImageWidget::scalePercentFor(int percent) const
{
    return int(std::round(sizeForWidth(widthForPercent(percent)).width() * 100.0 / m_baseWidth));
}

QRect PinnedImageWidget::screenArea() const
{
    const QScreen* shownOn = screen();
    return shownOn ? shownOn->availableGeometry() : QRect();
}

// Applies the minimum sizes first and the screen last, so on a very small screen the screen's
// limit wins.
QSize PinnedImageWidget::sizeForWidth(int width) const
{
    const int w0 = qMax(width, kMinimumWidth);
    int h = int(w0 / m_aspectRatio);
    // Starts from the raw width, while the height comes from the raised w0. At aspect 0.25 a width
    // of 10 gives a height of 160, and the later qMax brings the width up to the matching 40.
    int w = width;
    if (h < kMinimumScaledHeight) {
        w = int(m_aspectRatio * kMinimumScaledHeight);
        h = kMinimumScaledHeight;
    }
    w = qMax(w, kMinimumWidth);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // The height check has to follow, as it works on the height this step leaves. With aspect
        // 2 and 1000 x 400 available, a width of 1200 becomes 1000 x 500 here and 800 x 400 below.
        if (w > available.width()) {
            h = int(available.width() / m_aspectRatio);
            w = available.width();
        }
        if (h > available.height()) {
            w = int(m_aspectRatio * available.height());
            h = available.height();
        }
    }
    return {w, h};
}

void PinnedImageWidget::resizeTo(int width)
{
    if (m_locked)
        return;
    // The size is set first because rect() below has to give the new one. A hidden widget gets its
    // resize event only when it is shown, so the overlay is fitted and the scale announced here as
    // well.
    setFixedSize(sizeForWidth(width));
    if (m_overlay)
        m_overlay->setGeometry(rect());
    emit scalePercentChanged();
    update();
}

// Takes widget coordinates. A point beyond an edge still counts as that edge, so x = -5 at half
// height is Left.
PinnedImageWidget::ResizeHandle PinnedImageWidget::handleAt(const QPoint& p) const
{
    const bool top = p.y() < kEdgeBand;
    const bool bottom = p.y() > height() - kEdgeBand;
    const bool left = p.x() < kEdgeBand;
    const bool right = p.x() > width() - kEdgeBand;
    // Corners are tested before edges, since a point in a corner meets both edge conditions and
    // would otherwise be taken for a plain edge.
    if (top && left)
        return ResizeHandle::TopLeft;
    if (top && right)
        return ResizeHandle::TopRight;
    if (bottom && left)
        return ResizeHandle::BottomLeft;
    if (bottom && right)
        return ResizeHandle::BottomRight;
    if (top)
        return ResizeHandle::Top;
    if (bottom)
        return ResizeHandle::Bottom;
    if (left)
        return ResizeHandle::Left;
    if (right)
        return ResizeHandle::Right;
    return ResizeHandle::None;
}

// Works from the geometry at the press, not the current one, so rounding does not add up over many
// move events. The width is found first, the height follows from the aspect, and the position is
// then chosen to hold the opposite side still.
QRect PinnedImageWidget::calculateNewGeometry(ResizeHandle handle, const QPoint& delta) const
{
    const QRect& s = m_resizeStartGeometry;
    const int L = s.left(), T = s.top(), R = s.right(), B = s.bottom();
    // QRect's right() and bottom() are the last pixel inside, one less than left plus width, hence
    // the + 1 here and in the positions below.
    const int ws = R - L + 1, hs = B - T + 1;
    const int dx = delta.x(), dy = delta.y();
    const double a = m_aspectRatio;
    // A corner follows the axis the cursor moved further along; on a tie the vertical movement
    // decides.
    const bool dominantX = std::abs(dx) > std::abs(dy);
    int w = ws;
    switch (handle) {
    // Vertical movement is turned into width through the aspect: at aspect 2, pulling the top edge
    // up by 10 gives dy = -10 and a width 20 larger.
    case ResizeHandle::Top: w = ws - int(a * dy); break;
    case ResizeHandle::Bottom: w = ws + int(a * dy); break;
    case ResizeHandle::Right: w = ws + dx; break;
    case ResizeHandle::Left: w = ws - dx; break;
    case ResizeHandle::TopLeft: w = dominantX ? ws - dx : ws - int(a * dy); break;
    case ResizeHandle::TopRight: w = dominantX ? ws + dx : ws - int(a * dy); break;
    case ResizeHandle::BottomLeft: w = dominantX ? ws - dx : ws + int(a * dy); break;
    case ResizeHandle::BottomRight: w = dominantX ? ws + dx : ws + int(a * dy); break;
    default: break;
    }
    w = qMax(w, kMinimumWidth);
    const int h = qMax(int(w / a), 1);
    // A corner keeps the opposite corner fixed; an edge keeps the opposite edge fixed and spreads
    // the other axis evenly about its middle. Pulling the top of a 200 x 100 window at 100,100 up
    // by 10 gives 220 x 110 at 90,90, and the bottom row stays at 199.
    switch (handle) {
    case ResizeHandle::Top: return {L - (w - ws) / 2, B - h + 1, w, h};
    case ResizeHandle::Bottom: return {L - (w - ws) / 2, T, w, h};
    case ResizeHandle::Right: return {L, T - (h - hs) / 2, w, h};
    case ResizeHandle::Left: return {R - w + 1, T - (h - hs) / 2, w, h};
    case ResizeHandle::TopLeft: return {R - w + 1, B - h + 1, w, h};
    case ResizeHandle::TopRight: return {L, B - h + 1, w, h};
    case ResizeHandle::BottomLeft: return {R - w + 1, T, w, h};
    case ResizeHandle::BottomRight: return {L, T, w, h};
    default: return {L, T, w, h};
    }
}

void PinnedImageWidget::updateCursorForHandle(ResizeHandle handle)
{
    switch (handle) {
    case ResizeHandle::Top:
    case ResizeHandle::Bottom: setCursor(Qt::SizeVerCursor); break;
    case ResizeHandle::Right:
    case ResizeHandle::Left: setCursor(Qt::SizeHorCursor); break;
    case ResizeHandle::TopLeft:
    case ResizeHandle::BottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case ResizeHandle::TopRight:
    case ResizeHandle::BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    default: setCursor(m_locked ? Qt::ArrowCursor : Qt::OpenHandCursor); break;
    }
}

bool PinnedImageWidget::event(QEvent* event)
{
    // Qt sends these when a modal window begins or stops blocking this one, so the window level is
    // chosen anew at both moments. The event still goes on to QWidget.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        followPrompts();
    return QWidget::event(event);
}

void PinnedImageWidget::followPrompts()
{
    // Null until the native window has been created; before that there is no level to set.
    QWindow* window = windowHandle();
    if (!window)
        return;
    // Below every other window while a prompt asks, rather than among them: the prompt's own
    // window needs to be kept above nothing, and a click on the pin cannot bring it over it.
    if (PromptPresence::instance()->isShown())
        linuxSetWindowLevelBelowOthers(window);
    else
        linuxSetWindowLevelBelowPopupMenu(window);
}

void PinnedImageWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_locked || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const ResizeHandle handle = handleAt(event->position().toPoint());
    // Away from the edge band, no resize begins and the press gets QWidget's default handling.
    if (handle == ResizeHandle::None) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_activeHandle = handle;
    // Kept in global coordinates, because resizing from the left or top moves the window and would
    // shift a local position under a still cursor.
    m_resizeStartPosition = event->globalPosition().toPoint();
    m_resizeStartGeometry = geometry();
    // Keeps move and release events coming when the cursor runs outside the window; the release
    // handler gives the mouse back.
    grabMouse();
    event->accept();
}

void PinnedImageWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_locked) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_activeHandle != ResizeHandle::None) {
        const QPoint delta = event->globalPosition().toPoint() - m_resizeStartPosition;
        const QRect r = calculateNewGeometry(m_activeHandle, delta);
        // Position and size both come from one calculated rectangle, so they have to be applied
        // together for the opposite side to stay in place.
        setFixedSize(r.size());
        move(r.topLeft());
        if (m_overlay)
            m_overlay->setGeometry(rect());
        emit scalePercentChanged();
        event->accept();
        return;
    }
    updateCursorForHandle(handleAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void PinnedImageWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_activeHandle == ResizeHandle::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared first, so that from here on leaving the window hides the controls again.
    m_activeHandle = ResizeHandle::None;
    releaseMouse();
    const QPoint position = event->position().toPoint();
    updateCursorForHandle(handleAt(position));
    // leaveEvent does nothing during a resize, so a cursor that ended outside has its controls
    // hidden here.
    if (!rect().contains(position))
        setShowControls(false);
    event->accept();
}

void PinnedImageWidget::enterEvent(QEnterEvent*)
{
    m_showControls = true;
    emit showControlsChanged();
}

void PinnedImageWidget::leaveEvent(QEvent*)
{
    // While an edge is being pulled the cursor may slip out of the window; the controls stay until
    // the release decides.
    if (m_activeHandle == ResizeHandle::None)
        setShowControls(false);
}

void PinnedImageWidget::setShowControls(bool show)
{
    m_showControls = show;
    emit showControlsChanged();
}

void PinnedImageWidget::paintEvent(QPaintEvent*)
{
}

void PinnedImageWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Covers size changes from any route. The overlay does not exist yet in the early part of the
    // constructor, hence the check.
    if (m_overlay)
        m_overlay->setGeometry(rect());
    emit scalePercentChanged();
}

void PinnedImageWidget::onDragWindowStart(int mouseX, int mouseY)
{
    if (m_locked)
        return;
    m_windowDragging = true;
    // The overlay fills the widget from 0,0, so its coordinates can be mapped as the widget's own.
    // The global position is kept because the window itself moves during the drag.
    m_lastDragPosition = mapToGlobal(QPoint(mouseX, mouseY));
}

void PinnedImageWidget::onDragWindowMove(int mouseX, int mouseY)
{
    if (!m_windowDragging || m_locked)
        return;
    const QPoint global = mapToGlobal(QPoint(mouseX, mouseY));
    // Moves by the step since the last event: from 100,100, with the cursor going from 150,150 to
    // 160,145, the window goes to 110,95. The last position has to be updated afterwards, or the
    // same step would be added again.
    move(pos() + (global - m_lastDragPosition));
    m_lastDragPosition = global;
}

void PinnedImageWidget::onDragWindowEnd()
{
    // Not subject to the lock, so a drag that was locked midway still ends and does not resume on
    // unlocking.
    m_windowDragging = false;
}

void PinnedImageWidget::toggleLock()
{
    m_locked = !m_locked;
    emit isLockedChanged();
    update();
}

void PinnedImageWidget::copyToClipboard()
{
    // Lives only for this call, unlike the manager in startDrag.
    ExportManager manager;
    manager.copyImageFile(m_imagePath);
}

void PinnedImageWidget::startDrag()
{
    auto* manager = new ExportManager;
    // The manager has no parent and outlives this slot, so one of these two signals has to free
    // it. They are connected before the drag starts, so that one emitted during the call is not
    // missed, and deleteLater keeps the manager alive until its signal has been handled.
    connect(manager, &ExportManager::dragCompleted, manager, &QObject::deleteLater);
    connect(manager, &ExportManager::exportFailed, manager, &QObject::deleteLater);
    // From this window: a pinned image is seldom the focused window when its drag button is
    // pressed, and a drag needs the window it starts from.
    manager->dragImageFile(m_imagePath, windowHandle());
}
