/*
 * Draws the two capture cursors in code and keeps at most one of them on Qt's override cursor
 * stack. Both setters render a pixmap for the given device pixel ratio and hand it to
 * installCursor, which pushes or replaces the cursor and starts the input session.
 * restoreDefaultCursor undoes both, guided by m_cursorOverridden, the flag that ties the calls
 * together. Keyboard focus is passed straight to the Linux helper.
 */
#include "windows/CaptureUtility.h"

#include "platform/linux/CaptureSession.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include <QWindow> // before the session header, which needs the whole type

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcCaptureUtility, "capture.utility")

CaptureUtility* CaptureUtility::s_instance = nullptr;

namespace {

// A transparent square of `side` logical pixels at the ratio, ready to paint on.
QPixmap blankCursor(int side, double dpr)
{
    // Whole device pixels are needed: 20 at a ratio of 1.25 gives 25, while 24 at 1.1 gives 26.4
    // and becomes 26.
    const int device = int(std::lround(side * dpr));
    QPixmap pixmap(device, device);
    // Set before any painter opens, so that the drawing code works in logical coordinates and its
    // numbers hold at every ratio.
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents, which would show around the drawn shape.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPen roundPen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The camera's hot spot on both axes: its centre, 12 logical pixels, as the drawn pixmap's whole
// device pixels put it.
int cameraHotSpot(double devicePixelRatio)
{
    // At a ratio of 1.3 the centre lies at 15.6 device pixels, rounded to 16, and 16 / 1.3 is
    // 12.3, which gives 12.
    return int(std::lround(std::lround(devicePixelRatio * 12) / devicePixelRatio));
}

// Puts the cursor on the override stack once, replacing the top on later calls, and starts the
// capture input session for the window.
void installCursor(const QCursor& cursor, QWindow* window, bool& overridden)
{
    // Each setOverrideCursor adds a stack entry, but restoreDefaultCursor removes just one.
    // Pushing again on a switch from crosshair to camera would leave a capture cursor behind.
    if (!overridden)
        QGuiApplication::setOverrideCursor(cursor);
    else
        QGuiApplication::changeOverrideCursor(cursor);
    overridden = true;
    linuxStartCaptureCursorTracking(window);
}

} // namespace

CaptureUtility* CaptureUtility::instance()
{
    if (!s_instance)
        s_instance = new CaptureUtility;
    return s_instance;
}

CaptureUtility* CaptureUtility::create(QQmlEngine*, QJSEngine*)
{
    CaptureUtility* object = instance();
    // Without this the QML engine may delete the object it got from create, while s_instance still
    // points to it.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

// Four arms that stop short of a ring, with a dot in the middle, all centred on (10, 10). Each
// part is drawn dark first and then smaller or thinner in white, so it stands out on light and
// dark screens.
QPixmap CaptureUtility::generateCrosshairCursor(double devicePixelRatio) const
{
    QPixmap pixmap = blankCursor(20, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(10, 1);
    path.lineTo(10, 5.5);
    path.moveTo(10, 14.5);
    path.lineTo(10, 19);
    path.moveTo(1, 10);
    path.lineTo(5.5, 10);
    path.moveTo(14.5, 10);
    path.lineTo(19, 10);
    path.addEllipse(QRectF(7, 7, 6, 6));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(roundPen(QColor(0, 0, 0, 205), 2.5));
    painter.drawPath(path);
    // A white line of 1 over a dark one of 2.5 leaves a dark edge of 0.75 on each side.
    painter.setPen(roundPen(QColor(255, 255, 255, 255), 1));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 205));
    painter.drawEllipse(QRectF(8.5, 8.5, 3, 3));
    painter.setBrush(QColor(255, 255, 255, 255));
    painter.drawEllipse(QRectF(9.25, 9.25, 1.5, 1.5));
    return pixmap;
}

QPixmap CaptureUtility::generateCameraCursor(double devicePixelRatio) const
{
    QPixmap pixmap = blankCursor(24, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Body, top bump and lens, stroked twice below with different pens. The lens is centred on
    // (12, 13), one pixel below the hot spot.
    const auto shapes = [&painter] {
        painter.drawRoundedRect(QRectF(3, 7, 18, 12), 2.5, 2.5);
        painter.drawRoundedRect(QRectF(8, 4.5, 8, 3.5), 1.5, 1.5);
        painter.drawEllipse(QRectF(8.5, 9.5, 7, 7));
    };
    painter.setPen(QPen(QColor(0, 0, 0, 160), 2));
    shapes();
    painter.setPen(QPen(QColor(255, 255, 255, 230), 1.5));
    shapes();
    return pixmap;
}

void CaptureUtility::setCrosshairCursor(double devicePixelRatio, QWindow* window)
{
    // The hot spot is in logical pixels and must stay half of the side passed to blankCursor.
    installCursor(QCursor(generateCrosshairCursor(devicePixelRatio), 10, 10), window, m_cursorOverridden);
    qCDebug(lcCaptureUtility).noquote() << QStringLiteral("Crosshair cursor set (dpr:%1)").arg(devicePixelRatio);
}

void CaptureUtility::setCameraCursor(double devicePixelRatio, QWindow* window)
{
    const int hotSpot = cameraHotSpot(devicePixelRatio);
    installCursor(QCursor(generateCameraCursor(devicePixelRatio), hotSpot, hotSpot), window, m_cursorOverridden);
    qCDebug(lcCaptureUtility).noquote() << QStringLiteral("Camera cursor set (dpr:%1)").arg(devicePixelRatio);
}

void CaptureUtility::restoreDefaultCursor()
{
    // Makes repeated calls harmless: without the check, a second one could pop an override cursor
    // that other code had set.
    if (!m_cursorOverridden)
        return;
    linuxStopCaptureCursorTracking();
    QGuiApplication::restoreOverrideCursor();
    m_cursorOverridden = false;
    qCDebug(lcCaptureUtility) << "Default cursor restored";
}

bool CaptureUtility::restoreKeyboardFocus(QWindow* window)
{
    return linuxRestoreCaptureKeyboardFocus(window);
}
