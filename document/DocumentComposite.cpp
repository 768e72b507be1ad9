/*
 * Turns a desktop capture and a set of window images into media annotations. The desktop is stored
 * as an asset and added first, at the origin; each non-null window image is then given rounded
 * corners and a blurred drop shadow on a pool thread. The calling thread collects those results
 * one by one, imports them as assets and places them so that the padding added for the shadow does
 * not shift the window itself. The baking step works on image pixels throughout and touches no
 * document state, which lets the jobs run in parallel.
 */
#include "document/Document.h"

#include "core/Logger.h"
#include "document/CompositionModel.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"

#include <QFuture>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kShadowMargin = 90;
constexpr int kShadowDrop = 6;
constexpr int kBlurRadius = 15;

// One box-blur pass of a line of n samples spaced `stride` bytes apart, edges clamped.
void blurLine(uchar* line, int n, int stride, QByteArray& buffer)
{
    // The averages go to a separate buffer because the running sum still has to subtract original
    // samples up to kBlurRadius behind x; writing in place would feed blurred values back in.
    buffer.resize(n);
    const auto at = [line, n, stride](int i) { return int(line[qBound(0, i, n - 1) * stride]); };
    int sum = 0;
    for (int i = -kBlurRadius; i <= kBlurRadius; ++i)
        sum += at(i);
    // Sliding window of 31 samples: going from x = 20 to 21 adds sample 36 and drops sample 5, so
    // the cost per sample does not depend on the radius. The sum peaks at 31 * 255, so the
    // quotient fits a byte.
    for (int x = 0; x < n; ++x) {
        buffer[x] = char(sum / (2 * kBlurRadius + 1));
        sum += at(std::min(x + kBlurRadius + 1, n - 1));
        sum -= at(std::max(x - kBlurRadius, 0));
    }
    for (int x = 0; x < n; ++x)
        line[x * stride] = uchar(buffer[x]);
}

// A box blur of an 8-bit alpha image: every row, then every column.
void boxBlur(QImage& alpha)
{
    const int w = alpha.width();
    const int h = alpha.height();
    // An empty image would give blurLine an upper bound of -1 to clamp to.
    if (w < 1 || h < 1)
        return;
    QByteArray buffer;
    for (int y = 0; y < h; ++y)
        blurLine(alpha.scanLine(y), w, 1, buffer);
    // Rows may be padded, so stepping down a column takes bytesPerLine(), not the width.
    const int stride = int(alpha.bytesPerLine());
    uchar* bits = alpha.bits();
    for (int x = 0; x < w; ++x)
        blurLine(bits + x, h, stride, buffer);
}

} // namespace

