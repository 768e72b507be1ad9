// The diagnostics report, its summary and the support site's post address, from snapshots made
// here.
#include "services/DiagnosticsReport.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

namespace {

// Checks the plain-text report, its JSON summary, the post address that carries the summary, and
// the hiding of the home folder in paths. Nearly all of it starts from this one filled snapshot:
// the first test compares its whole output, and the fallback rows change one aspect and look for
// the line and summary value that result. Fields not assigned here keep their defaults, which the
// expected report shows as "no" or "denied", as for launch at startup and accessibility. A new
// value here therefore has to be matched in the expected texts below. The tests share no other
// state, and path hiding is tested on plain strings.
DiagnosticsSnapshot filledSnapshot()
{
    DiagnosticsSnapshot s;
    s.version = QStringLiteral("v1.3.3 (build 1875)");
    s.build = QStringLiteral("1875");
    s.buildDate = QStringLiteral("2026-10-21");
    s.updateChannel = QStringLiteral("beta");
    s.runningChannel = QStringLiteral("stable");
    s.autoCheckUpdates = true;
    s.qtVersion = QStringLiteral("6.8.2");
    s.qtBuildVersion = QStringLiteral("6.8.0");
    s.os = QStringLiteral("Debian GNU/Linux 13 (trixie)");
    s.kernel = QStringLiteral("linux 6.12.0");
    s.cpuArchitecture = QStringLiteral("x86_64");
    s.buildCpuArchitecture = QStringLiteral("x86_64");
    s.locale = QStringLiteral("de_AT");
    s.machineId = QString(64, QLatin1Char('a'));
    s.graphicsApi = QStringLiteral("OpenGL");
    s.graphicsDevice = QStringLiteral("llvmpipe");
    s.maxTextureSize = 16384;
    // The two screens differ in what formatting can get wrong: scale 2.0 must print as 2 and 1.5
    // as 1.5, 59.94 Hz rounds to 60Hz, and only the first is marked primary.
    s.screens = {{QStringLiteral("Built-in Retina Display"), 1512, 982, 2.0, 120.0, true},
                 {QStringLiteral("HDMI-1"), 1920, 1080, 1.5, 59.94, false}};
    s.needsPermissions = true;
    s.screenRecordingGranted = true;
    s.uiScale = 1.25;
    s.themeMode = QStringLiteral("dark");
    s.performanceMode = true;
    s.includeWindowShadows = true;
    s.afterCaptureMode = QStringLiteral("preview");
    s.saveDirectory = QStringLiteral("~/Pictures/quillora");
    s.logLevel = QStringLiteral("INFO");
    s.hotkeys = {QStringLiteral("ocrCapture=Meta+Shift+O"), QStringLiteral("regionCapture=Meta+Shift+1")};
    return s;
}

// The report without its time stamp.
QString withoutTime(QString report)
{
    // Multiline mode lets the anchors match at the ends of one line inside the report. The pattern
    // also fixes the format: a time without seconds or the closing Z is not replaced, so the
    // comparison with the expected report fails.
    static const QRegularExpression generated(QStringLiteral("^Generated: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"),
                                              QRegularExpression::MultilineOption);
    report.replace(generated, QStringLiteral("Generated: -"));
    return report;
}

} // namespace

class DiagnosticsReportTest : public QObject
{
    Q_OBJECT

private slots:
    void reportHoldsEverySectionInOrder()
    {
        // The whole text is compared, so a changed label, order or blank line fails here. The two
        // CPU architectures are equal in the snapshot, which is why that line has no "built for"
        // part, while the differing Qt versions are both shown.
        const QString expected =
            QStringLiteral("quillora diagnostics\n"
                           "Generated: -\n"
                           "\n"
                           "[App]\n"
                           "Version: v1.3.3 (build 1875)\n"
                           "Build: 1875 (2026-10-21)\n"
                           "Prerelease build: no\n"
                           "Update channel: beta (running: stable)\n"
                           "Auto-check updates: yes\n"
                           "Qt: 6.8.2 (built against 6.8.0)\n"
                           "\n"
                           "[System]\n"
                           "OS: Debian GNU/Linux 13 (trixie)\n"
                           "Kernel: linux 6.12.0\n"
                           "CPU architecture: x86_64\n"
                           "Locale: de_AT\n"
                           "Machine ID: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
                           "\n"
                           "[Graphics]\n"
                           "Graphics API: OpenGL\n"
                           "Device: llvmpipe\n"
                           "Max texture size: 16384\n"
                           "\n"
                           "[Screens]\n"
                           "1: Built-in Retina Display 1512x982 @2x 120Hz (primary)\n"
                           "2: HDMI-1 1920x1080 @1.5x 60Hz\n"
                           "\n"
                           "[Permissions]\n"
                           "Screen recording: granted\n"
                           "Accessibility: denied\n"
                           "\n"
                           "[Settings]\n"
                           "UI scale: 1.25\n"
                           "Theme: dark\n"
                           "Performance mode: yes\n"
                           "Experimental features: no\n"
                           "After capture: preview\n"
                           "Include window shadows: yes\n"
                           "Save directory: ~/Pictures/quillora\n"
                           "Launch at startup: no\n"
                           "Log level: INFO\n"
                           "Hotkeys: ocrCapture=Meta+Shift+O, regionCapture=Meta+Shift+1\n");
        QCOMPARE(withoutTime(DiagnosticsReport::text(filledSnapshot())), expected);

        const QJsonObject summary = DiagnosticsReport::metaData(filledSnapshot());
        // The summary is shorter than the report: the channel is the running one, stable, not the
        // chosen beta, and screens lose their names and refresh rates. QJsonObject compares by key
        // and value, so the order written here does not matter.
        const QJsonObject expectedSummary{{"app", "v1.3.3 (build 1875)"},
                                          {"channel", "stable"},
                                          {"os", "Debian GNU/Linux 13 (trixie)"},
                                          {"arch", "x86_64"},
                                          {"qt", "6.8.2"},
                                          {"gpu", "OpenGL / llvmpipe"},
                                          {"screens", "1512x982@2x,1920x1080@1.5x"},
                                          {"permissions", "screen:granted accessibility:denied"},
                                          {"machine", QString(64, QLatin1Char('a'))}};
        QCOMPARE(summary, expectedSummary);
    }

