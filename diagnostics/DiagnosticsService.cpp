/*
 * Gathers facts about the running program into a snapshot and turns it into a text report or a
 * link for a new support post. The report and the two links each take a snapshot of their own
 * through collect(), so two calls in a row may differ if a screen or setting changed between them.
 * collect() goes from what needs no collaborator to what does: build and system first, then
 * graphics and screens, permissions if a platform was given, and the stored settings last.
 */
#include "diagnostics/DiagnosticsService.h"

#include "core/AppUrls.h"
#include "core/BuildInfo.h"
#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformPermissions.h"
#include "services/DiagnosticsReport.h"
#include "services/MachineFingerprint.h"
#include "windows/GPUInfo.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

// The board id becomes the "b" item of the post link's query. The two ids differ only in their
// last digit, so take care when editing them.
const QString DiagnosticsService::kBugReportBoard = QStringLiteral("6a1f0c3e9b2d4f5a7c8e0b1d");
const QString DiagnosticsService::kFeatureRequestBoard = QStringLiteral("6a1f0c3e9b2d4f5a7c8e0b1e");

DiagnosticsService::DiagnosticsService(SettingsManager* settings, CrossPlatformManager* platform,
                                       const QString& runningChannel, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_platform(platform)
    , m_runningChannel(runningChannel)
{
}

DiagnosticsSnapshot DiagnosticsService::collect() const
{
    DiagnosticsSnapshot s;
    s.build = BuildInfo::buildNumber();
    s.buildDate = QStringLiteral(QUILLORA_BUILD_DATE);
    s.runningChannel = m_runningChannel;

    // qVersion() names the Qt library loaded at run time and QT_VERSION_STR the one compiled
    // against; they can differ when Qt is linked dynamically.
    s.qtVersion = QString::fromLatin1(qVersion());
    s.qtBuildVersion = QStringLiteral(QT_VERSION_STR);
    s.os = QSysInfo::prettyProductName();
    s.kernel = QStringLiteral("%1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion());
    s.cpuArchitecture = QSysInfo::currentCpuArchitecture();
    s.buildCpuArchitecture = QSysInfo::buildCpuArchitecture();
    s.locale = QLocale::system().name();
    s.machineId = MachineFingerprint::get();

    const GPUInfo* gpu = GPUInfo::instance();
    s.graphicsApi = gpu->graphicsApi();
    s.graphicsDevice = gpu->deviceName();
    s.maxTextureSize = gpu->maxTextureSize();

    // The primary screen is recognised by its pointer. Sizes are in device-independent pixels, so
    // the ratio is needed to get the real ones: 1920 x 1080 at a ratio of 2 is 3840 x 2160.
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        s.screens.append({screen->name(), screen->size().width(), screen->size().height(), screen->devicePixelRatio(),
                          screen->refreshRate(), screen == primary});
    }

    // Where no permissions are needed, the two grants are not asked for and keep their initial
    // values.
    if (m_platform && m_platform->permissions()->needsPermissions()) {
        s.needsPermissions = true;
        s.screenRecordingGranted = m_platform->permissions()->hasScreenRecordingPermission();
        s.accessibilityGranted = m_platform->permissions()->hasAccessibilityPermission();
    }

    // Everything below reads the store, the displayed version included, so a report without a
    // store has an empty version line.
    if (!m_settings)
        return s;
    s.version = m_settings->displayVersion();
    s.updateChannel = m_settings->updateChannel();
    s.autoCheckUpdates = m_settings->autoCheckUpdates();
    s.uiScale = m_settings->uiScale();
    s.themeMode = m_settings->themeMode();
    s.performanceMode = m_settings->performanceMode();
    s.experimentalFeatures = m_settings->experimentalFeatures();
    s.includeWindowShadows = m_settings->includeWindowShadows();
    s.startWithSystem = m_settings->startWithSystem();
    s.afterCaptureMode = m_settings->afterCaptureMode();
    // The home directory is shortened to "~", so "Pictures/shots" inside it is shown as
    // "~/Pictures/shots" and the user's home path stays out of the report.
    s.saveDirectory = DiagnosticsReport::sanitizePath(m_settings->saveDirectory(), QDir::homePath());
    s.logLevel = m_settings->logLevel();
    // A QVariantMap is ordered by its keys, the hotkey ids.
    const QVariantMap hotkeys = m_settings->hotkeys();
    // A cleared hotkey is still listed, as its id followed by "=" and nothing more.
    for (auto it = hotkeys.cbegin(); it != hotkeys.cend(); ++it)
        s.hotkeys.append(QStringLiteral("%1=%2").arg(it.key(), it.value().toString()));
    return s;
}

QString DiagnosticsService::report() const
{
    return DiagnosticsReport::text(collect());
}

QUrl DiagnosticsService::reportBugUrl() const
{
    return DiagnosticsReport::createPostUrl(collect(), AppUrls::supportUrl, kBugReportBoard);
}

QUrl DiagnosticsService::requestFeatureUrl() const
{
    return DiagnosticsReport::createPostUrl(collect(), AppUrls::supportUrl, kFeatureRequestBoard);
}

void DiagnosticsService::copyReportToClipboard() const
{
    // qGuiApp is null when there is no GUI application; the call then does nothing and reports
    // nothing.
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return;
    clipboard->setText(report(), QClipboard::Clipboard);
}

QString DiagnosticsService::docsUrl() const
{
    return AppUrls::docsUrl;
}

QString DiagnosticsService::roadmapUrl() const
{
    return AppUrls::roadmapUrl;
}
