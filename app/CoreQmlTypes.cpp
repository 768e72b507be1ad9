#include "app/CoreQmlTypes.h"

#include "app/AnalyticsEvents.h"
#include "app/EditorTypes.h"
#include "app/HotkeyIds.h"
#include "app/QuillpackFormat.h"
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
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterSingletonType<SettingsManager>(kUri, 1, 0, "SettingsManager", &SettingsManagerForeign::create);
    registerEngineOwnedSingleton<AnalyticsEvents>("AnalyticsEvents");
    registerEngineOwnedSingleton<EditorTypes>("EditorTypes");
    registerEngineOwnedSingleton<QuillpackFormat>("QuillpackFormat");
    registerEngineOwnedSingleton<HotkeyIds>("HotkeyIds");
}
