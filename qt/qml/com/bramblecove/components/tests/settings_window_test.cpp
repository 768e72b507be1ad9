/*
 * Loads the real settings window into a QML engine, works it with simulated input, and checks the
 * outcome in the controls, in the settings store and in the settings file. One window, one engine
 * and one store are set up in initTestCase() and shared by the tests, which therefore put back
 * what they change, mostly with resetToDefaults(). A typical test brings a page up with showTab(),
 * finds controls by object name, clicks them or invokes their signals, and reads the stored key.
 * Warnings logged on the way are collected and must be none after loading and after teardown. The
 * same program can also run as a second X client that holds a hotkey, which the conflict test
 * starts as a child process.
 */
#include "QmlTestSetup.h"

#include "app/HotkeyRegistrationStatus.h"
#include "app/tests/OpenedUrls.h"
#include "core/HotkeyIds.h"
#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/GlobalHotkey.h"
#include "platform/PlatformHotkeys.h"
#include "services/FeedUpdater.h"
#include "test-support/XDesktop.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <tuple>

// The settings window over the real settings store: its pages, the rows and the keys they
// write in the settings file, odd stored values, hotkey recording with key presses, the
// conflict badge for a combination another X client holds, the links, and a picture of every
// page in both themes under screenshots/.
namespace {

// Texts of the warnings and worse seen since the handler was installed. The list is not cleared
// between tests, so a warning raised in one of them fails cleanupTestCase().
QStringList s_problems;
QtMessageHandler s_previous = nullptr;

// Collects the problem and still hands the message on, so the log stays as it would be without
// this handler. Debug and info messages are passed on without being collected.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        s_problems.append(text);
    if (s_previous)
        s_previous(type, context, text);
}

// What the settings file holds for `key` once the store's writes are on disk.
QVariant storedValue(const QString& key)
{
    // The default constructor finds the store through the organisation and application names set
    // in initTestCase(). After sync() the same file is opened by its name and read as INI. A key
    // that is not in the file gives an invalid QVariant, which resetAllSettings() relies on.
    QSettings settings;
    settings.sync();
    QSettings file(settings.fileName(), QSettings::IniFormat);
    return file.value(key);
}

// The items named `name` in the visual tree under `root` (repeated delegates included).
QList<QQuickItem*> items(QQuickItem* root, const QString& name)
{
    // Walks depth first, each match before the matches beneath it; `root` itself is not tested. A
    // null root gives an empty list, so lookups can be chained with value(0) and a missing item
    // arrives as null at the check that follows.
    QList<QQuickItem*> found;
    if (!root)
        return found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found += items(child, name);
    }
    return found;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and the window and its pages live through
