/*
 * Derives the longest annotation edge from the texture side and keeps one process-wide value,
 * which setCurrentMaxTextureSize() overwrites in place, so a reference from current() sees the new
 * limits.
 */
#include "document/TextureLimits.h"

#include <algorithm>
#include <cmath>

namespace {

TextureLimits& currentLimits()
{
    static TextureLimits limits;
    return limits;
}

} // namespace

TextureLimits::TextureLimits(int maxTextureSize)
    : m_maxTextureSize(maxTextureSize)
    , m_safeAnnotationSize(static_cast<int>(maxTextureSize * 0.8 - 100.0))
{
    // A side of 4096 gives 3176; 1280 would give 924 and is raised to 1024.
    if (m_safeAnnotationSize < kMinimumSafeSize) {
        m_safeAnnotationSize = kMinimumSafeSize;
        m_safeSizeRaised = true;
    }
}

bool TextureLimits::isSafeSize(double width, double height) const
{
    if (std::isnan(width) || std::isnan(height))
        return false;
    return width <= m_safeAnnotationSize && height <= m_safeAnnotationSize;
}

QRectF TextureLimits::clampToSafeSize(const QRectF& rect) const
{
    const double safe = m_safeAnnotationSize;
    if (rect.width() <= safe && rect.height() <= safe)
        return rect;
    // One factor for both sides keeps the aspect: with a safe edge of 3176, 6352 by 1000 becomes
    // 3176 by 500.
    const double widthFactor = rect.width() > safe ? safe / rect.width() : 1.0;
    const double heightFactor = rect.height() > safe ? safe / rect.height() : 1.0;
    const double scale = std::min(widthFactor, heightFactor);
    return QRectF(rect.x(), rect.y(), rect.width() * scale, rect.height() * scale);
}

const TextureLimits& TextureLimits::current()
{
    return currentLimits();
}

void TextureLimits::setCurrentMaxTextureSize(int maxTextureSize)
{
    currentLimits() = TextureLimits(maxTextureSize);
}
