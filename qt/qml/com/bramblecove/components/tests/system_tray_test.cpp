/*
 * Loads the tray's QML root into an engine and checks it from outside, by reading properties of
 * its menu objects, emitting their signals and comparing plain lists of row texts. Most tests
 * share one engine, one tray, one hotkey status and the settings singleton, so a test that changes
 * the shared hotkey status or the experimental setting puts it back. Tests that need a code
 * history or menus built later load the same QML into an engine of their own. A message handler
 * collects warnings from the start of the run, and some tests require that list to be empty. The
 * last test works on a real X desktop, with a pointer that clicks the tray icon.
 */
#include "QmlTestSetup.h"

#include "app/HotkeyRegistrationStatus.h"
#include "app/ModuleIconProvider.h"
#include "core/HotkeyIds.h"
#include "core/SettingsManager.h"
#include "document/DocumentManager.h"
#include "history/CodeHistoryModel.h"
#include "platform/CrossPlatformManager.h"
#include "test-support/XDesktop.h"
#include "windows/WindowManager.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlListReference>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The tray root: its tray menu and menu bar follow the action table, the hotkey problem row and
// the experimental and updater states; capture commands go out as startCapture(mode, "tray").
namespace {

// Runs in step with s_problemTexts: both lists grow together in recordMessage, and whoever removes
// an entry from one has to remove it from the other.
QList<QtMsgType> s_problems;
QStringList s_problemTexts;
// Null until qInstallMessageHandler has returned, which is why recordMessage tests it before the
// call.
QtMessageHandler s_previous = nullptr;

// Sits in front of the handler that was installed before it and hands each message on, so Qt Test
// still logs messages and matches the ones declared with ignoreMessage.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Warnings, critical and fatal messages count as problems; debug and info output passes
    // through uncounted.
    if (type != QtDebugMsg && type != QtInfoMsg) {
        s_problems.append(type);
        s_problemTexts.append(text);
    }
    if (s_previous)
        s_previous(type, context, text);
}

// A copy of one menu row's state at the moment of reading. It holds no pointer to the item, so it
// stays valid when the menu changes, but a submenu has to be looked up again by its title.
struct Entry
{
    bool separator = false;
    QString text;
    QString shortcut;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    bool submenu = false;
};

// Brings both forms of a shortcut to the same native text, so two shortcuts can be compared as
// strings on any platform. An item without a shortcut gives an empty string.
QString shortcutText(const QVariant& value)
{
    // An integer is a QKeySequence::StandardKey, not a key code: QKeySequence::Open becomes
    // "Ctrl+O" on Linux. A string such as "Ctrl+Shift+R" takes the other path.
    if (value.typeId() == QMetaType::Int)
        return QKeySequence(QKeySequence::StandardKey(value.toInt())).toString(QKeySequence::NativeText);
    return QKeySequence::fromString(value.toString()).toString(QKeySequence::NativeText);
}

// The visible items of a native menu, top to bottom.
QList<Entry> visibleEntries(QObject* menu)
{
    QList<Entry> entries;
    // The list is read through the meta-object system, as the menu's type is not known here. A
    // null menu gives an invalid reference, which counts zero items, so the result is empty.
    QQmlListReference items(menu, "items");
    for (qsizetype i = 0; i < items.count(); ++i) {
        QObject* item = items.at(i);
        // Hidden items are left out, so an index into the result counts shown rows only and moves
        // when a row above it appears or goes.
        if (!item->property("visible").toBool())
            continue;
        Entry entry;
        entry.separator = item->property("separator").toBool();
        entry.text = item->property("text").toString();
        entry.shortcut = shortcutText(item->property("shortcut"));
        entry.enabled = item->property("enabled").toBool();
        entry.checkable = item->property("checkable").toBool();
        entry.checked = item->property("checked").toBool();
        entry.submenu = item->property("subMenu").value<QObject*>() != nullptr;
        // A submenu's row is named by the title of its menu, the same name findItem accepts.
        if (entry.submenu)
            entry.text = item->property("subMenu").value<QObject*>()->property("title").toString();
        entries.append(entry);
    }
    return entries;
}

