/*
 * Formats a filled-in snapshot for reading and for sending; apart from the time of the report,
 * nothing is looked up here. The full report and the compact summary share the small helpers for
 * channel, architecture and permissions, so both word these the same way. The address of a new
 * post is built on the summary. sanitizePath() stands apart: the other functions do not call it,
 * so a path appears in the report exactly as the snapshot holds it.
 */
#include "services/DiagnosticsReport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QStringList>

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString grant(bool granted)
{
    return granted ? QStringLiteral("granted") : QStringLiteral("denied");
}

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// When the running channel is not known, the configured update channel stands in for it, so the
// report then shows the same name twice.
QString displayedChannel(const DiagnosticsSnapshot& snapshot)
{
    return snapshot.runningChannel.isEmpty() ? snapshot.updateChannel : snapshot.runningChannel;
}

QString architecture(const DiagnosticsSnapshot& snapshot)
{
    // The build's architecture is mentioned only when it is known and differs from the
    // processor's, as in "arm64 (built for x86_64)".
    if (snapshot.buildCpuArchitecture.isEmpty() || snapshot.buildCpuArchitecture == snapshot.cpuArchitecture)
        return snapshot.cpuArchitecture;
    return QStringLiteral("%1 (built for %2)").arg(snapshot.cpuArchitecture, snapshot.buildCpuArchitecture);
}

QStringList graphicsLines(const DiagnosticsSnapshot& snapshot)
{
    // An empty API name means that the graphics were not asked about, so the device and texture
    // size are left out rather than shown as empty or zero.
    if (snapshot.graphicsApi.isEmpty())
        return {QStringLiteral("Graphics API: not queried")};
    return {QStringLiteral("Graphics API: %1").arg(snapshot.graphicsApi),
            QStringLiteral("Device: %1")
                .arg(snapshot.graphicsDevice.isEmpty() ? QStringLiteral("unknown") : snapshot.graphicsDevice),
            QStringLiteral("Max texture size: %1").arg(snapshot.maxTextureSize)};
}

QStringList screenLines(const DiagnosticsSnapshot& snapshot)
{
    if (snapshot.screens.isEmpty())
        return {QStringLiteral("(none)")};
    QStringList lines;
    for (qsizetype i = 0; i < snapshot.screens.size(); ++i) {
        const DiagnosticsSnapshot::Screen& screen = snapshot.screens.at(i);
        // Gives lines such as "1: Name 2560x1440 @1.5x 60Hz (primary)", counting from 1. The
        // refresh rate is rounded to a whole number, so 59.94 shows as 60. All values go into one
        // arg() call, which fills the places in a single pass; a percent sign and digit inside a
        // screen's name are therefore not taken for a place to fill.
        lines.append(QStringLiteral("%1: %2 %3x%4 @%5x %6Hz%7")
                         .arg(QString::number(i + 1), screen.name, QString::number(screen.width),
                              QString::number(screen.height), general(screen.devicePixelRatio),
                              QString::number(screen.refreshRate, 'f', 0),
                              screen.primary ? QStringLiteral(" (primary)") : QString()));
    }
    return lines;
}

QStringList permissionLines(const DiagnosticsSnapshot& snapshot)
{
    // Where the platform asks for no permissions the two flags are not read, so they cannot show
    // up as a misleading "denied".
    if (!snapshot.needsPermissions)
        return {QStringLiteral("Not applicable on this platform")};
    return {QStringLiteral("Screen recording: %1").arg(grant(snapshot.screenRecordingGranted)),
            QStringLiteral("Accessibility: %1").arg(grant(snapshot.accessibilityGranted))};
}

} // namespace

