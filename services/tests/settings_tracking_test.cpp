// Setting changes reported to analytics: one event per setting once it has been quiet for
// 500 ms, named in snake case, and hotkey changes at once.
#include "core/AnalyticsEvents.h"
#include "core/SettingsManager.h"
#include "services/SettingsChangeTracker.h"
#include "services/tests/RecordingAnalytics.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

// Changes settings on a real SettingsManager and reads what connectSettingsTracking() passed on to
// a RecordingAnalytics. init() builds both objects anew on emptied settings, and cleanup()
// destroys them. Ordinary settings are reported from the event loop after a delay, so tests wait
// with QTRY_COMPARE or eventsAfterQuiet(), while hotkey events are read straight after the call.
// changed() builds the parameters an event is expected to carry.
QVariantMap changed(const QString& setting, const QString& value)
{
    return {{AnalyticsEvents::KeySetting, setting}, {AnalyticsEvents::KeyValue, value}};
}

} // namespace

class SettingsTrackingTest : public QObject
{
    Q_OBJECT

private:
    // Owned by the test; the trackers are found among its child objects and so are destroyed with
    // it.
    std::unique_ptr<SettingsManager> m_settings;
    // Also owned by the test, and released early by the test that lets the service go first.
    std::unique_ptr<RecordingAnalytics> m_analytics;

    // Waits past the quiet period and returns the events recorded by then.
    QList<std::pair<QString, QVariantMap>> eventsAfterQuiet()
    {
        // The extra 300 ms let a timer started by the latest change fire before the list is read.
        // The list holds what was recorded since init(), not just during this wait.
        QTest::qWait(SettingsChangeTracker::kQuietMs + 300);
        return m_analytics->recorded;
    }

private slots:
    void initTestCase()
    {
        // A QSettings made without arguments finds its store by these names, so they must be set
        // before init() makes one. The test's own application name keeps clear() to this test's
        // values.
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora-settings-tracking-test"));
    }

    void init()
    {
        // Comes before SettingsManager is made, so values stored by an earlier test are gone when
        // it starts.
        QSettings().clear();
        m_settings = std::make_unique<SettingsManager>();
        m_analytics = std::make_unique<RecordingAnalytics>();
        connectSettingsTracking(m_settings.get(), m_analytics.get());
    }

    void cleanup()
    {
        // The settings go first, so no change can be reported while the service is being
        // destroyed. Resetting a pointer that is already empty does nothing.
        m_settings.reset();
        m_analytics.reset();
    }

    void everyUserSettingIsTrackedUnderItsSnakeCaseName()
    {
        QStringList tracked;
        for (const QObject* tracker : m_settings->findChildren<SettingsChangeTracker*>())
            tracked << tracker->objectName();
        // Both lists are sorted because the order of the trackers does not matter; a missing,
        // additional or doubled tracker still makes them differ.
        tracked.sort();
        // The full list of tracked names: a setting that gains or loses its tracker has to be
        // changed here too.
        QStringList expected{"capture_delay_seconds",
                             "show_cursor_on_captures",
                             "ocr_text_editor_path",
                             "ocr_open_editor_after_copy",
                             "image_quality",
                             "capture_storage_format",
                             "capture_storage_quality",
                             "capture_original_resolution",
                             "start_with_system",
                             "show_menu_bar_icon",
                             "undo_stack_limit",
                             "theme_mode",
                             "accent_color",
                             "ui_scale",
                             "snap_to_edges",
                             "show_inner_highlight",
                             "reticle_style",
                             "preview_folder_corner",
                             "delete_behavior",
                             "experimental_features",
                             "rolling_window_duration",
                             "onboarding_dont_show_again",
                             "onboarding_referral_source",
                             "legal_accepted",
                             "auto_check_updates",
                             "update_channel",
                             "export_transparent",
                             "autofit_prefer100",
                             "after_capture_mode",
                             "after_capture_copy",
                             "ocr_remove_line_breaks",
                             "code_history_enabled",
                             "performance_mode",
                             "include_window_shadows",
                             "include_capture_ui",
                             "debug_fake_update"};
        expected.sort();
        QCOMPARE(tracked, expected);
    }

