/*
 * Adds each source row into per-column channel sums and pixel counts, and writes an averaged
 * target row when an incoming row belongs to a later one; result() writes the last.
 */
#include "core/BoxShrink.h"

#include <algorithm>

BoxShrink::BoxShrink(const QSize& source, const QSize& target)
    : m_source(source)
    , m_scaled(target, QImage::Format_ARGB32_Premultiplied)
    , m_sums(qsizetype(target.width()) * 4, 0)
    , m_counts(target.width(), 0)
{
}

void BoxShrink::emitRow()
{
    auto* out = reinterpret_cast<QRgb*>(m_scaled.scanLine(m_targetRow));
    for (int x = 0; x < m_scaled.width(); ++x) {
        // A column no source pixel reached divides by 1, not 0, and comes out transparent.
        const quint64 n = qMax<quint32>(1, m_counts[x]);
        out[x] = qRgba(int(m_sums[4 * x] / n), int(m_sums[4 * x + 1] / n), int(m_sums[4 * x + 2] / n),
                       int(m_sums[4 * x + 3] / n));
    }
    std::fill(m_sums.begin(), m_sums.end(), 0);
    std::fill(m_counts.begin(), m_counts.end(), 0);
}

void BoxShrink::addRow(const QRgb* row)
{
    if (isNull() || m_sourceRow >= m_source.height())
        return;
    // With 10 source rows and 4 target rows, rows 0 to 2 give 0, 3 and 4 give 1, 5 to 7 give 2, 8
    // and 9 give 3.
    const int targetRow = int(qint64(m_sourceRow) * m_scaled.height() / m_source.height());
    if (targetRow != m_targetRow) {
        emitRow();
        m_targetRow = targetRow;
    }
    const int width = m_source.width();
    for (int x = 0; x < width; ++x) {
        const int tx = int(qint64(x) * m_scaled.width() / width);
        m_sums[4 * tx] += qRed(row[x]);
        m_sums[4 * tx + 1] += qGreen(row[x]);
        m_sums[4 * tx + 2] += qBlue(row[x]);
        m_sums[4 * tx + 3] += qAlpha(row[x]);
        ++m_counts[tx];
    }
    ++m_sourceRow;
}

QImage BoxShrink::result()
{
    if (isNull())
        return {};
    // The last target row is still only in the sums, as no later row came to push it out.
    emitRow();
    return m_scaled;
}