// The item of `menu` or of one of its submenus whose text (or submenu title) is `text`, or null.
QObject* findItem(QObject* menu, const QString& text)
{
    // Searches depth first: an item is compared before its submenu is entered, and the first match
    // wins. Hidden items are found too, unlike in visibleEntries, so a test can reach the
    // composite capture while the experimental setting hides it.
    QQmlListReference items(menu, "items");
    for (qsizetype i = 0; i < items.count(); ++i) {
        QObject* item = items.at(i);
        // Null for an item that has no submenu, which ends the descent at that item.
        auto* sub = item->property("subMenu").value<QObject*>();
        if (item->property("text").toString() == text || (sub && sub->property("title").toString() == text))
            return item;
        if (QObject* inner = sub ? findItem(sub, text) : nullptr)
            return inner;
    }
    return nullptr;
}

// A menu of the QML model as lines, a submenu's items indented under its own.
QStringList modelTree(QObject* menu, const QString& indent = {})
{
    // A disabled submenu with one row gives "Open Recent (off) >" followed by the row's text,
    // indented by two spaces. shownTree has to write exactly the same format, since the two lists
    // are compared line by line.
    QStringList lines;
    for (const Entry& entry : visibleEntries(menu)) {
        lines.append(indent + (entry.separator ? QStringLiteral("-") : entry.text)
                     + (entry.enabled ? QString() : QStringLiteral(" (off)"))
                     + (entry.submenu ? QStringLiteral(" >") : QString()));
        // The entry carries no pointer, so the submenu is found again by its title. As findItem
        // returns the first match, a submenu's title must not also be the text of an item that
        // comes before it.
        if (entry.submenu)
            lines += modelTree(findItem(menu, entry.text)->property("subMenu").value<QObject*>(), indent + "  ");
    }
    return lines;
}

// The native menu as the user sees it, in the same lines.
QStringList shownTree(const QMenu* menu, const QString& indent = {})
{
    // Walks the QActions of the widget menu instead of the QML items, with the same marks in the
    // same order as modelTree.
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        lines.append(indent + (action->isSeparator() ? QStringLiteral("-") : action->text())
                     + (action->isEnabled() ? QString() : QStringLiteral(" (off)"))
                     + (action->menu() ? QStringLiteral(" >") : QString()));
        if (const QMenu* sub = action->menu())
            lines += shownTree(sub, indent + "  ");
    }
    return lines;
}

// The top-level widgets that show the process's tray icons (Qt's XEmbed icons).
QList<QWidget*> trayIconWidgets()
{
    QList<QWidget*> widgets;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // QSystemTrayIconSys is a private class of Qt with no public header, so it can only be
        // recognised by its class name and not by a cast.
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0)
            widgets.append(widget);
    }
    return widgets;
}

// Looks at the menu's own actions only and does not enter submenus. The text must match exactly,
// and the result is null when nothing does.
QAction* actionNamed(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Reduces entries to what the order tests compare. Separators become "-", so a missing or doubled
// separator shows up as a difference too.
QStringList texts(const QList<Entry>& entries)
{
    QStringList out;
    for (const Entry& entry : entries)
        out.append(entry.separator ? QStringLiteral("-") : entry.text);
    return out;
}

// Draws a menu's entries the way a desktop menu lays them out, for the eye.
QImage drawMenu(const QList<Entry>& entries)
{
    const int rowHeight = 26, separatorHeight = 9, width = 420;
    // Two passes: the first adds up the height, the second draws with the same two row heights.
    // Two rows with a separator between them give 8 + 26 + 9 + 26 = 69, and 77 with the lower
    // margin.
    int height = 8;
    for (const Entry& entry : entries)
        height += entry.separator ? separatorHeight : rowHeight;
    QImage image(width, height + 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF9, 0xF8, 0xF3));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xD5, 0xD3, 0xC9));
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // without the -1 they would fall outside the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    int y = 8;
    for (const Entry& entry : entries) {
        if (entry.separator) {
            painter.setPen(QColor(0xD5, 0xD3, 0xC9));
            painter.drawLine(10, y + separatorHeight / 2, width - 10, y + separatorHeight / 2);
            y += separatorHeight;
            continue;
        }
        // Leaves 28 pixels free on both sides; the check mark is drawn in the left strip, from 8
        // to 28. Text and shortcut share the rest, 420 - 56 = 364 pixels, aligned to opposite
        // ends.
        const QRect row(28, y, width - 56, rowHeight);
        painter.setPen(entry.enabled ? QColor(0x0c, 0x0c, 0x0c) : QColor(0x9d, 0xa2, 0x9e));
        if (entry.checkable && entry.checked)
            painter.drawText(QRect(8, y, 20, rowHeight), Qt::AlignVCenter, QStringLiteral("✓"));
        painter.drawText(row, Qt::AlignVCenter | Qt::AlignLeft, entry.text);
        painter.setPen(QColor(0x5A, 0x5F, 0x5B));
        // A submenu row shows its arrow in the place of the shortcut.
        painter.drawText(row, Qt::AlignVCenter | Qt::AlignRight, entry.submenu ? QStringLiteral("▸") : entry.shortcut);
        y += rowHeight;
    }
    return image;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of its _data slot. The platform, hotkey status and OCR objects are children of this object and
