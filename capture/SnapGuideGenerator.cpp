#include "capture/SnapGuideGenerator.h"

#include "core/Logger.h"

#include <QMutexLocker>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace EdgeDetection {

QImage toGrayscale(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    return image.convertToFormat(QImage::Format_Grayscale8);
}

QImage convolution(const int (&kernel)[3][3], const QImage& gray)
{
    const int width = gray.width();
    const int height = gray.height();
    QImage out(width, height, gray.format());
    if (out.isNull())
        return out;
    for (int y = 0; y < height; ++y) {
        const uchar* rows[3] = {y > 0 ? gray.constScanLine(y - 1) : nullptr, gray.constScanLine(y),
                                y + 1 < height ? gray.constScanLine(y + 1) : nullptr};
        uchar* target = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int r = 0; r < 3; ++r) {
                const uchar* row = rows[r];
                if (!row)
                    continue;
                if (x > 0)
                    sum += kernel[r][0] * row[x - 1];
                sum += kernel[r][1] * row[x];
                if (x + 1 < width)
                    sum += kernel[r][2] * row[x + 1];
            }
            target[x] = uchar(std::clamp(sum, 0, 255));
        }
    }
    return out;
}

void magnitude(const QImage& gx, const QImage& gy, QImage& out)
{
    for (int y = 0; y < out.height(); ++y) {
        const uchar* a = gx.constScanLine(y);
        const uchar* b = gy.constScanLine(y);
        uchar* target = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const int value = int(std::sqrt(double(a[x] * a[x] + b[x] * b[x])));
            target[x] = uchar(std::min(255, value));
        }
    }
}

QImage sobel(const QImage& gray)
{
    static const int kx[3][3] = {{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}};
    static const int ky[3][3] = {{1, 2, 1}, {0, 0, 0}, {-1, -2, -1}};
    const QImage gx = convolution(kx, gray);
    const QImage gy = convolution(ky, gray);
    QImage out(gray.width(), gray.height(), gray.format());
    if (!out.isNull())
        magnitude(gx, gy, out);
    return out;
}

} // namespace EdgeDetection

SnapGuideGenerator::SnapGuideGenerator(QObject* parent)
    : QObject(parent)
{
}

SnapGuideGenerator::~SnapGuideGenerator()
{
    if (m_watcher && m_watcher->isRunning()) {
        m_watcher->cancel();
        m_watcher->waitForFinished();
    }
}

void SnapGuideGenerator::setEdgeThreshold(int value)
{
    if (value == m_edgeThreshold)
        return;
    m_edgeThreshold = value;
    emit edgeThresholdChanged();
}

void SnapGuideGenerator::setMinLineLength(int value)
{
    if (value == m_minLineLength)
        return;
    m_minLineLength = value;
    emit minLineLengthChanged();
}

void SnapGuideGenerator::setClusterDistance(int value)
{
    if (value == m_clusterDistance)
        return;
    m_clusterDistance = value;
    emit clusterDistanceChanged();
}

QList<int> SnapGuideGenerator::extractLines(const QImage& edges, bool vertical) const
{
    QList<int> positions;
    if (edges.isNull())
        return positions;
    const int lines = vertical ? edges.width() : edges.height();
    const int length = vertical ? edges.height() : edges.width();
    const qsizetype stride = edges.bytesPerLine();
    const uchar* bits = edges.constBits();
    for (int line = 0; line < lines; ++line) {
        int run = 0;
        bool found = m_minLineLength <= 0;
        for (int i = 0; i < length && !found; ++i) {
            const uchar value = vertical ? bits[i * stride + line] : bits[line * stride + i];
            if (value >= m_edgeThreshold) {
                ++run;
            } else {
                found = run >= m_minLineLength;
                run = 0;
            }
        }
        if (found || run >= m_minLineLength)
            positions.append(line);
    }
    return clusterPositions(positions);
}

QList<int> SnapGuideGenerator::clusterPositions(QList<int> positions) const
{
    QList<int> guides;
    if (positions.isEmpty())
        return guides;
    std::sort(positions.begin(), positions.end());
    qint64 sum = positions.first();
    int count = 1;
    for (qsizetype i = 1; i < positions.size(); ++i) {
        if (positions.at(i) - positions.at(i - 1) <= m_clusterDistance) {
            sum += positions.at(i);
            ++count;
        } else {
            guides.append(int(sum / count));
            sum = positions.at(i);
            count = 1;
        }
    }
    guides.append(int(sum / count));
    return guides;
}

