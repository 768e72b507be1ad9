#pragma once

// A desktop for the benchmarks to capture: a window over the given area with a gradient and
// lines of text, so that a capture has detail (or the text on one colour, or an application's
// window of one colour on the gradient, so that a capture's thumbnail can be told from
// another's); a busy one repaints itself without pause, as a playing video does, so that no two
// frames are alike. Under a window manager it stays below every other window, as a wallpaper: it
// is the desktop's window, so that the manager neither gives it the focus nor, as it does with a
// focused undecorated window the size of the screen, raises it above the tray host's panel.

#include <QLinearGradient>
#include <QPainter>
#include <QRasterWindow>
#include <QtGui/qpa/qplatformwindow_p.h>

class Backdrop : public QRasterWindow
{
public:
    explicit Backdrop(const QRect& geometry, bool busy = false)
        : m_busy(busy)
    {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        setGeometry(geometry);
        create();
        using XcbWindow = QNativeInterface::Private::QXcbWindow;
        if (auto* window = nativeInterface<XcbWindow>())
            window->setWindowType(XcbWindow::Desktop);
    }

    void setBusy(bool busy)
    {
        m_busy = busy;
        update();
    }

    // One colour under the text in place of the gradient (invalid: the gradient again).
    void setSolid(const QColor& colour)
    {
        m_solid = colour;
        update();
    }

    // An application's window of one colour over the middle of the gradient (invalid: none).
    void setWindowColour(const QColor& colour)
    {
        m_window = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_solid.isValid()) {
            painter.fillRect(QRect(QPoint(0, 0), size()), m_solid);
        } else {
            QLinearGradient gradient(0, 0, width(), height());
            gradient.setColorAt(0, QColor(40, 90, 150));
            gradient.setColorAt(1, QColor(160, 80, 40));
            painter.fillRect(QRect(QPoint(0, 0), size()), gradient);
        }
        painter.setPen(Qt::white);
        for (int y = 30; y < height(); y += 28)
            painter.drawText(
                20 + (m_tick % 40), y,
                QStringLiteral("A window of text on the desktop, line %1, frame %2").arg(y / 28).arg(m_tick));
        if (m_window.isValid()) {
            const QRect frame(width() / 5, height() / 5, width() * 3 / 5, height() * 3 / 5);
            painter.fillRect(frame, m_window);
            painter.fillRect(QRect(frame.topLeft(), QSize(frame.width(), 28)), QColor(60, 60, 64));
            painter.drawText(frame.adjusted(12, 6, 0, 0), QStringLiteral("An application"));
        }
        if (m_busy) {
            ++m_tick;
            update();
        }
    }

private:
    bool m_busy;
    int m_tick = 0;
    QColor m_solid;
    QColor m_window;
};
