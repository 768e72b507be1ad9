#pragma once

#include <QImage>
#include <QPainter>
#include <QRasterWindow>

// A window that shows a picture at its own size: the desktop the code-scan tests put codes on.
class PictureWindow : public QRasterWindow
{
public:
    void setPicture(const QImage& picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};
