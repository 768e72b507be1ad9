#pragma once

#include <QPainter>
#include <QRasterWindow>

// A frameless window of one colour with its title written in the middle: what the capture tests
// put on the screen to capture.
class ColourWindow : public QRasterWindow
{
public:
    ColourWindow(const QColor& colour, const QRect& geometry, const QString& title)
        : m_colour(colour)
    {
        setFlag(Qt::FramelessWindowHint);
        setTitle(title);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
        painter.setPen(Qt::white);
        painter.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, title());
    }

private:
    QColor m_colour;
};
