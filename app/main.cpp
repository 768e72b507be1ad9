#include "app/BuildInfo.h"
#include "app/CoreQmlTypes.h"
#include "app/CrashHandlers.h"
#include "app/Logger.h"
#include "app/SettingsManager.h"
#include "services/AnalyticsService.h"

#include <QApplication>
#include <QQuickStyle>
#include <QScopeGuard>
#include <QStyleHints>
#include <QSurfaceFormat>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("quillora"));
    QApplication::setOrganizationName(QStringLiteral("bramblecove"));
    QApplication::setApplicationVersion(BuildInfo::version());

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);

    Logger::setLevelFromEnvironment();
    LOG_INFO("Main", QStringLiteral("Starting %1 v%2 (built on %3)")
                         .arg(QApplication::applicationName(), BuildInfo::version(), QStringLiteral(QUILLORA_BUILD_DATE)));

    SettingsManager::instance()->pinUpdateChannelToBuild();
    registerCoreQmlTypes();

    const std::unique_ptr<AnalyticsService> analytics = createAnalyticsService();
    if (analytics->isEnabled()) {
        analytics->enable();
        analytics->startSession();
    }

    // Installed last; removed before the analytics service goes.
    installCrashHandlers(analytics.get());
    const auto crashHandlers = qScopeGuard(uninstallCrashHandlers);
    return 0;
}
