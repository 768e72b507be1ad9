#pragma once

#include "document/TextureLimits.h"

#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The largest texture the graphics hardware takes and the largest annotation edge derived
// from it (TextureLimits). QML reaches it as the singleton `GPUInfo`; native code through
// instance(), whose limits the documents are given. Until a window has been queried the limit
// is 4096 pixels.
//
// GUI thread only.
class GPUInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int maxTextureSize READ maxTextureSize NOTIFY maxTextureSizeChanged)
    Q_PROPERTY(int safeAnnotationSize READ safeAnnotationSize NOTIFY maxTextureSizeChanged)
    Q_PROPERTY(QString graphicsApi READ graphicsApi NOTIFY maxTextureSizeChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY maxTextureSizeChanged)

public:
    explicit GPUInfo(QObject* parent = nullptr);
    ~GPUInfo() override;

    static GPUInfo* instance();

    int maxTextureSize() const { return m_maxTextureSize; }
    int safeAnnotationSize() const { return m_limits.safeAnnotationSize(); }
    QString graphicsApi() const { return m_graphicsApi; }
    QString deviceName() const { return m_deviceName; }

    Q_INVOKABLE int logicalMaxTextureSize(double dpr) const;
    // An offscreen layer for an item of width x height pixels: each side ceil'ed (at least 1),
    // both scaled down by one factor when the longer side passes maxTextureSize, so a wide
    // item keeps its full resolution wherever the GPU allows it. layerScale() is that factor
    // (1.0 when the item fits), with which a mask drawn in texels scales its lengths.
    Q_INVOKABLE QSize layerTextureSize(double width, double height) const;
    Q_INVOKABLE double layerScale(double width, double height) const;
    Q_INVOKABLE bool queryGPUCapabilities(QObject* window);
    Q_INVOKABLE bool queryGPUCapabilities() { return queryGPUCapabilities(nullptr); }
    Q_INVOKABLE bool isSafeSize(double width, double height) const;
    Q_INVOKABLE QRectF clampToSafeSize(const QRectF& rect) const;

signals:
    void maxTextureSizeChanged();

private:
    static constexpr int FallbackTextureSize = TextureLimits::kFallbackTextureSize;

    void calculateSafeSize();
    bool useFallback(const QString& message);

    int m_maxTextureSize = FallbackTextureSize;
    TextureLimits m_limits;
    QString m_graphicsApi;
    QString m_deviceName;

    static GPUInfo* s_instance;
};
