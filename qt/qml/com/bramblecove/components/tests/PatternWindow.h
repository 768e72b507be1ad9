#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QRect>

#include <cstdlib>

// A flat grey window with a fine checker pattern in one area: what the editor tests capture,
// so that a redaction drawn over the pattern shows in an export.
class PatternWindow : public QRasterWindow
{
public:
    PatternWindow(const QRect& geometry, const QColor& paper, const QRect& checkered)
        : m_paper(paper)
        , m_checkered(checkered)
    {
        setFlag(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_paper);
        for (int y = m_checkered.top(); y <= m_checkered.bottom(); y += 4)
            for (int x = m_checkered.left(); x <= m_checkered.right(); x += 4)
                painter.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? Qt::black : Qt::white);
    }

private:
    QColor m_paper;
    QRect m_checkered;
};

// The share of pixels of an area that differ strongly from the pixel a step to their right:
// all of them for the checker pattern, few once it is hidden.
inline double patternShare(const QImage& image, const QRect& area, int step)
{
    int differing = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x + step <= area.right(); ++x, ++n)
            differing += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + step, y))) > 60;
    return n ? double(differing) / n : 0;
}
