// The diagnostics service over the real settings store, platform facade, screens and clipboard
// of a private X display.
#include "diagnostics/DiagnosticsService.h"

#include "core/HotkeyIds.h"
#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformPermissions.h"
#include "services/DiagnosticsReport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QUrlQuery>

namespace {

// The "Generated:" line carries the time, so two reports made moments apart would differ.
// MultilineOption lets ^ and $ match at each line; without it they would stand for the ends of the
// whole report.
QString withoutTime(QString report)
{
    static const QRegularExpression generated(QStringLiteral("^Generated: .*$"), QRegularExpression::MultilineOption);
    return report.replace(generated, QString());
}

// Gives the first matching line whole, or an empty string if there is none, which then fails the
// comparison with the expected line.
QString lineStarting(const QString& report, const QString& start)
{
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(start))
            return line;
    }
    return QString();
}

} // namespace

// The settings store is one object for the whole process, so a change made by one test is still
// there for the next unless it is reset.
class DiagnosticsServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // A QSettings built without arguments takes its location from these names, so they are set
    // before the first test function runs.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
    }

    void withoutCollaboratorsEverySectionStays()
    {
        const DiagnosticsService service(nullptr, nullptr, QString());
        const QString report = service.report();
        // The blank and line break after "Version:" show that the value is empty, not that the
        // line is missing. The build number is fixed here and has to change together with the
        // build's own.
        for (const char* line : {"[App]", "[System]", "[Graphics]", "[Screens]", "[Permissions]", "[Settings]",
                                 "Version: \n", "UI scale: 1\n", "Performance mode: no\n", "Launch at startup: no\n",
                                 "Not applicable on this platform\n", "Build: 1875 ("})
            QVERIFY2(report.contains(QLatin1String(line)), line);
        // The hotkeys close the report, and without a store the list is empty though its label
        // stays.
        QVERIFY(report.endsWith(QStringLiteral("\nHotkeys: \n")));
        const DiagnosticsSnapshot snapshot = service.collect();
        QCOMPARE(snapshot.machineId.size(), 64);
        QCOMPARE(snapshot.qtBuildVersion, QStringLiteral(QT_VERSION_STR));
    }

    void settingsAreReported_data()
    {
        QTest::addColumn<QString>("saveDirectory");
        QTest::addColumn<QString>("shown");
        const QString home = QDir::homePath();
        QTest::newRow("home") << home << "~";
        QTest::newRow("inside home") << home + "/Pictures/shots" << "~/Pictures/shots";
        // The sibling's path begins with the same characters as the home path but lies outside it:
        // for a home of /home/u, /home/u-other/shots must not become "~-other/shots".
        QTest::newRow("sibling of home") << home + "-other/shots" << home + "-other/shots";
        QTest::newRow("elsewhere") << "/srv/shots" << "/srv/shots";
    }
    void settingsAreReported()
    {
        QFETCH(QString, saveDirectory);
        QFETCH(QString, shown);
        SettingsManager* settings = SettingsManager::instance();
        // The store is shared between rows, so each row starts from the defaults instead of what
        // the last one left.
        settings->resetToDefaults();
        settings->setSaveDirectory(saveDirectory);
        settings->setHotkey(HotkeyIds::showHistory, QString());
        CrossPlatformManager platform;
        const DiagnosticsService service(settings, &platform, SettingsManager::CHANNEL_STABLE);
        // The stored channel is changed after the service was built with the stable one. The
        // report must then show both, while the post's metadata below keeps the running channel.
        settings->setUpdateChannel(SettingsManager::CHANNEL_BETA);

        const QString report = service.report();
        QCOMPARE(lineStarting(report, "Save directory: "), "Save directory: " + shown);
        QCOMPARE(lineStarting(report, "Version: "), "Version: " + settings->displayVersion());
        QCOMPARE(lineStarting(report, "Update channel: "), QStringLiteral("Update channel: beta (running: stable)"));
        QCOMPARE(DiagnosticsReport::metaData(service.collect()).value("channel").toString(), QStringLiteral("stable"));

        // The hotkeys in the order of their ids, a cleared one with nothing after "=".
        const QStringList hotkeys = service.collect().hotkeys;
        QCOMPARE(hotkeys.size(), settings->hotkeys().size());
        QStringList ids;
        // Each item has the form id=keys; section() takes what precedes the first "=", so "a=b=c"
        // would give "a".
        for (const QString& item : hotkeys)
            ids.append(item.section(QLatin1Char('='), 0, 0));
        QStringList sorted = ids;
        sorted.sort();
        QCOMPARE(ids, sorted);
        QVERIFY(hotkeys.contains(HotkeyIds::showHistory + QLatin1Char('=')));
        QVERIFY(hotkeys.contains(HotkeyIds::regionCapture + QLatin1Char('=')
                                 + settings->hotkeys().value(HotkeyIds::regionCapture).toString()));
        QCOMPARE(lineStarting(report, "Hotkeys: "), "Hotkeys: " + hotkeys.join(QStringLiteral(", ")));
        // A failed check returns before this line, so the reset at the top is the one that later
        // rows can rely on.
        settings->resetToDefaults();
    }

    void screensPermissionsAndClipboard()
    {
        CrossPlatformManager platform;
        const DiagnosticsService service(SettingsManager::instance(), &platform, SettingsManager::CHANNEL_STABLE);
        const DiagnosticsSnapshot snapshot = service.collect();

        const QList<QScreen*> screens = QGuiApplication::screens();
        // The counts are compared first, because the loop uses one index for both lists.
        QCOMPARE(snapshot.screens.size(), screens.size());
        int primaries = 0;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            QCOMPARE(snapshot.screens.at(i).name, screens.at(i)->name());
            QCOMPARE(snapshot.screens.at(i).width, screens.at(i)->size().width());
            QCOMPARE(snapshot.screens.at(i).primary, screens.at(i) == QGuiApplication::primaryScreen());
            primaries += snapshot.screens.at(i).primary ? 1 : 0;
        }
        // The loop compares each flag with Qt's own answer; the sum adds that exactly one screen
        // is marked.
        QCOMPARE(primaries, 1);
        QCOMPARE(snapshot.needsPermissions, platform.permissions()->needsPermissions());

        // Both links are taken apart to see that each leads to its own board, since the two
        // methods differ only in the id they pass.
        const QUrlQuery bug(service.reportBugUrl());
        const QUrlQuery feature(service.requestFeatureUrl());
        QCOMPARE(bug.queryItemValue("b"), DiagnosticsService::kBugReportBoard);
        QCOMPARE(feature.queryItemValue("b"), DiagnosticsService::kFeatureRequestBoard);
        QVERIFY(QRegularExpression("^[0-9a-f]{24}$").match(DiagnosticsService::kBugReportBoard).hasMatch());
        QVERIFY(DiagnosticsService::kBugReportBoard != DiagnosticsService::kFeatureRequestBoard);

        // A known text goes in first, so that the comparison below cannot succeed on something
        // left over in the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
        service.copyReportToClipboard();
        // The check is repeated for a while, as the clipboard of a window system may take time to
        // settle. The time line is removed on both sides, because the expected report is made
        // after the copied one.
        QTRY_COMPARE(withoutTime(QGuiApplication::clipboard()->text()), withoutTime(service.report()));
    }
};

// The full GUI application is needed here, since the service reads the screens and the clipboard.
QTEST_MAIN(DiagnosticsServiceTest)
#include "diagnostics_service_test.moc"