void SnapGuideGenerator::generateFromImage(const QImage& image, int frameIndex, const QSize& frameSize)
{
    if (image.isNull()) {
        LOG_WARN("SnapGuideGenerator", QStringLiteral("Cannot generate guides from null image"));
        return;
    }
    LOG_DEBUG("SnapGuideGenerator", QStringLiteral("Generating snap guides for frame %1 (%2x%3)")
                                        .arg(frameIndex)
                                        .arg(image.width())
                                        .arg(image.height()));
    const QImage edges = EdgeDetection::sobel(EdgeDetection::toGrayscale(image));
    FrameGuides guides{extractLines(edges, true), extractLines(edges, false)};
    if (frameSize.isValid() && !frameSize.isEmpty() && frameSize != image.size()) {
        const auto scaled = [](QList<int>& positions, int frame, int pixels) {
            for (int& position : positions)
                position = int(qint64(position) * frame / pixels);
        };
        scaled(guides.vertical, frameSize.width(), image.width());
        scaled(guides.horizontal, frameSize.height(), image.height());
    }
    const qsizetype vertical = guides.vertical.size();
    const qsizetype horizontal = guides.horizontal.size();
    {
        QMutexLocker lock(&m_mutex);
        m_guidesByFrame.insert(frameIndex, std::move(guides));
    }
    LOG_INFO("SnapGuideGenerator", QStringLiteral("Generated %1 vertical and %2 horizontal guides for frame %3")
                                       .arg(vertical)
                                       .arg(horizontal)
                                       .arg(frameIndex));
}

void SnapGuideGenerator::generateFromImageAsync(const QImage& image, int frameIndex, const QSize& frameSize)
{
    if (image.isNull()) {
        LOG_WARN("SnapGuideGenerator", QStringLiteral("Cannot generate guides from null image"));
        return;
    }
    LOG_DEBUG("SnapGuideGenerator", QStringLiteral("Starting async snap guide generation for frame %1 (%2x%3)")
                                        .arg(frameIndex)
                                        .arg(image.width())
                                        .arg(image.height()));
    if (m_watcher && m_watcher->isRunning()) {
        m_watcher->cancel();
        m_watcher->waitForFinished();
    }
    if (!m_watcher)
        m_watcher = new QFutureWatcher<void>(this);
    disconnect(m_watcher, &QFutureWatcher<void>::finished, nullptr, nullptr);
    connect(m_watcher, &QFutureWatcher<void>::finished, this, [this, frameIndex] {
        LOG_INFO("SnapGuideGenerator",
                 QStringLiteral("Async snap guide generation completed for frame %1").arg(frameIndex));
        emit guidesGenerated(frameIndex);
    });
    m_watcher->setFuture(
        QtConcurrent::run([this, image, frameIndex, frameSize] { generateFromImage(image, frameIndex, frameSize); }));
}

QList<int> SnapGuideGenerator::verticalGuides(int frameIndex) const
{
    QMutexLocker lock(&m_mutex);
    return m_guidesByFrame.value(frameIndex).vertical;
}

QList<int> SnapGuideGenerator::horizontalGuides(int frameIndex) const
{
    QMutexLocker lock(&m_mutex);
    return m_guidesByFrame.value(frameIndex).horizontal;
}

bool SnapGuideGenerator::hasGuides(int frameIndex) const
{
    QMutexLocker lock(&m_mutex);
    return m_guidesByFrame.contains(frameIndex);
}

void SnapGuideGenerator::clearGuides(int frameIndex)
{
    QMutexLocker lock(&m_mutex);
    if (frameIndex < 0) {
        m_guidesByFrame.clear();
        LOG_DEBUG("SnapGuideGenerator", QStringLiteral("Cleared all cached guides"));
    } else {
        m_guidesByFrame.remove(frameIndex);
        LOG_DEBUG("SnapGuideGenerator", QStringLiteral("Cleared guides for frame %1").arg(frameIndex));
    }
}

void SnapGuideGenerator::cancelGeneration()
{
    if (m_watcher && m_watcher->isRunning()) {
        LOG_DEBUG("SnapGuideGenerator", QStringLiteral("Cancelling pending async generation"));
        m_watcher->cancel();
        m_watcher->waitForFinished();
    }
}