// outlive the engine that uses them.
class TestSystemTray : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestQmlServices> m_services;
    // Owns the root object m_tray points to. Declared after m_services, so it would also be
    // destroyed before it.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    CrossPlatformManager* m_platform = nullptr;
    HotkeyRegistrationStatus* m_hotkeyStatus = nullptr;
    OcrService* m_ocr = nullptr;
    // Borrowed from m_engine, and valid only until cleanupTestCase resets the engine.
    QObject* m_tray = nullptr;

    // Read anew on each call. The shared tray is loaded without "menusDeferred", so its menu
    // exists as soon as loading is done.
    QObject* trayMenu() { return m_tray->property("trayMenu").value<QObject*>(); }

    // Runs a QML expression in the tray's own context, so the functions of its root and names it
    // imports, such as Theme, resolve as they do in its bindings.
    QVariant evaluate(const QString& expression)
    {
        QQmlExpression expr(qmlContext(m_tray), m_tray, expression);
        const QVariant result = expr.evaluate();
        // The warning also passes through recordMessage, so a failing expression is counted as a
        // problem besides being printed.
        if (expr.hasError())
            qWarning() << expr.error().toString();
        return result;
    }

private slots:
    void initTestCase()
    {
        // Comes before the settings and services are made, so that locations they take from
        // QStandardPaths are Qt's test directories and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        prepareInterfaceModule();
        // Installed before the QML is loaded, so that warnings given while loading are recorded.
        s_previous = qInstallMessageHandler(recordMessage);
        m_platform = new CrossPlatformManager(this);
        m_hotkeyStatus = new HotkeyRegistrationStatus(this);
        m_ocr = new OcrService(m_platform, SettingsManager::instance(), this);
        m_services = std::make_unique<TestQmlServices>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // The engine must have its services before load, because bindings are evaluated while the
        // root object is created.
        m_services->provideTo(*m_engine, {.platform = m_platform, .hotkeyStatus = m_hotkeyStatus, .ocr = m_ocr});
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/SystemTray.qml")));
        // A QML file that fails to load leaves the list of root objects empty; the check returns
        // here, before first() is called on an empty list.
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_tray = m_engine->rootObjects().first();
        // Lets events queued during loading run, so that their warnings are recorded before the
        // check below.
        QCoreApplication::processEvents();
        QVERIFY2(s_problems.isEmpty(), qPrintable(s_problemTexts.join(QLatin1Char('\n'))));
    }

    // Ends the engine, and m_tray with it, while the services its bindings use still exist.
    void cleanupTestCase() { m_engine.reset(); }

    // The tray menu in the order of the table, with the hotkeys the user stored (or their
    // defaults) as shortcuts; without permissions to ask for or experiments their
    // items are hidden.
    void trayMenuOrder()
    {
        // The settings object is shared by the whole process, so the state the expected list
        // depends on is set and not assumed.
        SettingsManager::instance()->setExperimentalFeatures(false);
        const QList<Entry> entries = visibleEntries(trayMenu());
        const QStringList expected{QStringLiteral("Open..."),
                                   QStringLiteral("Open Recent"),
                                   QStringLiteral("-"),
                                   QStringLiteral("Quick Access Panel"),
                                   QStringLiteral("Capture Region"),
                                   QStringLiteral("Capture Region (Frozen)"),
                                   QStringLiteral("Capture Window"),
                                   QStringLiteral("Capture Screen"),
                                   QStringLiteral("OCR Capture"),
                                   QStringLiteral("Scrolling Capture"),
                                   QStringLiteral("Capture with Delay"),
                                   QStringLiteral("-"),
                                   QStringLiteral("Scan codes (QR / barcode)"),
                                   QStringLiteral("Recent Codes"),
                                   QStringLiteral("-"),
                                   QStringLiteral("Show/Hide Folder Pane"),
                                   QStringLiteral("-"),
                                   QStringLiteral("Show Onboarding"),
                                   QStringLiteral("-"),
                                   QStringLiteral("Launch at Startup"),
                                   QStringLiteral("Show Splash Screen"),
                                   QStringLiteral("Check for Updates..."),
                                   QStringLiteral("-"),
                                   QStringLiteral("Settings"),
                                   QStringLiteral("-"),
                                   QStringLiteral("Quit quillora")};
        QCOMPARE(texts(entries), expected);
        const QString regionStored = SettingsManager::instance()->hotkeys().value(HotkeyIds::regionCapture).toString();
        // Row 4 is "Capture Region". The expected text is made from the stored hotkey by the same
        // conversion, so the test holds for a user's own hotkey as well as for the default.
        QCOMPARE(entries.at(4).shortcut,
                 QKeySequence::fromString(SettingsManager::instance()->hotkeyDisplayShortcut(regionStored))
                     .toString(QKeySequence::NativeText));
        QVERIFY(!entries.at(4).shortcut.isEmpty());
        QVERIFY(entries.at(0).shortcut.isEmpty()); // "Open..." shows no shortcut in the tray
        QVERIFY(!entries.at(1).enabled);           // no capture history
        // Text recognition where it can run, once the check made off the GUI thread has answered.
        QTRY_COMPARE(visibleEntries(trayMenu()).at(8).enabled, m_ocr->isAvailable());
        // Row 19 is "Launch at Startup".
        QVERIFY(entries.at(19).checkable);

        // Changing the setting must show and hide the row in the menu that already exists; nothing
        // is reloaded between the two checks.
        SettingsManager::instance()->setExperimentalFeatures(true);
        QVERIFY(texts(visibleEntries(trayMenu())).contains(QStringLiteral("🧪 Capture Composite Screen")));
        SettingsManager::instance()->setExperimentalFeatures(false);
        QVERIFY(!texts(visibleEntries(trayMenu())).contains(QStringLiteral("🧪 Capture Composite Screen")));
    }

    // The tray loads its icon through the module's icon provider at the picture's own size and
    // keeps that image for the process's life: every mark it can show is drawn at a tray's size,
    // not at the size of its drawing grid. A name that is not an icon's gives nothing.
    void trayMarksLoadAtATraySize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("drawn");
        for (const char* name : {"quillmark_contrast", "quillmark_contrast_badge", "quillmark_dark",
                                 "quillmark_dark_badge", "quillmark_light", "quillmark_light_badge"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        QTest::newRow("missing") << QStringLiteral("quillmark_none") << false;
        // A name with a path in it is refused with a message of its own, different from the one
        // for a missing drawing.
        QTest::newRow("another folder") << QStringLiteral("../ui/Splash") << false;
    }

    void trayMarksLoadAtATraySize()
    {
        QFETCH(QString, name);
        QFETCH(bool, drawn);
        // Has to be declared before the image is requested. The pattern covers both undrawn rows,
        // and an expected warning that never comes fails the test.
        if (!drawn)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("No drawing quillmark_none|Not an icon's name: \\.\\./ui/Splash"));
        // recordMessage runs before Qt Test's handler, so a warning declared as ignored is still
        // added to the list.
        const qsizetype problemsBefore = s_problems.size();
        ModuleIconProvider provider;
        QSize size;
        // The invalid QSize() asks for no particular size, which leaves the choice to the
        // provider.
        const QImage mark = provider.requestImage(name, &size, QSize());
        // Holds for a null image too: a default QSize is -1 by -1 and a null image is 0 by 0, so
        // the provider must write the size even when it draws nothing.
        QCOMPARE(size, mark.size());
        if (!drawn) {
            QVERIFY(mark.isNull());
            // The one warning declared above, not a problem of the tray's.
            QCOMPARE(s_problems.size(), problemsBefore + 1);
            // Takes the expected warning out again, since trayMenuScreenshot later requires an
            // empty list.
            s_problems.removeLast();
            s_problemTexts.removeLast();
            return;
        }
        QVERIFY(!mark.isNull());
        // Together with the check below this allows 48 to 256 pixels in each direction, both ends
        // included.
        QVERIFY2(mark.width() <= 256 && mark.height() <= 256,
                 qPrintable(QStringLiteral("%1x%2").arg(mark.width()).arg(mark.height())));
        QVERIFY(mark.width() >= 48 && mark.height() >= 48);
        // The same picture as the drawing read as a file at that size.
        QImageReader file(QStringLiteral(":/qt/qml/com/bramblecove/components/icons/%1.svg").arg(name));
        // Sets the size before reading, so the SVG is rendered at that size and the two images can
        // match pixel for pixel.
        file.setScaledSize(mark.size());
        // Both sides are brought to one format, since images of different formats may hold the
        // same picture in different bytes.
        QCOMPARE(mark.convertToFormat(QImage::Format_ARGB32), file.read().convertToFormat(QImage::Format_ARGB32));
    }

    void hotkeyProblemRow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("firstRow");
        // A single issue is named in the row. With three, only the number appears and the labels
        // "a, b, c" are left out.
        QTest::newRow("one") << 1 << QStringLiteral("Capture Region")
                             << QStringLiteral("⚠️ Fix Shortcut: Capture Region");
        QTest::newRow("three") << 3 << QStringLiteral("a, b, c") << QStringLiteral("⚠️ Fix 3 Shortcuts");
        QTest::newRow("none") << 0 << QString() << QStringLiteral("Open...");
    }

    void hotkeyProblemRow()
    {
        QFETCH(int, count);
        QFETCH(QString, labels);
        QFETCH(QString, firstRow);
        m_hotkeyStatus->setIssues(count, labels);
        const QStringList rows = texts(visibleEntries(trayMenu()));
        QCOMPARE(rows.first(), firstRow);
        // The problem row brings its own separator, and both go away at a count of zero: then row
        // 1 is "Open Recent" again.
        QCOMPARE(rows.at(1), count > 0 ? QStringLiteral("-") : QStringLiteral("Open Recent"));
        // The status object is shared, so the issue is cleared before the next data row or test
        // reads the menu.
        m_hotkeyStatus->setIssues(0, QString());
    }

    // Every capture item, in the tray and in the menu bar's "Capture" menu (or their delay
    // submenus), asks for its mode with the source "tray" and shows its hotkey.
    void captureCommandsEmitTheirMode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("hotkey");
        // The rows cover the modes 0 to 10 once each; the order follows the menus and not the
        // numbers, so "Capture Region (Frozen)" with mode 9 comes second.
        QTest::newRow("region") << QStringLiteral("Capture Region") << 0 << HotkeyIds::regionCapture;
        QTest::newRow("frozen region") << QStringLiteral("Capture Region (Frozen)") << 9
                                       << HotkeyIds::frozenRegionCapture;
        QTest::newRow("window") << QStringLiteral("Capture Window") << 1 << HotkeyIds::windowCapture;
        QTest::newRow("screen") << QStringLiteral("Capture Screen") << 2 << HotkeyIds::screenCapture;
        QTest::newRow("composite") << QStringLiteral("🧪 Capture Composite Screen") << 3 << HotkeyIds::compositeScreen;
        QTest::newRow("ocr") << QStringLiteral("OCR Capture") << 4 << HotkeyIds::ocrCapture;
        QTest::newRow("delayed region") << QStringLiteral("Delayed Region") << 5 << HotkeyIds::delayedCapture;
        QTest::newRow("delayed screen") << QStringLiteral("Delayed Screen") << 6 << HotkeyIds::delayedScreenCapture;
        QTest::newRow("delayed window") << QStringLiteral("Delayed Window") << 7 << HotkeyIds::delayedWindowCapture;
        QTest::newRow("scrolling") << QStringLiteral("Scrolling Capture") << 8 << HotkeyIds::scrollCapture;
        QTest::newRow("scan codes") << QStringLiteral("Scan codes (QR / barcode)") << 10 << HotkeyIds::scanCodes;
    }

    void captureCommandsEmitTheirMode()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, hotkey);
        QQmlListReference menus(m_tray->property("menuBar").value<QObject*>(), "menus");
        const QString stored = SettingsManager::instance()->hotkeys().value(hotkey).toString();
        // The text both menus must show, made from the stored hotkey in the same way as in
        // trayMenuOrder.
        const QString shortcut = QKeySequence::fromString(SettingsManager::instance()->hotkeyDisplayShortcut(stored))
                                     .toString(QKeySequence::NativeText);
        // Menu 1 of the menu bar is "Capture"; menuBarMenus checks that order.
        for (QObject* menu : {trayMenu(), menus.at(1)}) {
            QObject* item = findItem(menu, text);
            QVERIFY2(item, qPrintable(text));
            QCOMPARE(shortcutText(item->property("shortcut")), shortcut);
            // The tray's type is defined in QML, so there is no C++ signal to point to and it is
            // named by its signature. A new spy for each menu keeps the expected count at 1.
            QSignalSpy spy(m_tray, SIGNAL(startCapture(int, QString)));
            // Emits the item's signal by name without opening a menu, so a row that is hidden at
            // the moment, such as the composite capture, can be tested as well.
            QVERIFY(QMetaObject::invokeMethod(item, "triggered"));
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.first().at(0).toInt(), mode);
            QCOMPARE(spy.first().at(1).toString(), QStringLiteral("tray"));
        }
    }

    // The menu bar's "Capture" menu: the capture modes, then the delay submenu and the
    // experimental composite capture.
    void menuBarCaptureMenu()
    {
        QQmlListReference menus(m_tray->property("menuBar").value<QObject*>(), "menus");
        SettingsManager::instance()->setExperimentalFeatures(true);
        // The order differs from the tray's: here "Scan codes" comes before "Scrolling Capture",
        // while in the tray it follows the delay submenu.
        QCOMPARE(texts(visibleEntries(menus.at(1))),
                 (QStringList{QStringLiteral("Capture Region"), QStringLiteral("Capture Region (Frozen)"),
                              QStringLiteral("Capture Window"), QStringLiteral("Capture Screen"),
                              QStringLiteral("OCR Capture"), QStringLiteral("Scan codes (QR / barcode)"),
                              QStringLiteral("Scrolling Capture"), QStringLiteral("-"),
                              QStringLiteral("Capture with Delay"), QStringLiteral("🧪 Capture Composite Screen")}));
        SettingsManager::instance()->setExperimentalFeatures(false);
        QObject* delay =
            findItem(trayMenu(), QStringLiteral("Capture with Delay"))->property("subMenu").value<QObject*>();
        QCOMPARE(texts(visibleEntries(delay)),
                 (QStringList{QStringLiteral("Delayed Region"), QStringLiteral("Delayed Screen"),
                              QStringLiteral("Delayed Window")}));
    }

    // The menu bar holds the four menus with the table's items; "Settings" and the quit item
    // carry their platform roles.
    void menuBarMenus()
    {
        QObject* bar = m_tray->property("menuBar").value<QObject*>();
        QVERIFY(bar);
        QQmlListReference menus(bar, "menus");
        QCOMPARE(menus.count(), 4);
        QStringList titles;
        for (qsizetype i = 0; i < menus.count(); ++i)
            titles.append(menus.at(i)->property("title").toString());
        // Other tests take the "Capture" menu by its index 1, so this order matters beyond this
        // check.
        QCOMPARE(titles, (QStringList{QStringLiteral("File"), QStringLiteral("Capture"), QStringLiteral("View"),
                                      QStringLiteral("Help")}));
        QCOMPARE(texts(visibleEntries(menus.at(0))),
                 (QStringList{QStringLiteral("Open..."), QStringLiteral("Open Recent"), QStringLiteral("Recent Codes"),
                              QStringLiteral("-"), QStringLiteral("Settings"), QStringLiteral("-"),
                              QStringLiteral("Quit quillora")}));
        // Here "Open..." shows the platform's standard shortcut, while the same command in the
        // tray shows none.
        QCOMPARE(visibleEntries(menus.at(0)).first().shortcut,
                 QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText));
        QCOMPARE(texts(visibleEntries(menus.at(3))),
                 (QStringList{QStringLiteral("Show Onboarding"), QStringLiteral("Check for Updates...")}));
    }

    // A picture of the tray menu's content (the native menu has no window of its own to grab).
    void trayMenuScreenshot()
    {
        // Adds an issue so that the picture also shows the problem row and its separator.
        m_hotkeyStatus->setIssues(1, QStringLiteral("Capture Window"));
        const QImage image = drawMenu(visibleEntries(trayMenu()));
        // Cleared before the checks below, which leave the function when they fail.
        m_hotkeyStatus->setIssues(0, QString());
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(image.save(dir + QStringLiteral("/tray-menu.png")));
        // The list has been collected since initTestCase, so a warning from an earlier test fails
        // here too, with the texts as the message.
        QVERIFY2(s_problems.isEmpty(), qPrintable(s_problemTexts.join(QLatin1Char('\n'))));
    }

    // A recent capture that cannot be shown, or has no thumbnail, gets the broken-picture
    // drawing in the theme's warning colour (made when the first such row asks for it); one with
    // a thumbnail shows the thumbnail.
    void recentRowIcons_data()
    {
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<QString>("loadError");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("broken");
        QTest::newRow("thumbnail") << "file:///captures/a.png" << "" << true << false;
        // Has a thumbnail and still expects the broken picture: being unreadable counts for more
        // than having a thumbnail.
        QTest::newRow("unreadable") << "file:///captures/a.png" << "damaged" << false << true;
        QTest::newRow("no thumbnail") << "" << "" << true << true;
    }

    void recentRowIcons()
    {
        QFETCH(QString, thumbnail);
        QFETCH(QString, loadError);
        QFETCH(bool, readable);
        QFETCH(bool, broken);
        // The values are pasted between quotes in the expression, so a data row must not contain
        // quotes or backslashes. The third value stays unquoted to arrive as a boolean.
        const QString icon = evaluate(QStringLiteral("recentItemIcon(\"%1\", \"%2\", %3)")
                                          .arg(thumbnail, loadError, readable ? "true" : "false"))
                                 .toString();
        if (!broken) {
            QCOMPARE(icon, thumbnail);
            return;
        }
        QVERIFY2(icon.startsWith(QLatin1String("data:image/svg+xml")), qPrintable(icon));
        const QString warning = evaluate(QStringLiteral("String(Theme.colors.warningText)")).toString();
        // The drawing is percent-encoded inside the data URL, so it is decoded before the search;
        // quotes and the "#" of a colour would not be found in the encoded text.
        QVERIFY2(QUrl::fromPercentEncoding(icon.toUtf8()).contains(QStringLiteral("stroke=\"%1\"").arg(warning)),
                 qPrintable(icon));
    }

    // A payload is shown as it reads: an ampersand in it is not taken for a mnemonic.
    void recentCodesShowPayloadsLiterally()
    {
        QTemporaryDir dir;
        // Declared before the engine and therefore destroyed after it, so the QML never outlives
        // the model it shows.
        CodeHistoryModel codes(dir.filePath(QStringLiteral("codes.json")));
        codes.record(QStringLiteral("Fish & Chips"), QStringLiteral("QR Code"));
        // The shared engine was given no code history, so this test loads a tray of its own.
        QQmlApplicationEngine engine;
        m_services->provideTo(
            engine, {.codeHistory = &codes, .platform = m_platform, .hotkeyStatus = m_hotkeyStatus, .ocr = m_ocr});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/SystemTray.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QObject* menu = engine.rootObjects().first()->property("trayMenu").value<QObject*>();
        QObject* recentCodes = nullptr;
        QQmlListReference items(menu, "items");
        for (qsizetype i = 0; i < items.count(); ++i) {
            auto* sub = items.at(i)->property("subMenu").value<QObject*>();
            if (sub && sub->property("title").toString() == QLatin1String("Recent Codes"))
                recentCodes = sub;
        }
        QVERIFY(recentCodes);
        const QStringList shown = texts(visibleEntries(recentCodes));
        // Menu text uses "&&" for a literal ampersand; a single one would mark the next character
        // as a mnemonic. Only the start is compared, as the label may go on after the payload.
        QVERIFY2(!shown.isEmpty() && shown.first().startsWith(QStringLiteral("Copy: Fish && Chips")),
                 qPrintable(shown.join(QLatin1Char('|'))));
    }

    // Loaded as the application loads it, the tray has its icon and no menus until it is told to
    // make them; then the tray item gets the same menu as a tray made with its menus.
    void menusMadeWhenAsked()
    {
        QQmlApplicationEngine engine;
        m_services->provideTo(engine, {.platform = m_platform, .hotkeyStatus = m_hotkeyStatus, .ocr = m_ocr});
        // Has to be set before load: initial properties reach the root while it is created, and
        // later the menus would already have been made.
        engine.setInitialProperties({{QStringLiteral("menusDeferred"), true}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/SystemTray.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QObject* tray = engine.rootObjects().first();
        QObject* trayIcon = tray->property("trayIcon").value<QObject*>();
        QVERIFY(trayIcon->property("iconSet").toBool());
        QVERIFY(!tray->property("trayMenu").value<QObject*>());
        QVERIFY(!tray->property("menuBar").value<QObject*>());
        QVERIFY(!trayIcon->property("menu").value<QObject*>());

        QVERIFY(QMetaObject::invokeMethod(tray, "buildMenus"));
        QObject* menu = tray->property("trayMenu").value<QObject*>();
        QVERIFY(menu);
        QVERIFY(tray->property("menuBar").value<QObject*>());
        QCOMPARE(trayIcon->property("menu").value<QObject*>(), menu);
        // The shared tray built its menus at load and uses the same platform, hotkey status and
        // settings, so it serves as the reference.
        QCOMPARE(texts(visibleEntries(menu)), texts(visibleEntries(trayMenu())));
    }

    // Made as the application makes it, once its icon is in the tray, the menu that a right
    // click on the icon opens holds what the tray's menu holds, its submenus too: "Capture with
    // Delay" opens the delayed captures, and "Recent Codes" the codes a previous run kept.
    void trayIconMenuOpensItsSubmenus()
    {
        QTemporaryDir dir;
        const QString codesFile = dir.filePath(QStringLiteral("codes.json"));
        // This temporary model is gone at the end of the statement, so the next one can know the
        // code only from the file.
        CodeHistoryModel(codesFile).record(QStringLiteral("Fish & Chips"), QStringLiteral("QR Code"));
        CodeHistoryModel codes(codesFile);
        QCOMPARE(codes.count(), 1);

        // The shared tray has an icon in the same process, so the new one is recognised as the
        // widget that was not there before.
        const QList<QWidget*> iconsBefore = trayIconWidgets();
        QQmlApplicationEngine engine;
        m_services->provideTo(
            engine, {.codeHistory = &codes, .platform = m_platform, .hotkeyStatus = m_hotkeyStatus, .ocr = m_ocr});
        engine.setInitialProperties({{QStringLiteral("menusDeferred"), true}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/SystemTray.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QObject* tray = engine.rootObjects().first();
        QWidget* icon = nullptr;
        // The icon can appear some time after loading. The assignment inside the macro repeats
        // with each try, and a null result means trying again until the time runs out.
        QTRY_VERIFY((icon = [&]() -> QWidget* {
            for (QWidget* widget : trayIconWidgets()) {
                if (!iconsBefore.contains(widget))
                    return widget;
            }
            return nullptr;
        }()));
        const QString iconWindow = QString::number(icon->winId());
        // A widget can exist before its window is on the screen, and a click sent then would not
        // reach it.
        QTRY_VERIFY(XDesktop::isViewable(iconWindow));
        QVERIFY(QMetaObject::invokeMethod(tray, "buildMenus"));
        QObject* model = tray->property("trayMenu").value<QObject*>();

        // The position is 8, 8 inside the icon's own window, wherever the tray placed it; button 3
        // is the right one. xdotool returns 0 on success.
        QCOMPARE(
            XDesktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), iconWindow, QStringLiteral("8"),
                               QStringLiteral("8"), QStringLiteral("click"), QStringLiteral("3")}),
            0);
        QMenu* shown = nullptr;
        QTRY_VERIFY((shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        // Runs on every way out, also when a check fails and returns early, so no open popup is
        // left holding the input. The loop is needed because an open submenu and its parent are
        // closed one by one, the topmost first.
        const auto closeMenus = qScopeGuard([] {
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        // Compares the whole tree, disabled marks and submenus included, between the widgets on
        // screen and the QML model.
        QCOMPARE(shownTree(shown), modelTree(model));

        QAction* delay = actionNamed(shown, QStringLiteral("Capture with Delay"));
        QVERIFY(delay && delay->menu());
        QCOMPARE(shownTree(delay->menu()),
                 (QStringList{QStringLiteral("Delayed Region"), QStringLiteral("Delayed Screen"),
                              QStringLiteral("Delayed Window")}));
        QAction* recentCodes = actionNamed(shown, QStringLiteral("Recent Codes"));
        QVERIFY(recentCodes && recentCodes->menu() && recentCodes->isEnabled());
        const QStringList codeRows = shownTree(recentCodes->menu());
        // One recorded code gives a submenu of three rows, with the code's own row first.
        QVERIFY2(codeRows.size() == 3 && codeRows.first().startsWith(QStringLiteral("Copy: Fish && Chips")),
                 qPrintable(codeRows.join(QLatin1Char('|'))));

        // The pointer on "Capture with Delay" opens its submenu.
        const QPoint over = shown->mapToGlobal(shown->actionGeometry(delay).center());
        // No window is named this time, since the point was already mapped to screen coordinates.
        QCOMPARE(XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())}),
                 0);
        // A submenu opens a moment after the pointer arrives, so the check is repeated until it is
        // the topmost popup.
        QTRY_COMPARE(QApplication::activePopupWidget(), delay->menu());
    }
};

// Creates a QApplication, which the QMenu and tray icon widgets need. The include below brings in
// the moc code, needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSystemTray)
#include "system_tray_test.moc"
