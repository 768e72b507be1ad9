#pragma once

// A window of our own whose content scrolls: a long page drawn under an optional fixed header
// and footer, moved by the mouse wheel (real X input) or by scrollTo(). page() is the test's own
// render of the whole content, header and footer included, to compare stitched captures with.

#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QWheelEvent>

#include <algorithm>

class ScrollingPage : public QRasterWindow
{
public:
    enum Kind {
        Varied,   // bars of many colours and lengths
        LikeRows, // a list of rows alike but for their numbers
    };

    static constexpr int WheelStep = 60; // pixels per wheel notch

    ScrollingPage(Kind kind, QSize viewport, int pageHeight, int header = 0, int footer = 0)
        : m_viewport(viewport)
        , m_header(header)
        , m_footer(footer)
        , m_body(makeBody(kind, viewport.width(), pageHeight))
    {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        resize(viewport);
        setTitle(QStringLiteral("Scrolling page"));
    }

    int maxScroll() const { return std::max(0, m_body.height() - bodyViewHeight()); }
    int scroll() const { return m_scroll; }
    void scrollTo(int offset)
    {
        m_scroll = std::clamp(offset, 0, maxScroll());
        update();
    }

    // What a stitch of the whole page shows: the header, every row of the body, the footer.
    QImage page() const
    {
        QImage whole(m_viewport.width(), m_header + m_body.height() + m_footer, QImage::Format_RGB32);
        QPainter painter(&whole);
        painter.drawImage(0, m_header, m_body);
        drawMargins(painter, 0, whole.height() - m_footer);
        return whole;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, m_header), m_body, QRect(0, m_scroll, m_body.width(), bodyViewHeight()));
        drawMargins(painter, 0, m_viewport.height() - m_footer);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const int notches = event->angleDelta().y() / 120;
        scrollTo(m_scroll - notches * WheelStep);
        event->accept();
    }

private:
    int bodyViewHeight() const { return m_viewport.height() - m_header - m_footer; }

    void drawMargins(QPainter& painter, int headerTop, int footerTop) const
    {
        if (m_header > 0) {
            painter.fillRect(0, headerTop, m_viewport.width(), m_header, QColor(40, 60, 120));
            painter.setPen(Qt::white);
            painter.drawText(QRect(8, headerTop, m_viewport.width() - 16, m_header), Qt::AlignVCenter,
                             QStringLiteral("Fixed header"));
            painter.fillRect(0, headerTop + m_header - 2, m_viewport.width(), 2, QColor(250, 200, 0));
        }
        if (m_footer > 0) {
            painter.fillRect(0, footerTop, m_viewport.width(), m_footer, QColor(90, 30, 60));
            painter.setPen(Qt::white);
            painter.drawText(QRect(8, footerTop, m_viewport.width() - 16, m_footer), Qt::AlignVCenter | Qt::AlignRight,
                             QStringLiteral("Fixed footer"));
        }
    }

    static QImage makeBody(Kind kind, int width, int height)
    {
        QImage body(width, height, QImage::Format_RGB32);
        body.fill(Qt::white);
        QPainter painter(&body);
        if (kind == LikeRows) {
            constexpr int Row = 36;
            QFont font = painter.font();
            font.setPixelSize(16);
            painter.setFont(font);
            for (int y = 0, n = 1; y < height; y += Row, ++n) {
                painter.fillRect(0, y, width, Row, n % 2 ? QColor(245, 245, 245) : QColor(232, 236, 240));
                painter.fillRect(12, y + 10, 16, 16, QColor(70, 130, 180));
                painter.setPen(Qt::black);
                painter.drawText(QRect(40, y, width - 60, Row), Qt::AlignVCenter, QStringLiteral("Item %1").arg(n));
            }
            return body;
        }
        quint32 seed = 11;
        const auto next = [&seed](int limit) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % quint32(limit));
        };
        for (int y = 0; y < height;) {
            const int rows = 3 + next(24);
            painter.fillRect(next(width / 2), y, width / 4 + next(3 * width / 4), rows,
                             QColor(next(256), next(256), next(256)));
            y += rows + next(6);
        }
        return body;
    }

    QSize m_viewport;
    int m_header;
    int m_footer;
    QImage m_body;
    int m_scroll = 0;
};
