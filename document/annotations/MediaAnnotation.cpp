/*
 * Holds the reference to an image asset and the image's original pixel size on top of a two-corner
 * box. The box alone decides where the annotation is hit; the original size serves only the aspect
 * ratio and storage. toCbor() and fromCbor() extend the base class's map with the same three keys,
 * so the two must be changed together.
 */
#include "document/annotations/MediaAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"

#include <QCborValue>
#include <QtMath>

#include <cmath>

MediaAnnotation::MediaAnnotation(QObject* parent)
    : CornerAnnotation(QPointF(100, 100), parent)
{
}

void MediaAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("media"),
                                                          []() -> Annotation* { return new MediaAnnotation(); });
}

AnnotationSpec MediaAnnotation::spec() const
{
    return boxSpec(QStringLiteral("Add Media"), QStringLiteral("icons/media.qml"), QStringLiteral("media"));
}

void MediaAnnotation::setAssetId(const QString& value)
{
    if (value == m_assetId)
        return;
    m_assetId = value;
    emit assetIdChanged();
}

// Emits no geometryChanged: the original size does not move the corners.
void MediaAnnotation::setOriginalWidth(const int& value)
{
    if (value == m_originalWidth)
        return;
    m_originalWidth = value;
    emit originalWidthChanged();
}

void MediaAnnotation::setOriginalHeight(const int& value)
{
    if (value == m_originalHeight)
        return;
    m_originalHeight = value;
    emit originalHeightChanged();
}

double MediaAnnotation::originalAspectRatio() const
{
    // A height below 1, as before a size is known, gives 1.0 and avoids dividing by zero. The
    // casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would give 1.
    return m_originalHeight < 1 ? 1.0 : double(m_originalWidth) / double(m_originalHeight);
}

bool MediaAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    // The box is tested exactly, without the extra reach that thin strokes get.
    Q_UNUSED(toleranceMultiplier);
    return spannedRect().contains(point);
}

bool MediaAnnotation::intersectsRect(const QRectF& rect) const
{
    return spannedRect().intersects(rect);
}

QCborMap MediaAnnotation::toCbor() const
{
    // The base class fills the map first, and the media keys are added to it.
    QCborMap map = Annotation::toCbor();
    map.insert(QStringLiteral("assetId"), m_assetId);
    map.insert(QStringLiteral("originalWidth"), m_originalWidth);
    map.insert(QStringLiteral("originalHeight"), m_originalHeight);
    return map;
}

void MediaAnnotation::fromCbor(const QCborMap& map)
{
    // The base class reads its own keys first. The fields below are then set directly, so their
    // change signals are not emitted here.
    Annotation::fromCbor(map);
    const QCborValue assetId = map.value(QStringLiteral("assetId"));
    // A missing or non-string id clears the old one, so nothing is left over from before the load.
    m_assetId = assetId.isString() ? assetId.toString() : QString();
    // Accepts an integer or a floating-point number, cutting the latter towards zero (640.9
    // becomes 640). A missing key or another type gives 0, which originalAspectRatio() copes with
    // for the height.
    auto dimension = [&map](const char* key) {
        const QCborValue value = map.value(QLatin1String(key));
        if (value.isInteger())
            return int(value.toInteger());
        if (value.isDouble())
            return int(std::trunc(value.toDouble()));
        return 0;
    };
    m_originalWidth = dimension("originalWidth");
    m_originalHeight = dimension("originalHeight");
}