QImage Document::bakeShadow(const QImage& image)
{
    const double r = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    QImage window = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 1, painter coordinates equal pixels; the real ratio is put back on the
    // result.
    window.setDevicePixelRatio(1.0);
    {
        QImage mask(window.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // The corner radius follows the ratio, so at 2.0 it is 20 pixels. The shadow margin, drop
        // and blur stay fixed in pixels.
        painter.drawRoundedRect(QRectF(mask.rect()), 10 * r, 10 * r, Qt::AbsoluteSize);
        painter.end();
        QPainter apply(&window);
        // DestinationIn keeps the window's pixels and multiplies them by the mask's alpha, which
        // cuts the corners with smooth edges.
        apply.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        apply.drawImage(0, 0, mask);
    }

    // An 800x600 window becomes 980x780.
    const QSize enlarged = window.size() + QSize(2 * kShadowMargin, 2 * kShadowMargin);
    QImage source(enlarged, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        QPainter painter(&source);
        painter.drawImage(kShadowMargin, kShadowMargin + kShadowDrop, window);
    }
    QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
    // Three box passes approximate a Gaussian. Each spreads the alpha by 15 pixels, 45 in all, or
    // 51 below the window with the drop, so the shadow fades out inside the 90-pixel margin.
    // Raising the radius or the pass count means checking the margin again.
    for (int pass = 0; pass < 3; ++pass)
        boxBlur(alpha);

    QColor colour(0, 0, 0, 128);
    // 128/255 * 0.85 is about 0.43, the shadow's opacity where the blurred alpha is full.
    colour.setAlphaF(colour.alphaF() * 0.85f);
    QImage shadow(enlarged, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(colour);
    {
        QPainter painter(&shadow);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }

    QImage result(enlarged, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.drawImage(0, 0, shadow);
        // The window sits kShadowDrop above the position used for its shadow, with equal margins
        // on all sides; the caller relies on that symmetry to recover the margin.
        painter.drawImage(kShadowMargin, kShadowMargin, window);
    }
    result.setDevicePixelRatio(r);
    return result;
}

void Document::setupCompositeAnnotations(QImage desktop, const QList<WindowInfo>& windows, QList<QImage> images,
                                         const QRect& screenRect, double devicePixelRatio)
{
    if (windows.size() != images.size()) {
        LOG_ERROR("Document", QStringLiteral("Window/image count mismatch: %1 windows, %2 images")
                                  .arg(windows.size())
                                  .arg(images.size()));
        return;
    }
    LOG_INFO("Document", QStringLiteral("Setting up %1 composite annotations + desktop (screen %2,%3 %4x%5, dpr=%6)")
                             .arg(windows.size())
                             .arg(screenRect.x())
                             .arg(screenRect.y())
                             .arg(screenRect.width())
                             .arg(screenRect.height())
                             .arg(devicePixelRatio));

    const auto mediaProperties = [](const QString& assetId, int width, int height, const QPointF& position) {
        return QVariantMap{{QStringLiteral("assetId"), assetId},
                           {QStringLiteral("originalWidth"), width},
                           {QStringLiteral("originalHeight"), height},
                           {QStringLiteral("startPoint"), QPointF(0, 0)},
                           {QStringLiteral("endPoint"), QPointF(width, height)},
                           {QStringLiteral("position"), position}};
    };

    const QString desktopAsset = assetManager()->importPixmap(QPixmap::fromImage(desktop), QStringLiteral("PNG"));
    if (desktopAsset.isEmpty()) {
        LOG_WARN("Document", QStringLiteral("Failed to import desktop background as asset"));
    } else {
        const QString id = addAnnotation(
            QStringLiteral("media"), mediaProperties(desktopAsset, desktop.width(), desktop.height(), QPointF(0, 0)));
        if (!id.isEmpty())
            LOG_DEBUG("Document", QStringLiteral("Created desktop background annotation %1 (%2x%3)")
                                      .arg(id)
                                      .arg(desktop.width())
                                      .arg(desktop.height()));
    }
    desktop = QImage();

    // Every bake starts before the first is awaited; the images as passed in are let go at
    // once, the jobs keep their own shared copies.
    QList<QFuture<QImage>> bakes(images.size());
    // Keeps the original pixel widths after the images are released; 0 marks a null image, for
    // which no job is started.
    QList<int> widths(images.size(), 0);
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (images.at(i).isNull())
            continue;
        widths[i] = images.at(i).width();
        bakes[i] = QtConcurrent::run(QThreadPool::globalInstance(), &Document::bakeShadow, images.at(i));
    }
    images.clear();

    // Goes from last to first, so entry 0 is added last.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        const WindowInfo& window = windows.at(i);
        if (widths.at(i) == 0) {
            LOG_WARN("Document", QStringLiteral("Skipping window '%1' — null image").arg(window.title));
            continue;
        }
        // Blocks until this window's job is done. The conversion to QPixmap stays on the calling
        // thread, since the jobs handle only QImage.
        const QImage shadowed = bakes[i].result();
        // Drops the future's hold on the baked image, so finished results do not pile up until the
        // loop ends.
        bakes[i] = QFuture<QImage>();
        const int w = shadowed.width();
        const int h = shadowed.height();
        // For 800 pixels baked to 980 this gives 90.
        const int margin = (w - widths.at(i)) / 2;
        const QString assetId = assetManager()->importPixmap(QPixmap::fromImage(shadowed), QStringLiteral("PNG"));
        if (assetId.isEmpty()) {
            LOG_WARN("Document", QStringLiteral("Failed to import asset for window '%1'").arg(window.title));
            continue;
        }
        // Top-left of the padded image, in device pixels relative to the screen. With left edges
        // 100 and 0, ratio 2 and margin 90, x is 110, and the window's own pixels start at 200.
        const QPointF position(double(window.bounds.left() - screenRect.left()) * devicePixelRatio - margin,
                               double(window.bounds.top() - screenRect.top()) * devicePixelRatio - margin);
        const QString id = addAnnotation(QStringLiteral("media"), mediaProperties(assetId, w, h, position));
        if (!id.isEmpty())
            LOG_DEBUG("Document",
                      QStringLiteral("Created composite annotation %1 for window '%2' at (%3, %4), shadow padding=%5")
                          .arg(id, window.title)
                          .arg(position.x())
                          .arg(position.y())
                          .arg(margin));
    }

    // Comes after the last addAnnotation, so the clean mark is set with the whole composition in
    // place. A count mismatch returns before reaching it.
    commandStack()->setClean();
    LOG_INFO("Document", QStringLiteral("Composite annotations setup complete: %1 annotations created")
                             .arg(compositionModel()->count()));
}