namespace DiagnosticsReport {

QString text(const DiagnosticsSnapshot& s)
{
    QStringList lines{
        QStringLiteral("%1 diagnostics").arg(s.appName),
        QStringLiteral("Generated: %1").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)),
        QString(),
        QStringLiteral("[App]"),
        QStringLiteral("Version: %1").arg(s.version),
        QStringLiteral("Build: %1 (%2)").arg(s.build, s.buildDate),
        QStringLiteral("Prerelease build: %1").arg(yesNo(s.prerelease)),
        QStringLiteral("Update channel: %1 (running: %2)").arg(s.updateChannel, displayedChannel(s)),
        QStringLiteral("Auto-check updates: %1").arg(yesNo(s.autoCheckUpdates)),
        QStringLiteral("Qt: %1 (built against %2)").arg(s.qtVersion, s.qtBuildVersion),
        QString(),
        QStringLiteral("[System]"),
        QStringLiteral("OS: %1").arg(s.os),
        QStringLiteral("Kernel: %1").arg(s.kernel),
        QStringLiteral("CPU architecture: %1").arg(architecture(s)),
        QStringLiteral("Locale: %1").arg(s.locale),
        QStringLiteral("Machine ID: %1").arg(s.machineId),
        QString(),
        QStringLiteral("[Graphics]"),
    };
    lines += graphicsLines(s);
    lines += {QString(), QStringLiteral("[Screens]")};
    lines += screenLines(s);
    lines += {QString(), QStringLiteral("[Permissions]")};
    lines += permissionLines(s);
    lines += {
        QString(),
        QStringLiteral("[Settings]"),
        QStringLiteral("UI scale: %1").arg(general(s.uiScale)),
        QStringLiteral("Theme: %1").arg(s.themeMode),
        QStringLiteral("Performance mode: %1").arg(yesNo(s.performanceMode)),
        QStringLiteral("Experimental features: %1").arg(yesNo(s.experimentalFeatures)),
        QStringLiteral("After capture: %1").arg(s.afterCaptureMode),
        QStringLiteral("Include window shadows: %1").arg(yesNo(s.includeWindowShadows)),
        QStringLiteral("Save directory: %1").arg(s.saveDirectory),
        QStringLiteral("Launch at startup: %1").arg(yesNo(s.startWithSystem)),
        QStringLiteral("Log level: %1").arg(s.logLevel),
        QStringLiteral("Hotkeys: %1").arg(s.hotkeys.join(QStringLiteral(", "))),
    };
    // join() puts line feeds only between the lines, so the last one is added by hand.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QJsonObject metaData(const DiagnosticsSnapshot& s)
{
    // There are three outcomes: "not queried" without an API name, the API name alone when the
    // device is unknown, and otherwise both with a slash between them.
    QString gpu = QStringLiteral("not queried");
    if (!s.graphicsApi.isEmpty())
        gpu =
            s.graphicsDevice.isEmpty() ? s.graphicsApi : QStringLiteral("%1 / %2").arg(s.graphicsApi, s.graphicsDevice);
    QStringList screens;
    for (const DiagnosticsSnapshot::Screen& screen : s.screens)
        screens.append(
            QStringLiteral("%1x%2@%3x").arg(screen.width).arg(screen.height).arg(general(screen.devicePixelRatio)));
    const QString permissions = s.needsPermissions
                                    ? QStringLiteral("screen:%1 accessibility:%2")
                                          .arg(grant(s.screenRecordingGranted), grant(s.accessibilityGranted))
                                    : QStringLiteral("n/a");
    // QJsonObject keeps its keys sorted, so the order written here is not the order in the
    // serialised text.
    return {{QStringLiteral("app"), s.version},
            {QStringLiteral("channel"), displayedChannel(s)},
            {QStringLiteral("os"), s.os},
            {QStringLiteral("arch"), architecture(s)},
            {QStringLiteral("qt"), s.qtVersion},
            {QStringLiteral("gpu"), gpu},
            {QStringLiteral("screens"), screens.join(QLatin1Char(','))},
            {QStringLiteral("permissions"), permissions},
            {QStringLiteral("machine"), s.machineId}};
}

QUrl createPostUrl(const DiagnosticsSnapshot& snapshot, const QString& baseUrl, const QString& boardId)
{
    QUrl url(baseUrl, QUrl::TolerantMode);
    // Replaces whatever path the base address has; setQuery() below does the same with its query.
    url.setPath(QStringLiteral("/"));
    QByteArray query = "createPost=true";
    // Encoding the value also covers "&", "=" and "#", so a board containing them cannot end its
    // parameter early or start another.
    if (!boardId.isEmpty())
        query += QByteArrayLiteral("&b=") + QUrl::toPercentEncoding(boardId);
    query +=
        QByteArrayLiteral("&metaData=")
        + QUrl::toPercentEncoding(QString::fromUtf8(QJsonDocument(metaData(snapshot)).toJson(QJsonDocument::Compact)));
    // Both values are already encoded, so the query is plain ASCII and the Latin-1 conversion
    // loses nothing. Tolerant mode leaves the existing percent sequences as they are instead of
    // encoding them a second time.
    url.setQuery(QString::fromLatin1(query), QUrl::TolerantMode);
    return url;
}

QString sanitizePath(const QString& path, const QString& homeFolder)
{
    if (homeFolder.isEmpty() || path.isEmpty())
        return path;
    if (path == homeFolder)
        return QStringLiteral("~");
    // The character after the prefix decides. With the home folder "/home/user",
    // "/home/user/Pictures" becomes "~/Pictures", while "/home/user2/Pictures" stays as it is
    // because "2" is no separator. The home folder must come without a trailing separator, or the
    // character looked at is already the first of the next name. The comparison is case-sensitive,
    // and the size check keeps at() within the string.
    if (path.startsWith(homeFolder) && path.size() > homeFolder.size()) {
        const QChar next = path.at(homeFolder.size());
        if (next == QLatin1Char('/') || next == QLatin1Char('\\'))
            return QLatin1Char('~') + path.mid(homeFolder.size());
    }
    return path;
}

} // namespace DiagnosticsReport