    void snakeCase_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("setting");
        QTest::newRow("words") << QByteArray("captureDelaySeconds") << "capture_delay_seconds";
        QTest::newRow("short") << QByteArray("uiScale") << "ui_scale";
        // A digit does not start a word, so no underscore comes before 100.
        QTest::newRow("digits") << QByteArray("autofitPrefer100") << "autofit_prefer100";
        // A run of capitals stays one word, and its last capital starts the next word when a small
        // letter follows: PNGQuality gives png_quality.
        QTest::newRow("run of capitals") << QByteArray("exportPNGQuality") << "export_png_quality";
        QTest::newRow("capitals at the end") << QByteArray("saveAsPNG") << "save_as_png";
        // No underscore is put before the first letter, and the S before a small letter ends the
        // run URL.
        QTest::newRow("capital first") << QByteArray("URLScheme") << "url_scheme";
        QTest::newRow("one letter") << QByteArray("x") << "x";
    }

    void snakeCase()
    {
        QFETCH(QByteArray, property);
        QFETCH(QString, setting);
        QCOMPARE(settingNameOf(property.constData()), setting);
    }

    void aSliderDraggedThroughManyValuesGivesOneEventWithTheLastValue()
    {
        // Ten steps 100 ms apart last about a second, twice the quiet period. A delay counted from
        // the first change would report a value halfway; one restarted by each change reports only
        // 1.25.
        const QList<double> scales{0.8, 0.85, 0.9, 0.95, 1.0, 1.05, 1.1, 1.15, 1.2, 1.25};
        for (double scale : scales) {
            m_settings->setUiScale(scale);
            QTest::qWait(100);
        }
        QTRY_COMPARE(m_analytics->recorded.size(), 1);
        // Waits through another quiet period to show that no second event follows the first.
        QCOMPARE(eventsAfterQuiet().size(), 1);
        QCOMPARE(m_analytics->recorded[0].first, AnalyticsEvents::SettingChanged);
        QCOMPARE(m_analytics->recorded[0].second, changed("ui_scale", "1.25"));
    }

    void twoSettingsGiveTwoEvents()
    {
        // Flipped from its current value, so it is a change whatever the default is.
        m_settings->setSnapToEdges(!m_settings->snapToEdges());
        m_settings->setThemeMode(QStringLiteral("dark"));
        QTRY_COMPARE(m_analytics->recorded.size(), 2);
        // Looked up with contains() because the order of the two events is not fixed.
        QVERIFY(m_analytics->recorded.contains({AnalyticsEvents::SettingChanged, changed("theme_mode", "dark")}));
        QVERIFY(m_analytics->recorded.contains(
            {AnalyticsEvents::SettingChanged, changed("snap_to_edges", m_settings->snapToEdges() ? "true" : "false")}));
    }

    // The value is not compared with the one before the changes: going from false to true and back
    // to false still gives one event, with "false".
    void aSettingChangedBackReportsTheValueItEndsWith()
    {
        const bool original = m_settings->exportTransparent();
        m_settings->setExportTransparent(!original);
        m_settings->setExportTransparent(original);
        QTRY_COMPARE(m_analytics->recorded.size(), 1);
        QCOMPARE(m_analytics->recorded[0].second, changed("export_transparent", original ? "true" : "false"));
    }

    // The four setters run within one quiet period, so a single wait covers them all.
    void theSwitchItselfTheSaveFolderAndTheColoursAreNotReported()
    {
        m_settings->setAnalyticsEnabled(!m_settings->analyticsEnabled());
        m_settings->setSaveDirectory(QDir::tempPath() + QStringLiteral("/tracking"));
        m_settings->setFavoriteColors({QStringLiteral("#ff0000")});
        m_settings->setColorHistory({QStringLiteral("#00ff00")});
        QCOMPARE(eventsAfterQuiet().size(), 0);
    }

    void hotkeyChangesAreReportedAtOnce()
    {
        // An empty key sequence clears the hotkey and is reported as "unset".
        m_settings->setHotkey(QStringLiteral("screenCapture"), QString());
        m_settings->setHotkey(QStringLiteral("screenCapture"), QStringLiteral("Meta+Shift+9"));
        // No event loop runs between the calls and this check, so both events were recorded inside
        // setHotkey(), and two quick changes are not merged into one.
        QCOMPARE(m_analytics->recorded.size(), 2);
        QCOMPARE(m_analytics->recorded[0].second, changed("hotkey.screenCapture", "unset"));
        QCOMPARE(m_analytics->recorded[1].second, changed("hotkey.screenCapture", "Meta+Shift+9"));
    }

    void nothingIsSentOnceTheServiceIsGone()
    {
        m_settings->setUiScale(1.3);
        // The scale change is still waiting at this point, so its quiet period ends with no
        // service left to report to.
        m_analytics.reset();
        QTest::qWait(SettingsChangeTracker::kQuietMs + 300);
        // The immediate hotkey path is tried without a service as well; the test passes by
        // reaching its end.
        m_settings->setHotkey(QStringLiteral("screenCapture"), QStringLiteral("Meta+Shift+8"));
    }
};

// Runs the tests under a QCoreApplication, whose event loop the delayed reports need, without a
// display.
QTEST_GUILESS_MAIN(SettingsTrackingTest)
#include "settings_tracking_test.moc"
