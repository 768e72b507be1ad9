#include "app/ModuleIconProvider.h"

#include "core/Logger.h"

#include <QImageReader>
#include <QQmlEngine>
#include <QRegularExpression>

namespace {

const QString kProviderName = QStringLiteral("moduleicons");
const QString kIconFolder = QStringLiteral(":/qt/qml/com/bramblecove/components/icons/");
// The longer side of a drawing read without a size asked for: a tray's.
constexpr int kUnrequestedSide = 128;

} // namespace

ModuleIconProvider::ModuleIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage ModuleIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    static const QRegularExpression kName(QStringLiteral("^[a-z0-9_]+$"));
    QImage image;
    if (kName.match(id).hasMatch()) {
        // The format is named, so only the SVG reader is loaded.
        QImageReader reader(kIconFolder + id + QStringLiteral(".svg"), "svg");
        if (requestedSize.width() > 0 && requestedSize.height() > 0)
            reader.setScaledSize(requestedSize);
        else // the drawings give only their view box, far larger than a tray shows
            reader.setScaledSize(reader.size().scaled(kUnrequestedSide, kUnrequestedSide, Qt::KeepAspectRatio));
        image = reader.read();
        if (image.isNull())
            LOG_WARN("ModuleIconProvider", QStringLiteral("No drawing %1: %2").arg(id, reader.errorString()));
    } else {
        LOG_WARN("ModuleIconProvider", QStringLiteral("Not an icon's name: %1").arg(id));
    }
    if (size)
        *size = image.size();
    return image;
}

void ModuleIconProvider::addTo(QQmlEngine& engine)
{
    if (!engine.imageProvider(kProviderName))
        engine.addImageProvider(kProviderName, new ModuleIconProvider);
}
