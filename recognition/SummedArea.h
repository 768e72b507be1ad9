#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

// Summed-area table over a W × H field of 0/1 values, with a leading row and column of zeros:
// the sum over any window takes four reads, whatever its size.
class SummedArea
{
public:
    SummedArea(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_sums(size_t(width + 1) * size_t(height + 1), 0)
    {
    }

    template <typename Value>
    void build(Value&& value)
    {
        const size_t stride = size_t(m_width) + 1;
        for (int y = 0; y < m_height; ++y) {
            uint32_t rowSum = 0;
            uint32_t* above = &m_sums[size_t(y) * stride];
            uint32_t* row = above + stride;
            for (int x = 0; x < m_width; ++x) {
                rowSum += value(x, y);
                row[x + 1] = above[x + 1] + rowSum;
            }
        }
    }

    // The sum over rows y - radius .. y + radius and columns x - radius .. x + radius, both
    // ends included, cut at the border; *count is the number of cells summed.
    uint32_t window(int x, int y, int radius, int* count) const
    {
        const int x0 = qMax(0, x - radius), x1 = qMin(m_width - 1, x + radius);
        const int y0 = qMax(0, y - radius), y1 = qMin(m_height - 1, y + radius);
        *count = (x1 - x0 + 1) * (y1 - y0 + 1);
        const size_t stride = size_t(m_width) + 1;
        return m_sums[size_t(y1 + 1) * stride + size_t(x1 + 1)] - m_sums[size_t(y0) * stride + size_t(x1 + 1)]
               - m_sums[size_t(y1 + 1) * stride + size_t(x0)] + m_sums[size_t(y0) * stride + size_t(x0)];
    }

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_sums;
};
