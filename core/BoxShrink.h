#pragma once

#include <QImage>
#include <QList>
#include <QSize>

// Shrinks a picture to a smaller size by averaging, premultiplied, the source pixels each target
// pixel covers, taking the source one row at a time from the top: nothing of the source's size is
// held beside it, so that a decoder can hand its rows over as it decodes them. Any thread.
class BoxShrink
{
public:
    BoxShrink(const QSize& source, const QSize& target);

    // Null when the target could not be allocated.
    bool isNull() const { return m_scaled.isNull(); }
    // The next row of the source: its width of premultiplied ARGB words.
    void addRow(const QRgb* row);
    // The shrunk picture, Format_ARGB32_Premultiplied, once every row is in.
    QImage result();

private:
    void emitRow();

    QSize m_source;
    QImage m_scaled;
    QList<quint64> m_sums;
    QList<quint32> m_counts;
    int m_sourceRow = 0;
    int m_targetRow = 0;
};
