#pragma once

#include <QRectF>

// The largest texture side the graphics hardware takes and the largest annotation edge derived
// from it (80 % of the side less 100 pixels, at least 1024). The documents work with current(),
// which is 4096 pixels until the window layer has learned the hardware's side and set it.
// A value; current() and setCurrentMaxTextureSize() on the GUI thread only.
class TextureLimits
{
public:
    static constexpr int kFallbackTextureSize = 4096;
    static constexpr int kMinimumSafeSize = 1024;

    explicit TextureLimits(int maxTextureSize = kFallbackTextureSize);

    int maxTextureSize() const { return m_maxTextureSize; }
    int safeAnnotationSize() const { return m_safeAnnotationSize; }
    // Whether the derived edge was raised to its minimum.
    bool safeSizeRaised() const { return m_safeSizeRaised; }

    bool isSafeSize(double width, double height) const;
    // The rectangle scaled down about its origin, keeping its aspect, until no side passes the
    // safe edge; unchanged when it fits.
    QRectF clampToSafeSize(const QRectF& rect) const;

    static const TextureLimits& current();
    static void setCurrentMaxTextureSize(int maxTextureSize);

private:
    int m_maxTextureSize;
    int m_safeAnnotationSize;
    bool m_safeSizeRaised = false;
};
