#include "app/QmlServices.h"

#include "app/ModuleIconProvider.h"

#include <QHash>
#include <QQmlEngine>

namespace {

// Every engine's set, dropped when the engine goes so that a later engine at the same address
// never sees an old set. GUI thread only, like the engines.
QHash<const QJSEngine*, QmlServices>& servicesByEngine()
{
    static QHash<const QJSEngine*, QmlServices> sets;
    return sets;
}

} // namespace

void provideQmlServices(QQmlEngine& engine, const QmlServices& services)
{
    const QJSEngine* key = &engine;
    if (!servicesByEngine().contains(key))
        QObject::connect(&engine, &QObject::destroyed, [key] { servicesByEngine().remove(key); });
    servicesByEngine().insert(key, services);
    ModuleIconProvider::addTo(engine);
}

QmlServices qmlServicesOf(const QJSEngine* engine)
{
    return servicesByEngine().value(engine);
}
