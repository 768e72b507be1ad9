/*
 * Hands the C++ window helpers to QML by name, behind a function-local flag that lets only the
 * first call register. The engine builds the singletons on first use through their factories, so
 * nothing is constructed here.
 */
#include "windows/WindowQmlTypes.h"

#include "windows/ColorUtil.h"
#include "windows/GPUInfo.h"
#include "windows/ColorWheelHelper.h"
#include "windows/WindowAgent.h"
#include "windows/WindowGeometry.h"
#include "windows/WindowManager.h"

#include <QQmlEngine>

void registerWindowQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterType<WindowAgent>("QWindowKit", 1, 0, "WindowAgent");
    qmlRegisterSingletonType<ColorUtil>("com.bramblecove.components", 1, 0, "ColorUtil",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* {
                                            // The engine owns what this factory returns and
                                            // deletes it along with itself, so each engine gets a
                                            // fresh object.
                                            return new ColorUtil;
                                        });
    // The process-wide instance, so that the limits the editor window reads from its renderer
    // are the ones the native size checks apply.
    qmlRegisterSingletonType<GPUInfo>("com.bramblecove.components", 1, 0, "GPUInfo",
                                      [](QQmlEngine*, QJSEngine*) -> QObject* {
                                          GPUInfo* info = GPUInfo::instance();
                                          // Without this the engine would own the returned
                                          // singleton and delete the shared instance on its own
                                          // destruction, while C++ code could still reach it
                                          // through instance().
                                          QQmlEngine::setObjectOwnership(info, QQmlEngine::CppOwnership);
                                          return info;
                                      });
    qmlRegisterSingletonType<ColorWheelHelper>("com.bramblecove.components", 1, 0, "ColorWheelHelper",
                                               &ColorWheelHelper::create);
    qmlRegisterSingletonType<WindowGeometry>("com.bramblecove.components", 1, 0, "WindowGeometry",
                                             &WindowGeometry::create);
    // QML can name the type, but an attempt to create one there fails with this message.
    qmlRegisterUncreatableType<WindowManager>("com.bramblecove.components", 1, 0, "WindowManager",
                                              QStringLiteral("WindowManager is a singleton provided by the native side"));
}