// all of them. That order matters: tabsAndPages() expects the Help page not to have been made yet.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestQmlServices> m_services;
    // Owns the window. cleanupTestCase() resets it by hand, while the services and managers that
    // the QML refers to are still alive.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // This and the next two are children of the test object, which deletes them.
    CrossPlatformManager* m_platform = nullptr;
    HotkeyRegistrationStatus* m_hotkeyStatus = nullptr;
    WindowManager* m_windows = nullptr;
    // The engine's root object, so it is not deleted here and must not be used once the engine is
    // reset.
    QQuickWindow* m_window = nullptr;
    SettingsManager* m_settings = nullptr;
    std::unique_ptr<FeedUpdater> m_updater;

    // Runs the expression in the window's own context, where ids such as settingsWindow can be
    // resolved. An error is logged as a warning, which also puts it into s_problems, and the
    // result is then an invalid QVariant that reads as false, 0 or an empty string.
    QVariant evaluate(const QString& expression)
    {
        QQmlExpression expr(qmlContext(m_window), m_window, expression);
        const QVariant result = expr.evaluate();
        if (expr.hasError())
            qWarning() << expr.error().toString();
        return result;
    }

    // Sets the page by its id and not through the tab strip, so pages without a tab can be shown
    // too. It returns once the page exists and the window's height is at rest, because a click
    // worked out during the animation could land beside its target. A wait that fails returns from
    // this helper alone; the test that called it goes on, with the failure recorded.
    void showTab(const QString& id)
    {
        m_window->setProperty("currentTabId", id);
        QTRY_VERIFY(evaluate(QStringLiteral("settingsWindow.currentPage() !== null")).toBool());
        // The window's height follows the page, animated.
        QTRY_VERIFY(
            evaluate(QStringLiteral(
                         "!settingsWindow._heightAnimating && settingsWindow.height === settingsWindow._fixedHeight"))
                .toBool());
        QTest::qWait(50);
    }

    // Gives the first match in tree order, or null. Pages stay in the tree once made, so an item
    // of a page that is not showing can be found as well; call showTab() before clicking it.
    QQuickItem* item(const QString& name)
    {
        const QList<QQuickItem*> found = items(m_window->contentItem(), name);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Maps the middle of the item to window coordinates and rounds them: an unscaled item of 100 x
    // 30 at (20, 40) gives (70, 55).
    QPoint centreOf(QQuickItem* target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    // Sends the click to the window at the item's centre, so it takes the normal delivery path and
    // reaches whatever lies on top there. A null target is recorded as a failure and nothing is
    // sent; the calling test carries on.
    void click(QQuickItem* target)
    {
        QVERIFY(target);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(target));
        QCoreApplication::processEvents();
    }

private slots:
    // The order matters: the names come before the settings store, which is found through them;
    // the message handler before the engine, so that loading is watched; the services before
    // load(), which evaluates the window's bindings.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        prepareInterfaceModule();
        s_previous = qInstallMessageHandler(recordMessage);
        m_settings = SettingsManager::instance();
        m_platform = new CrossPlatformManager(this);
        m_hotkeyStatus = new HotkeyRegistrationStatus(this);
        m_windows = new WindowManager(this);
        m_windows->setPlatformManager(m_platform);
        m_services = std::make_unique<TestQmlServices>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // An updater that never checks, running on the stable channel.
        m_updater = std::make_unique<FeedUpdater>(QStringLiteral("https://127.0.0.1:1/appcast.xml"), QByteArray());
        m_updater->setRunningUpdateChannel(SettingsManager::CHANNEL_STABLE);
        m_services->provideTo(*m_engine, {.windows = m_windows,
                                          .platform = m_platform,
                                          .hotkeyStatus = m_hotkeyStatus,
                                          .appUpdater = m_updater.get(),
                                          .updatePrompt = m_updater->prompt()});
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/Settings.qml")));
        // load() returns nothing; a file that could not be loaded shows up as an empty list of
        // root objects.
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        // The window must not show itself on loading. The window manager is given it first and
        // then shows it, the same call later tests use to bring it back.
        QVERIFY(!m_window->isVisible());
        m_windows->setWindowRoot(WindowManager::Settings, m_window);
        m_windows->showWindow(WindowManager::Settings);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Being exposed is not enough for the tests that press keys: keyboard focus comes with the
        // window being active.
        QTRY_VERIFY(m_window->isActive());
        QVERIFY2(s_problems.isEmpty(), qPrintable(s_problems.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase()
    {
        // Destroys the window while the objects its bindings read still exist; the members and
        // child objects go later, with the test object.
        m_engine.reset();
        // What the window's items hand to deleteLater() as they go (a canvas's painted image).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked after the teardown so that warnings logged while the QML objects are destroyed
        // count too, along with those of all the tests before.
        QVERIFY2(s_problems.isEmpty(), qPrintable(s_problems.join(QLatin1Char('\n'))));
    }

    // The tab strip lists the pages in order; Permissions has no tab and opens only by id;
    // an unknown id shows General. A page is made the first time it shows and then kept.
    // Closed and opened again, the window draws what it drew before: the title's mark, the tab
    // icons and the check mark (vector shapes) included. The rows below hold hover and focus
    // states, which a show may change.
    void aWindowShownAgainDrawsAsBefore()
    {
        m_window->setProperty("currentTabId", QStringLiteral("general"));
        QTest::qWait(300); // the page's transition
        // Takes a strip 240 pixels high across the full width, which leaves out the rows below it.
        const auto header = [this] { return m_window->grabWindow().copy(0, 0, m_window->width(), 240); };
        const QImage before = header();
        m_window->hide();
        // Waiting until the window is no longer exposed makes sure that the later wait sees the
        // new showing and not the old one.
        QTRY_VERIFY(!m_window->isExposed());
        m_windows->showWindow(WindowManager::Settings);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Grabs again on each try until the strip equals the first picture pixel for pixel, which
        // gives the first frames after showing time to settle.
        QTRY_COMPARE(header(), before);
    }

    void tabsAndPages()
    {
        QStringList ids;
        for (const QVariant& entry : m_window->property("tabModel").toList())
            ids.append(entry.toMap().value(QStringLiteral("id")).toString());
        QStringList expected{QStringLiteral("general"), QStringLiteral("shortcuts"), QStringLiteral("appearance"),
                             QStringLiteral("captures")};
        // The OCR tab is expected only where the service says it is available, so the list is
        // right on machines with and without it.
        if (evaluate(QStringLiteral("OcrService.isAvailable()")).toBool())
            expected << QStringLiteral("ocr");
        expected << QStringLiteral("about") << QStringLiteral("help");
        // The Debug page is listed in a debug build only, and shows there.
#ifdef QT_DEBUG
        expected << QStringLiteral("debug");
#endif
        // Compares the whole list, so a page that is missing, added or out of order fails here.
        QCOMPARE(ids, expected);
#ifdef QT_DEBUG
        showTab(QStringLiteral("debug"));
        QCOMPARE(evaluate(QStringLiteral("settingsWindow.currentPage().objectName")).toString(),
                 QStringLiteral("debugTab"));
#endif

        // Shows that a page is not made before it is needed. It holds only while no earlier test
        // has opened Help.
        QVERIFY(!item(QStringLiteral("helpTab")));
        m_windows->showSettingsAtTab(QStringLiteral("permissions"));
        QTRY_VERIFY(item(QStringLiteral("permissionsTab")));
        QCOMPARE(m_window->property("currentTabId").toString(), QStringLiteral("permissions"));
        showTab(QStringLiteral("help"));
        // Help is showing now, yet the Permissions page is still in the tree: leaving a page does
        // not destroy it.
        QVERIFY(item(QStringLiteral("permissionsTab")));
        // Set directly and not through showTab(), because what is checked is which page the window
        // falls back to.
        m_window->setProperty("currentTabId", QStringLiteral("no-such-page"));
        QTRY_COMPARE(evaluate(QStringLiteral("settingsWindow.currentPage().objectName")).toString(),
                     QStringLiteral("generalTab"));
        QVERIFY(m_window->height() <= evaluate(QStringLiteral("settingsWindow._maxHeight")).toReal());
    }

    // A click on each checkbox flips the key its row names in the settings file, and the box
    // follows the setting again when it changes elsewhere.
    void checkboxesWriteTheirKeys_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // True where the box says the opposite of its key: "show onboarding" is ticked when "don't
        // show again" is false.
        QTest::addColumn<bool>("inverted");
        QTest::newRow("start at login") << "general" << "startWithSystemCheck" << "system/startWithSystem" << false;
        QTest::newRow("performance") << "general" << "performanceCheck" << "appearance/performanceMode" << false;
        QTest::newRow("experimental") << "general" << "experimentalCheck" << "features/experimentalFeatures" << false;
        QTest::newRow("capture ui") << "general" << "includeCaptureUiCheck" << "capture/includeCaptureUi" << false;
        QTest::newRow("onboarding") << "appearance" << "showOnboardingCheck" << "onboarding/dontShowAgain" << true;
        QTest::newRow("cursor") << "captures" << "showCursorCheck" << "capture/showCursor" << false;
        QTest::newRow("shadows") << "captures" << "windowShadowsCheck" << "capture/includeWindowShadows" << false;
        QTest::newRow("code history") << "captures" << "codeHistoryCheck" << "scanCodes/historyEnabled" << false;
        QTest::newRow("autofit") << "captures" << "autofitCheck" << "editor/autofitPrefer100" << false;
        QTest::newRow("highlight") << "captures" << "innerHighlightCheck" << "editor/showInnerHighlight" << false;
        QTest::newRow("analytics") << "about" << "analyticsCheck" << "analytics/enabled" << false;
        QTest::newRow("updates") << "about" << "autoUpdateCheck" << "updates/autoCheck" << false;
    }
    void checkboxesWriteTheirKeys()
    {
        QFETCH(QString, tab);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(bool, inverted);
        showTab(tab);
        QQuickItem* box = item(name);
        QVERIFY2(box, qPrintable(name));
        // The test works from whatever state the box is in, so it does not depend on the setting's
        // default.
        const bool before = box->property("checked").toBool();
        click(items(box, QStringLiteral("box")).value(0));
        QCOMPARE(box->property("checked").toBool(), !before);
        // With an inverted row ticked at first, the click unticks it and the file must hold true,
        // which is `before`. For a plain row the file holds the box's new state, `!before`.
        QCOMPARE(storedValue(key).toBool(), inverted ? before : !before);
        click(items(box, QStringLiteral("box")).value(0));
        // The second click must bring the file back to the first value, so both directions are
        // written.
        QCOMPARE(storedValue(key).toBool(), inverted ? !before : before);
        // Written elsewhere: the box follows after its own clicks.
        m_settings->resetToDefaults();
        // The box carries the name of its setting in its own `setting` property, and the store is
        // asked through that name. A click that assigned `checked` outright would have cut the
        // box's binding, and the box would then miss this change.
        const bool stored = m_settings->property(qPrintable(box->property("setting").toString())).toBool();
        QCOMPARE(box->property("checked").toBool(), inverted ? !stored : stored);
    }

    // Number, choice and slider rows store the setting each is for; out-of-range entries are
    // clamped to the row's range.
    void valueRows()
    {
        showTab(QStringLiteral("general"));
        QQuickItem* undo = item(QStringLiteral("undoLimitInput"));
        QVERIFY(undo);
        // commit() is called with the text as if it had been typed. The three entries cover the
        // upper end (5000 is stored as 2000), the lower end (0 is stored as 1) and text that is no
        // number, which leaves the 1 in place.
        QMetaObject::invokeMethod(undo, "commit", Q_ARG(QVariant, QStringLiteral("5000")));
        QCOMPARE(storedValue(QStringLiteral("editor/undoStackLimit")).toInt(), 2000);
        QMetaObject::invokeMethod(undo, "commit", Q_ARG(QVariant, QStringLiteral("0")));
        QCOMPARE(storedValue(QStringLiteral("editor/undoStackLimit")).toInt(), 1);
        QMetaObject::invokeMethod(undo, "commit", Q_ARG(QVariant, QStringLiteral("abc")));
        QCOMPARE(storedValue(QStringLiteral("editor/undoStackLimit")).toInt(), 1);
        // A change made through the store must reach the input too, after its own commits.
        m_settings->setUndoStackLimit(321);
        QCOMPARE(undo->property("value").toInt(), 321);

        QQuickItem* deletion = item(QStringLiteral("deleteBehaviorCombo"));
        // Invoking the control's signal stands for the user's choice without opening the list; the
        // argument is the index of the entry.
        QMetaObject::invokeMethod(deletion, "activated", Q_ARG(int, 2));
        QCOMPARE(storedValue(QStringLiteral("history/deleteBehavior")).toInt(), 2);

        showTab(QStringLiteral("appearance"));
        QQuickItem* theme = item(QStringLiteral("themeCombo"));
        QMetaObject::invokeMethod(theme, "activated", Q_ARG(int, 2));
        // The theme is stored by name and not by index, so entry 2 is found in the file as "dark",
        // and the running theme follows at once.
        QCOMPARE(storedValue(QStringLiteral("appearance/themeMode")).toString(), QStringLiteral("dark"));
        QCOMPARE(evaluate(QStringLiteral("Theme.currentTheme")).toString(), QStringLiteral("dark"));
        QQuickItem* corner = item(QStringLiteral("previewCornerCombo"));
        QMetaObject::invokeMethod(corner, "activated", Q_ARG(int, 1));
        QCOMPARE(storedValue(QStringLiteral("preview/folderCorner")).toInt(), 1);

        // Accent: a tap on a swatch stores its name and the theme takes its colour at once.
        const QList<QQuickItem*> swatches = items(item(QStringLiteral("accentPicker")), QStringLiteral("accentSwatch"));
        QCOMPARE(swatches.size(), 11);
        // Found by its preset name and not by position. Should it be absent, click() records the
        // null pointer as a failure.
        QQuickItem* green = nullptr;
        for (QQuickItem* swatch : swatches) {
            if (swatch->property("presetName").toString() == QLatin1String("green"))
                green = swatch;
        }
        click(green);
        QCOMPARE(storedValue(QStringLiteral("appearance/accentColor")).toString(), QStringLiteral("green"));
        QCOMPARE(evaluate(QStringLiteral("Theme.colors.accent")).value<QColor>(), QColor(QStringLiteral("#10B981")));

        // Reticle: a tap on the Glass tile stores 2.
        click(item(QStringLiteral("reticleTile_Glass")));
        QCOMPARE(storedValue(QStringLiteral("capture/reticleStyle")).toInt(), 2);
        QVERIFY(item(QStringLiteral("reticleTile_Glass"))->property("selected").toBool());

        // Interface scale: released on a notch, the theme and the store take it.
        QQuickItem* scale = item(QStringLiteral("scaleSlider"));
        scale->setProperty("value", 1.25);
        // The value is set first and the signal is sent while the slider is not held down, which
        // its handler sees as a release. The store and the theme are then both expected to have
        // 1.25.
        QMetaObject::invokeMethod(scale, "pressedChanged");
        QCOMPARE(storedValue(QStringLiteral("appearance/uiScale")).toDouble(), 1.25);
        QCOMPARE(evaluate(QStringLiteral("Theme.uiScale")).toDouble(), 1.25);
        // Puts back the scale in the store and in the theme before the next page is measured and
        // clicked.
        m_settings->setUiScale(1.0);
        evaluate(QStringLiteral("Theme.uiScale = 1.0"));

        showTab(QStringLiteral("captures"));
        QQuickItem* format = item(QStringLiteral("storageFormatControl"));
        QMetaObject::invokeMethod(format, "valueChanged", Q_ARG(QString, QStringLiteral("PNG")));
        // The control's label is "PNG", the stored value lower-case "png".
        QCOMPARE(storedValue(QStringLiteral("capture/storageFormat")).toString(), QStringLiteral("png"));
        // The quality slider is hidden for PNG and shown again for WebP.
        QVERIFY(!item(QStringLiteral("captureQualitySlider"))->isVisible());
        QMetaObject::invokeMethod(format, "valueChanged", Q_ARG(QString, QStringLiteral("WebP")));
        QVERIFY(item(QStringLiteral("captureQualitySlider"))->isVisible());
        QQuickItem* after = item(QStringLiteral("afterCaptureMode"));
        QMetaObject::invokeMethod(after, "valueChanged", Q_ARG(QString, QStringLiteral("Only Copy")));
        QCOMPARE(storedValue(QStringLiteral("capture/afterCaptureMode")).toString(), QStringLiteral("copy"));
        QQuickItem* copy = item(QStringLiteral("copyCheck"));
        // With "Only Copy" the box is ticked and cannot be changed, as copying is then the whole
        // action.
        QVERIFY(copy->property("checked").toBool());
        QVERIFY(!copy->isEnabled());
        QMetaObject::invokeMethod(after, "valueChanged", Q_ARG(QString, QStringLiteral("Edit")));
        QCOMPARE(storedValue(QStringLiteral("capture/afterCaptureMode")).toString(), QStringLiteral("edit"));
        // The tick shown under "Only Copy" was not the user's own choice, so with "Edit" the box
        // is clear again.
        QVERIFY(!copy->property("checked").toBool());
        click(items(copy, QStringLiteral("box")).value(0));
        QCOMPARE(storedValue(QStringLiteral("capture/afterCaptureCopy")).toBool(), true);
        // Passing through "Only Copy" must not lose a choice made by hand: the tick stored under
        // "Edit" is still there, and can be changed again, under "Preview".
        QMetaObject::invokeMethod(after, "valueChanged", Q_ARG(QString, QStringLiteral("Only Copy")));
        QVERIFY(!copy->isEnabled());
        QMetaObject::invokeMethod(after, "valueChanged", Q_ARG(QString, QStringLiteral("Preview")));
        QVERIFY(copy->property("checked").toBool());
        QVERIFY(copy->isEnabled());
        m_settings->resetToDefaults();
        QVERIFY(!copy->property("checked").toBool());
    }

    // The General page's drop-down writes in the font of the page's other controls (its text
    // field and its number input); its small Reset All Settings button in the small buttons'
    // condensed label font.
    void theGeneralPageWritesInItsControlsFonts()
    {
        showTab(QStringLiteral("general"));
        // A null object gives a default font, so a missing item does not crash the lookup.
        const auto fontOf = [](QObject* object) { return object ? object->property("font").value<QFont>() : QFont(); };
        const QFont field = fontOf(item(QStringLiteral("saveDirectoryField")));
        QQuickItem* undo = item(QStringLiteral("undoLimitInput"));
        QVERIFY(undo);
        // Only the pixel size is compared for the field and the drop-down, while the button's
        // label below must match the theme's font in full.
        QCOMPARE(fontOf(items(undo, QStringLiteral("field")).value(0)).pixelSize(), field.pixelSize());
        QQuickItem* combo = item(QStringLiteral("deleteBehaviorCombo"));
        QVERIFY(combo);
        QCOMPARE(fontOf(combo->property("contentItem").value<QQuickItem*>()).pixelSize(), field.pixelSize());
        QQuickItem* reset = item(QStringLiteral("resetAllButton"));
        QVERIFY(reset);
        QCOMPARE(fontOf(items(reset, QStringLiteral("label")).value(0)),
                 evaluate(QStringLiteral("Theme.typography.labelSmallCondensed")).value<QFont>());
    }

    // The save folder's field shows the stored folder, read-only, however long its path.
    void theSaveFolderFieldShowsTheStoredFolder()
    {
        showTab(QStringLiteral("general"));
        const QString before = m_settings->saveDirectory();
        // Restores the folder on every way out, including the early return of a failed check, so
        // later tests do not inherit a temporary folder.
        const auto restore = qScopeGuard([&] { m_settings->setSaveDirectory(before); });
        QTemporaryDir root;
        const QString folder =
            root.filePath(QStringLiteral("a/very/long/path/to/where/the/captures/of/this/user/are/kept/Quillora"));
        QVERIFY(QDir().mkpath(folder));
        m_settings->setSaveDirectory(folder);
        QQuickItem* field = item(QStringLiteral("saveDirectoryField"));
        QVERIFY(field);
        // The store's own answer is the reference here, not `folder`, so the field is held to what
        // the store reports.
        QTRY_COMPARE(field->property("text").toString(), m_settings->saveDirectory());
        QVERIFY(field->property("readOnly").toBool());
        // A fully transparent text colour would leave the field looking empty although its text is
        // right.
        QVERIFY(field->property("color").value<QColor>().alpha() > 0);
    }

    // Stored values a control cannot show read as the control's default and stay stored.
    // The channel control shows the stored choice; the beta note follows it, and the restart
    // button shows while the choice differs from the channel this run uses. The manual check
    // follows whether the updater can check now.
    void updateChannelFollowsTheStoredAndRunningChannel()
    {
        showTab(QStringLiteral("about"));
        QQuickItem* control = item(QStringLiteral("updateChannelControl"));
        QQuickItem* note = item(QStringLiteral("betaChannelNote"));
        QQuickItem* restart = item(QStringLiteral("restartToApplyButton"));
        QQuickItem* check = item(QStringLiteral("checkForUpdatesButton"));
        // The handles are fetched once and checked together, since they are used without further
        // checks below.
        QVERIFY(control && note && restart && check);
        // A stored value other than the two channels reads as stable.
        for (const auto& [stored, shown, beta] :
             {std::tuple{"beta", "Beta", true}, std::tuple{"stable", "Stable", false},
              std::tuple{"nightly", "Stable", false}, std::tuple{"beta", "Beta", true}}) {
            // Written past the store's setter, so that a value that is neither channel can get in;
            // the signal then has to be sent by hand for the window to read it again. The last
            // entry is "beta", so the click on Stable that follows is a real change.
            QSettings().setValue(SettingsManager::UPDATE_CHANNEL_KEY, QString::fromLatin1(stored));
            emit m_settings->updateChannelChanged();
            QTRY_COMPARE(control->property("currentValue").toString(), QString::fromLatin1(shown));
            QCOMPARE(note->isVisible(), beta);
            // The updater was told in initTestCase() that it runs on stable, so the restart button
            // is due exactly when the control shows Beta. "nightly" reads as stable and needs no
            // restart.
            QCOMPARE(restart->isVisible(), beta);
        }
        // Picking "Stable" (the left segment) with the pointer stores it and hides both.
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          control->mapToScene(QPointF(control->width() / 4, control->height() / 2)).toPoint());
        QTRY_COMPARE(storedValue(SettingsManager::UPDATE_CHANNEL_KEY).toString(), SettingsManager::CHANNEL_STABLE);
        QTRY_VERIFY(!restart->isVisible());
        QVERIFY(!note->isVisible());
        QVERIFY(check->isVisible());
        // Compared with the updater's present answer and not with a fixed value, as whether it can
        // check is for the updater to say.
        QTRY_COMPARE(check->isEnabled(), m_updater->canCheckForUpdates());
    }

    // Puts values outside the known choices into the file, past the store's setters, and checks
    // what each control shows instead. Showing a page must not write its fallback back to the
    // file.
    void oddStoredValues()
    {
        QSettings().setValue(QStringLiteral("appearance/themeMode"), QStringLiteral("purple"));
        QSettings().setValue(QStringLiteral("capture/reticleStyle"), 9);
        QSettings().setValue(QStringLiteral("capture/afterCaptureMode"), QStringLiteral("teleport"));
        QSettings().setValue(QStringLiteral("appearance/accentColor"), QStringLiteral("chartreuse"));
        // Values written straight to the file announce themselves to nobody; these signals make
        // the bindings read them again.
        emit m_settings->themeModeChanged();
        emit m_settings->reticleStyleChanged();
        emit m_settings->afterCaptureModeChanged();
        emit m_settings->accentColorChanged();
        showTab(QStringLiteral("appearance"));
        // The controls fall back in different ways: the theme list shows its first entry and the
        // reticle picker selects one of its tiles, while no accent swatch is marked and the
        // capture mode control has an empty value.
        QCOMPARE(item(QStringLiteral("themeCombo"))->property("currentIndex").toInt(), 0);
        QVERIFY(item(QStringLiteral("reticleTile_Intelligence"))->property("selected").toBool());
        int active = 0;
        for (QQuickItem* swatch : items(item(QStringLiteral("accentPicker")), QStringLiteral("accentSwatch")))
            active += swatch->property("active").toBool() ? 1 : 0;
        QCOMPARE(active, 0);
        showTab(QStringLiteral("captures"));
        QCOMPARE(item(QStringLiteral("afterCaptureMode"))->property("currentValue").toString(), QString());
        // Read after both pages have been shown, so a control that stored its fallback on being
        // made would be caught.
        QCOMPARE(storedValue(QStringLiteral("appearance/themeMode")).toString(), QStringLiteral("purple"));
        QCOMPARE(storedValue(QStringLiteral("capture/afterCaptureMode")).toString(), QStringLiteral("teleport"));
        m_settings->resetToDefaults();
    }

    // A click on the field and a key press record the hotkey, which is stored at once; Escape
    // leaves the stored value; the clear button unsets it.
    void hotkeyRecordingWithKeyPresses()
    {
        showTab(QStringLiteral("shortcuts"));
        QQuickItem* row = item(QStringLiteral("hotkeyRow_") + HotkeyIds::scanCodes);
        QVERIFY(row);
        QQuickItem* input = items(row, QStringLiteral("hotkeyInput")).value(0);
        QVERIFY(input);
        click(input);
        QVERIFY(input->property("capturing").toBool());
        // While the field records, the hotkey service must know it.
        QVERIFY(m_platform->hotkeys()->isKeyRecording());
        QTest::keyPress(m_window, Qt::Key_Control);
        // A modifier pressed alone is shown as held and does not end the recording; the prompt
        // gives way to it.
        QCOMPARE(input->property("modifiers").toList(), QVariantList{int(Qt::Key_Control)});
        QVERIFY(!items(input, QStringLiteral("pressPrompt")).value(0)->isVisible());
        // The first key that is not a modifier completes the combination and ends the recording.
        QTest::keyClick(m_window, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(!input->property("capturing").toBool());
        // keyPress() above left Control down, so it is released here to keep it from the key
        // events that follow.
        QTest::keyRelease(m_window, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(m_settings->hotkey(HotkeyIds::scanCodes), QStringLiteral("Ctrl+K"));
        QCOMPARE(storedValue(QStringLiteral("capture/scanCodesHotkey")).toString(), QStringLiteral("Ctrl+K"));
        QCOMPARE(input->property("key").toString(), QStringLiteral("K"));
        // Recording has to end on the service as well as in the field.
        QVERIFY(!m_platform->hotkeys()->isKeyRecording());

        click(input);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!input->property("capturing").toBool());
        // The field was clicked again and left with Escape, so the combination from the first
        // recording must still be there.
        QCOMPARE(m_settings->hotkey(HotkeyIds::scanCodes), QStringLiteral("Ctrl+K"));

        click(items(input, QStringLiteral("clearButton")).value(0));
        // An unset hotkey is stored as an empty text, which is different from returning to the
        // default; the reset afterwards brings the default key back.
        QCOMPARE(m_settings->hotkey(HotkeyIds::scanCodes), QString());
        QVERIFY(input->property("unset").toBool());
        m_settings->resetToDefaults();
        QCOMPARE(input->property("key").toString(), QStringLiteral("B"));
    }

    // The chooser starts from the stored hotkey; the toggles and the key list compose a text
    // saved with its modifiers in the fixed order; Escape closes it without saving.
    void hotkeyChooserComposesAHotkey()
    {
        showTab(QStringLiteral("shortcuts"));
        QQuickItem* row = item(QStringLiteral("hotkeyRow_") + HotkeyIds::windowCapture);
        click(items(row, QStringLiteral("chooseButton")).value(0));
        QObject* chooser = nullptr;
        // The chooser is looked up among the row's QObject children, since a popup is not a visual
        // item and items() would not meet it.
        for (QObject* candidate : row->findChildren<QObject*>(QStringLiteral("hotkeyChooser")))
            chooser = candidate;
        QVERIFY(chooser);
        QTRY_VERIFY(chooser->property("opened").toBool());
        // The toggles stand in the order Ctrl, Meta, Alt, Shift, so false, true, false, true
        // together with the key W reads as Meta+Shift+W.
        QCOMPARE(chooser->property("_toggled").toList(), (QVariantList{false, true, false, true}));
        QCOMPARE(chooser->property("chosenKey").toString(), QStringLiteral("W"));

        // The popup's controls are searched from its content item, because they are not drawn
        // inside the row.
        QQuickItem* popupContent = chooser->property("contentItem").value<QQuickItem*>();
        const QList<QQuickItem*> toggles = items(popupContent, QStringLiteral("modifierToggle"));
        QCOMPARE(toggles.size(), 4);
        // Clicked from last to first on purpose: the saved text must follow the toggles' fixed
        // order, Ctrl+Meta+Alt, and not the order of the clicks.
        click(toggles.at(3));                                                                    // Shift off
        click(toggles.at(2));                                                                    // Alt on
        click(toggles.at(0));                                                                    // Ctrl on
        items(popupContent, QStringLiteral("keyBox")).value(0)->setProperty("currentIndex", 36); // F1
        click(items(popupContent, QStringLiteral("saveButton")).value(0));
        QTRY_VERIFY(!chooser->property("opened").toBool());
        QCOMPARE(m_settings->hotkey(HotkeyIds::windowCapture), QStringLiteral("Ctrl+Meta+Alt+F1"));
        QCOMPARE(storedValue(QStringLiteral("capture/windowHotkey")).toString(), QStringLiteral("Ctrl+Meta+Alt+F1"));

        click(items(row, QStringLiteral("chooseButton")).value(0));
        QTRY_VERIFY(chooser->property("opened").toBool());
        // Opened a second time, the chooser must start from the hotkey just saved and not from the
        // default.
        QCOMPARE(chooser->property("chosenKey").toString(), QStringLiteral("F1"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!chooser->property("opened").toBool());
        QCOMPARE(m_settings->hotkey(HotkeyIds::windowCapture), QStringLiteral("Ctrl+Meta+Alt+F1"));
        m_settings->resetToDefaults();
    }

    // Opened with the mouse, the chooser shows no focus ring; its key list stays inside the
    // window, no taller than 240 px, and every key down to the last can be scrolled to with the
    // wheel and picked with the mouse.
    void theChoosersKeyListScrollsToEveryKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("a digit") << QStringLiteral("2");
        QTest::newRow("the last key") << QStringLiteral("Print Screen");
    }

    void theChoosersKeyListScrollsToEveryKey()
    {
        QFETCH(QString, key);
        showTab(QStringLiteral("shortcuts"));
        QQuickItem* row = item(QStringLiteral("hotkeyRow_") + HotkeyIds::windowCapture);
        QVERIFY(row);
        click(items(row, QStringLiteral("chooseButton")).value(0));
        QObject* chooser = row->findChildren<QObject*>(QStringLiteral("hotkeyChooser")).value(0);
        QVERIFY(chooser);
        QTRY_VERIFY(chooser->property("opened").toBool());
        QQuickItem* content = chooser->property("contentItem").value<QQuickItem*>();
        // visualFocus is set for focus that came from the keyboard, so after a mouse click it has
        // to be false on each toggle.
        for (QQuickItem* toggle : items(content, QStringLiteral("modifierToggle")))
            QVERIFY(!toggle->property("visualFocus").toBool());

        QQuickItem* keyBox = items(content, QStringLiteral("keyBox")).value(0);
        QVERIFY(keyBox);
        click(keyBox);
        // The drop-down has a popup of its own, separate from the chooser's, and its list is
        // reached through that popup's content item.
        QObject* popup = keyBox->property("popup").value<QObject*>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickItem* list =
            items(popup->property("contentItem").value<QQuickItem*>(), QStringLiteral("keyList")).value(0);
        QVERIFY(list);
        // The list must have more to show than fits, or the scrolling below would prove nothing.
        QVERIFY(list->property("contentHeight").toReal() > 240);
        QVERIFY(popup->property("height").toReal() <= 240);
        // The list's rectangle in window coordinates. Containment is checked against the window
        // from (0, 0) to its size, so a list cut off at an edge fails and the message gives the
        // numbers.
        const QRectF shown(list->mapToScene(QPointF(0, 0)), QSizeF(list->width(), list->height()));
        QVERIFY2(QRectF(QPointF(0, 0), m_window->size()).contains(shown),
                 qPrintable(QStringLiteral("list at %1,%2 %3x%4 in a window of %5x%6")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(m_window->width())
                                .arg(m_window->height())));

        // The wheel turns until the key's row is inside the list's view.
        const auto rowOf = [&]() -> QQuickItem* {
            // Searched afresh on each call, because a list view makes and drops its rows as it
            // scrolls: a pointer kept from before a scroll could be stale, and a key far down has
            // no row yet.
            for (QQuickItem* candidate : list->property("contentItem").value<QQuickItem*>()->childItems())
                if (candidate->property("text").toString() == key)
                    return candidate;
            return nullptr;
        };
        // The whole row must lie inside the list. In a list 240 high, a row 28 high that starts at
        // 230 ends at 258 and does not count yet. A row that has not been made counts as out of
        // view.
        const auto inView = [&](QQuickItem* target) {
            if (!target)
                return false;
            const QRectF at(target->mapToItem(list, QPointF(0, 0)), QSizeF(target->width(), target->height()));
            return at.top() >= 0 && at.bottom() <= list->height();
        };
        const QPointF over = shown.center();
        while (!inView(rowOf())) {
            // Ends the loop if the key never appears: once the list stands at its end, more turns
            // cannot move it, and the message tells how far it got.
            QVERIFY2(!list->property("atYEnd").toBool(),
                     qPrintable(QStringLiteral("the list's end, at %1 of %2, is reached without the key")
                                    .arg(list->property("contentY").toReal())
                                    .arg(list->property("contentHeight").toReal())));
            // An angle of -120 is one notch of a common mouse wheel, turned towards the user.
            QWheelEvent wheel(over, m_window->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(m_window, &wheel);
            // The next look at the row's position must wait until the list is still, or the click
            // could land on its neighbour.
            QTRY_VERIFY(!list->property("moving").toBool());
        }
        click(rowOf());
        QTRY_VERIFY(!popup->property("opened").toBool());
        // The list shows "Print Screen" while the key's name in a hotkey is "Print"; the digit has
        // the same text in both places.
        QCOMPARE(chooser->property("chosenKey").toString(),
                 key == QStringLiteral("Print Screen") ? QStringLiteral("Print") : key);
        // Leaves without saving; picking a key changes the chooser alone until its save button is
        // used.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!chooser->property("opened").toBool());
        m_settings->resetToDefaults();
    }

    // Two hotkeys on one combination warn on both rows; a combination another X client holds
    // warns that another program holds it.
    void conflictBadge()
    {
        showTab(QStringLiteral("shortcuts"));
        // The lower-case b is deliberate: it must still clash with the default of the scan codes
        // hotkey, whose key reads "B".
        m_settings->setHotkey(HotkeyIds::showHistory, QStringLiteral("Meta+Shift+b"));
        QQuickItem* badge =
            items(item(QStringLiteral("hotkeyRow_") + HotkeyIds::showHistory), QStringLiteral("conflictBadge"))
                .value(0);
        QTRY_VERIFY(badge->property("warning").toString().contains(QStringLiteral("Scan codes")));
        QCOMPARE(badge->property("warningTone").toString(), QStringLiteral("danger"));
        m_settings->resetToDefaults();
        // The warning has to go away once the two hotkeys differ again.
        QTRY_COMPARE(badge->property("warning").toString(), QString());

        // The holder must be another process, as a combination taken by this one would not be
        // another program's. If a check fails before the kill, QProcess's destructor ends the
        // child.
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), QStringLiteral("Ctrl+Alt+J")});
        // The child prints a line once it holds the combination. Setting the hotkey before that
        // would be a race for who gets it first. A child that could not register exits without
        // output, and the wait then fails.
        QVERIFY(holder.waitForReadyRead(20000));
        m_settings->setHotkey(HotkeyIds::showHistory, QStringLiteral("Ctrl+Alt+J"));
        QTRY_VERIFY(!badge->property("warning").toString().isEmpty());
        QVERIFY(badge->property("warning").toString().contains(QStringLiteral("Another program")));
        // The child's event loop does not end by itself. When its connection closes, the X server
        // gives up its key grabs.
        holder.kill();
        holder.waitForFinished();
        m_settings->resetToDefaults();
    }

    // The About and Help links open the addresses the website links give, in the default
    // browser (the test launcher's, which records its argument).
    void linksOpenInTheBrowser()
    {
        // Empties the record so that the counts 1, 2 and 3 below each stand for exactly one more
        // opened address.
        forgetOpenedUrls();
        showTab(QStringLiteral("about"));
        click(item(QStringLiteral("visitWebsiteButton")));
        QTRY_VERIFY_WITH_TIMEOUT(openedUrls().size() == 1, 10000);
        QCOMPARE(
            openedUrls().first(),
            QStringLiteral("https://bramblecove.com/?utm_source=quillora&utm_medium=app&utm_campaign=settings_about"));
        showTab(QStringLiteral("help"));
        // The click goes to the glyph inside the link and not to the middle of the whole row.
        click(items(item(QStringLiteral("roadmapLink")), QStringLiteral("glyph")).value(0));
        QTRY_VERIFY_WITH_TIMEOUT(openedUrls().size() == 2, 10000);
        QCOMPARE(openedUrls().last(), QStringLiteral("https://support.bramblecove.com/roadmap"));
        click(items(item(QStringLiteral("docsLink")), QStringLiteral("glyph")).value(0));
        QTRY_VERIFY_WITH_TIMEOUT(openedUrls().size() == 3, 10000);
        // Only the start of the address and its campaign are fixed here; other parameters may
        // stand between them.
        QVERIFY(openedUrls().last().startsWith(QStringLiteral("https://bramblecove.com/docs/quillora?")));
        QVERIFY(openedUrls().last().contains(QStringLiteral("utm_campaign=settings_docs")));
    }

    // The Help tab's diagnostics: the copy button puts the report on the clipboard, Report a
    // Bug copies it as well and opens the support site's new post with the summary, and the
    // post links are fetched again each time the tab comes into view.
    void helpTabCopiesTheReportAndOpensThePost()
    {
        showTab(QStringLiteral("help"));
        QQuickItem* page = item(QStringLiteral("helpTab"));
        QVERIFY(page);
        QVERIFY(page->property("bugReportUrl")
                    .toString()
                    .startsWith(QStringLiteral("https://support.bramblecove.com/?createPost=true&b=")));

        // Known text goes in first, so the report can only be there because the button put it
        // there.
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
        QQuickItem* copy = item(QStringLiteral("copyDiagnosticsButton"));
        click(copy);
        QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("quillora diagnostics\n")));
        // The label changes with the copy and must return by itself; five seconds is the limit for
        // that, not the expected time.
        QCOMPARE(items(copy, QStringLiteral("label")).value(0)->property("text").toString(), QStringLiteral("Copied"));
        QTRY_COMPARE_WITH_TIMEOUT(items(copy, QStringLiteral("label")).value(0)->property("text").toString(),
                                  QStringLiteral("Copy Diagnostics"), 5000);

        // Emptied by hand, so that a filled property after leaving the tab and coming back proves
        // that it was fetched again.
        page->setProperty("bugReportUrl", QString());
        showTab(QStringLiteral("about"));
        showTab(QStringLiteral("help"));
        QVERIFY(!page->property("bugReportUrl").toString().isEmpty());

        forgetOpenedUrls();
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
        click(item(QStringLiteral("reportBugButton")));
        QTRY_VERIFY_WITH_TIMEOUT(openedUrls().size() == 1, 10000);
        // Compared as QUrl values, the browser's argument and the page's property, so the
        // comparison is between addresses and not between strings.
        QCOMPARE(QUrl(openedUrls().first()), QUrl(page->property("bugReportUrl").toString()));
        // Checked on the raw text, because the braces and quotes of the metadata have to arrive
        // percent-encoded.
        QVERIFY(openedUrls().first().contains(QStringLiteral("&metaData=%7B%22app%22")));
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("quillora diagnostics\n")));
    }

    // The reset button asks first; Reset returns the settings to their defaults.
    void resetAllSettings()
    {
        showTab(QStringLiteral("general"));
        // Moves one setting away from its default, so that the reset has something to undo.
        m_settings->setPerformanceMode(true);
        click(item(QStringLiteral("resetAllButton")));
        QObject* dialog = m_window->findChild<QObject*>(QStringLiteral("resetSettingsDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The confirm button may hang below the dialog as a QObject child or only in its visual
        // tree, so the second search is made when the first finds nothing.
        QQuickItem* confirm = nullptr;
        for (QQuickItem* candidate : dialog->findChildren<QQuickItem*>(QStringLiteral("confirmButton")))
            confirm = candidate;
        if (!confirm)
            confirm =
                items(dialog->property("contentItem").value<QQuickItem*>(), QStringLiteral("confirmButton")).value(0);
        click(confirm);
        // Waits for `visible` and not for `opened`: a closing popup is no longer opened while its
        // exit transition still runs, and it would cover the page for the next click.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(!m_settings->performanceMode());
        // The key must be gone from the file, not written there with its default value.
        QVERIFY(!storedValue(QStringLiteral("appearance/performanceMode")).isValid());
    }

    // The window closes by its own close button, clicked with the real pointer where the
    // window agent sees it, and not by Escape; its minimise button sits beside the close button.
    void closesByItsButtonNotByEscape_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("close button") << true;
        QTest::newRow("Escape") << false;
    }
    void closesByItsButtonNotByEscape()
    {
        QFETCH(bool, byButton);
        showTab(QStringLiteral("general"));
        QTRY_VERIFY(m_window->isActive());
        if (byButton) {
            QQuickItem* controls = item(QStringLiteral("settingsCaptionControls"));
            QVERIFY(controls);
            QList<QQuickItem*> close;
            // The lookup is repeated inside the wait, because the caption controls may appear a
            // little after the window does.
            QTRY_VERIFY(!(close = items(controls, QStringLiteral("closeButton"))).isEmpty()
                        && close.first()->isVisible());
            const QList<QQuickItem*> minimise = items(controls, QStringLiteral("minimizeButton"));
            QVERIFY(!minimise.isEmpty() && minimise.first()->isVisible());
            // The settings window offers no maximise button; both its absence and a hidden one
            // satisfy this.
            QVERIFY(items(controls, QStringLiteral("maximizeButton")).isEmpty()
                    || !items(controls, QStringLiteral("maximizeButton")).first()->isVisible());
            // Uses the desktop's pointer in global coordinates, unlike click(), which hands the
            // event straight to the window and would bypass the window agent.
            XDesktop::click(m_window->mapToGlobal(centreOf(close.first())));
        } else {
            QTest::keyClick(m_window, Qt::Key_Escape);
            // Escape must leave the window open. It is then closed by code, so both rows go on
            // from the same state.
            QVERIFY(m_window->isVisible());
            m_window->close();
        }
        QTRY_VERIFY(!m_window->isVisible());
        // The window is shared, so it is brought back, exposed and active, for the tests that
        // follow.
        m_windows->showWindow(WindowManager::Settings);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY(m_window->isActive());
    }

    // A picture of every page in both themes.
    void screenshotsOfEveryPage()
    {
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        // Permissions is included although it has no tab, since showTab() goes by id.
        const QStringList pages{QStringLiteral("general"),  QStringLiteral("shortcuts"), QStringLiteral("appearance"),
                                QStringLiteral("captures"), QStringLiteral("ocr"),       QStringLiteral("permissions"),
                                QStringLiteral("about"),    QStringLiteral("help"),      QStringLiteral("debug")};
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            m_settings->setThemeMode(theme);
            for (const QString& page : pages) {
                showTab(page);
                // Gives the page's transition time to finish, so that the picture does not catch
                // it halfway.
                QTest::qWait(250);
                const QImage image = m_window->grabWindow();
                QVERIFY(!image.isNull());
                // The names are made from page and theme, for instance
                // "settings-general-light.png", so a new run replaces the old pictures.
                QVERIFY(image.save(dir + QStringLiteral("/settings-%1-%2.png").arg(page, theme)));
            }
        }
        m_settings->resetToDefaults();
    }
};

// `--hold COMBINATION`: a second X client that holds one key combination until it is ended.
int main(int argc, char** argv)
{
    // Handled before the test application is made, because in this mode the process is the plain
    // client that conflictBadge() starts, with its own connection to the X server.
    if (argc == 3 && QByteArray(argv[1]) == "--hold") {
        QGuiApplication app(argc, argv);
        GlobalHotkey hotkey(QKeySequence::fromString(QString::fromUtf8(argv[2])), true);
        // Exits without a word when the combination cannot be had, so the waiting parent sees a
        // failure and not a false "held".
        if (!hotkey.isRegistered())
            return 1;
        // Sent only after the registration succeeded, and flushed by Qt::endl, as the parent goes
        // on as soon as it can read it.
        QTextStream(stdout) << "held" << Qt::endl;
        // The hotkey object lives in this scope, so the combination stays held for as long as the
        // loop runs.
        return app.exec();
    }
    QApplication app(argc, argv);
    TestSettingsWindow test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "settings_window_test.moc"