    // A field's fallback, as the report line and the summary value show it.
    void fallbacks_data()
    {
        // Holds a keyword that the test body turns into a change of the snapshot. A new row needs
        // its own branch there, or it would run on the unchanged snapshot.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reportLine");
        QTest::addColumn<QString>("summaryKey");
        QTest::addColumn<QString>("summaryValue");

        QTest::newRow("other build architecture") << "buildArch" << "CPU architecture: arm64 (built for x86_64)"
                                                  << "arch" << "arm64 (built for x86_64)";
        QTest::newRow("no build architecture") << "noBuildArch" << "CPU architecture: arm64" << "arch" << "arm64";
        // With no running channel, the chosen update channel, beta, stands in for it in both
        // outputs.
        QTest::newRow("no running channel") << "noRunning" << "Update channel: beta (running: beta)" << "channel"
                                            << "beta";
        // Only the graphics API is cleared; the device name and texture size are still set. The
        // expected text runs straight on to the next section, so an empty API must suppress those
        // two lines as well.
        QTest::newRow("graphics not queried") << "noGraphics" << "[Graphics]\nGraphics API: not queried\n\n[Screens]"
                                              << "gpu" << "not queried";
        // The two outputs differ here: the report says unknown, while the summary drops the
        // separator and the device and keeps just the API.
        QTest::newRow("no device name") << "noDevice" << "Graphics API: OpenGL\nDevice: unknown\n" << "gpu" << "OpenGL";
        QTest::newRow("no screens") << "noScreens" << "[Screens]\n(none)\n\n" << "screens" << "";
        QTest::newRow("no permissions") << "noPermissions" << "[Permissions]\nNot applicable on this platform\n\n"
                                        << "permissions" << "n/a";
        // The label stays, with its trailing space. Hotkeys are not part of the summary, so the
        // row checks that an unrelated value is unchanged.
        QTest::newRow("no hotkeys") << "noHotkeys" << "Log level: INFO\nHotkeys: \n" << "app" << "v1.3.3 (build 1875)";
        // A screen name is outside text and may look like QString::arg placeholders. Filling in
        // the name first and the numbers in later arg() calls would replace %2 and %3 inside it;
        // the name has to come out as it went in.
        QTest::newRow("name with placeholders") << "oddName" << "1: %2 %3x 1512x982 @2x 120Hz (primary)" << "screens"
                                                << "1512x982@2x";
    }
    void fallbacks()
    {
        QFETCH(QString, change);
        QFETCH(QString, reportLine);
        QFETCH(QString, summaryKey);
        QFETCH(QString, summaryValue);

        DiagnosticsSnapshot s = filledSnapshot();
        if (change == "buildArch" || change == "noBuildArch") {
            s.cpuArchitecture = QStringLiteral("arm64");
            // An empty build architecture counts as unknown, so nothing is added after arm64; a
            // different one adds "(built for x86_64)".
            s.buildCpuArchitecture = change == "buildArch" ? QStringLiteral("x86_64") : QString();
        } else if (change == "noRunning") {
            s.runningChannel.clear();
        } else if (change == "noGraphics") {
            s.graphicsApi.clear();
        } else if (change == "noDevice") {
            s.graphicsDevice.clear();
        } else if (change == "noScreens") {
            s.screens.clear();
        } else if (change == "noPermissions") {
            s.needsPermissions = false;
        } else if (change == "noHotkeys") {
            s.hotkeys.clear();
        } else if (change == "oddName") {
            s.screens = {{QStringLiteral("%2 %3x"), 1512, 982, 2.0, 120.0, true}};
        }
        const QString report = DiagnosticsReport::text(s);
        QVERIFY2(report.contains(reportLine), qPrintable(report));
        QVERIFY(report.endsWith(QLatin1Char('\n')));
        // The closing newline leaves an empty last section, so index -2 is the last real line.
        // Hotkeys must stay there whatever else the row changed.
        QVERIFY(report.section(QLatin1Char('\n'), -2, -2).startsWith(QStringLiteral("Hotkeys: ")));
        QCOMPARE(DiagnosticsReport::metaData(s).value(summaryKey).toString(), summaryValue);
    }

