#include "app/CoreQmlTypes.h"

#include "app/HotkeyIds.h"
#include "app/SettingsManager.h"

#include <QQmlEngine>

namespace {

constexpr auto kUri = "com.bramblecove.components";

template <typename T>
void registerEngineOwnedSingleton(const char* name)
{
    qmlRegisterSingletonType<T>(kUri, 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* { return new T; });
}

} // namespace

void registerCoreQmlTypes()
{
    qmlRegisterSingletonType<SettingsManager>(kUri, 1, 0, "SettingsManager", &SettingsManagerForeign::create);
    registerEngineOwnedSingleton<HotkeyIds>("HotkeyIds");
}