    void postUrlOpensTheBoardWithTheSummary_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("queryStart");
        // The encoded part reads {"app" once decoded. It is a stable start because QJsonObject
        // keeps its keys sorted and app comes first.
        QTest::newRow("board") << "0123456789abcdef01234567"
                               << "createPost=true&b=0123456789abcdef01234567&metaData=%7B%22app%22";
        // With an empty board the item is left out altogether, so metaData follows createPost
        // directly.
        QTest::newRow("no board") << "" << "createPost=true&metaData=%7B%22app%22";
    }
    void postUrlOpensTheBoardWithTheSummary()
    {
        QFETCH(QString, board);
        QFETCH(QString, queryStart);
        DiagnosticsSnapshot s = filledSnapshot();
        // Holds what a query string cannot carry as it is: a non-ASCII letter, spaces, an
        // ampersand, an equals sign and a percent sign.
        s.os = QStringLiteral("Débian & co = 100%");
        // The site address comes with a path and a query of its own. Both must go: only scheme and
        // host survive, and the path becomes a single slash.
        const QUrl url =
            DiagnosticsReport::createPostUrl(s, QStringLiteral("https://support.example.org/some/page?x=1"), board);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("support.example.org"));
        QCOMPARE(url.path(), QStringLiteral("/"));
        const QString query = url.query(QUrl::FullyEncoded);
        QVERIFY2(query.startsWith(queryStart), qPrintable(query));
        QVERIFY2(!query.contains(QLatin1Char(' ')) && !query.contains(QStringLiteral("&co")), qPrintable(query));
        const QUrlQuery items(url);
        QCOMPARE(items.queryItemValue(QStringLiteral("createPost")), QStringLiteral("true"));
        // queryItemValue returns an empty string for an absent item, so this line holds for the
        // row without a board too.
        QCOMPARE(items.queryItemValue(QStringLiteral("b")), board);
        // Reads the summary back as a receiver would. An unescaped ampersand would end the item
        // early and leave broken JSON, which parses to an empty object and fails the comparison
        // below.
        const QJsonObject summary =
            QJsonDocument::fromJson(items.queryItemValue(QStringLiteral("metaData"), QUrl::FullyDecoded).toUtf8())
                .object();
        QCOMPARE(summary, DiagnosticsReport::metaData(s));
        // keys() returns sorted names, hence the alphabetical list. Adding a summary entry means
        // extending this list and the expected summary in the first test.
        QCOMPARE(summary.keys(),
                 (QStringList{"app", "arch", "channel", "gpu", "machine", "os", "permissions", "qt", "screens"}));
    }

    void sanitizePathHidesTheHomeFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("shown");
        QTest::newRow("home itself") << "/home/ada" << "/home/ada" << "~";
        QTest::newRow("inside") << "/home/ada/Pictures/quillora" << "/home/ada" << "~/Pictures/quillora";
        // A backslash directly after the home folder ends it just as a slash does, and the rest of
        // the path keeps its own separators.
        QTest::newRow("backslash") << "/home/ada\\shots" << "/home/ada" << "~\\shots";
        // A bare prefix match would turn this into ~lovelace/x. The home folder counts only when
        // the path ends there or a separator follows.
        QTest::newRow("sibling sharing the prefix") << "/home/adalovelace/x" << "/home/ada" << "/home/adalovelace/x";
        QTest::newRow("elsewhere") << "/srv/shots" << "/home/ada" << "/srv/shots";
        // The comparison is case-sensitive, so a path that differs only in case is shown in full.
        QTest::newRow("other case") << "/HOME/ADA/x" << "/home/ada" << "/HOME/ADA/x";
        // An empty home must switch the replacement off. Every path starts with the empty string,
        // and here a slash follows it, so a plain prefix check would give ~/home/ada/x.
        QTest::newRow("no home") << "/home/ada/x" << "" << "/home/ada/x";
        QTest::newRow("no path") << "" << "/home/ada" << "";
    }
    void sanitizePathHidesTheHomeFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, home);
        QFETCH(QString, shown);
        QCOMPARE(DiagnosticsReport::sanitizePath(path, home), shown);
    }
};

// Runs without an application object, as the functions under test work on the values passed in. A
// test that needs an event loop or application paths would need another main macro.
QTEST_APPLESS_MAIN(DiagnosticsReportTest)
#include "diagnostics_report_test.moc"
