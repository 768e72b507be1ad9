// The table of global hotkeys and the conversion of stored texts to Qt's key-sequence convention.
#include "core/HotkeyIds.h"
#include "core/HotkeyTable.h"
#include "core/SettingsManager.h"

#include <QSettings>
#include <QTest>
#include <QtConcurrent>

// Pins down the hotkey table, the lookup by id, the switch for experimental hotkeys and the
// rewriting of stored shortcut texts. The table tests compare addresses as well as contents,
// because callers receive a reference or a pointer into one shared list, not a copy. The
// data-driven tests come in pairs: the _data method fills the rows and the method of the same name
// runs once per row. Only the test of the experimental switch touches stored settings, and it
// clears them first.
class HotkeyTableTest : public QObject
{
    Q_OBJECT

private slots:
    void tableHoldsThirteenHotkeysInOrder();
    void tableIsBuiltOnceForAllThreads();
    void findHotkeyMatchesWholeIdExactly_data();
    void findHotkeyMatchesWholeIdExactly();
    void onlyTheExperimentalHotkeyFollowsTheSetting();
    void storedTextToQtConvention_data();
    void storedTextToQtConvention();
};

void HotkeyTableTest::tableHoldsThirteenHotkeysInOrder()
{
    const QList<HotkeyDef>& table = allHotkeys();
    // Two calls must give the same object, so a pointer into the table stays comparable between
    // callers.
    QCOMPARE(&allHotkeys(), &table);
    const QStringList ids{HotkeyIds::regionCapture,
                          HotkeyIds::frozenRegionCapture,
                          HotkeyIds::windowCapture,
                          HotkeyIds::screenCapture,
                          HotkeyIds::compositeScreen,
                          HotkeyIds::ocrCapture,
                          HotkeyIds::scanCodes,
                          HotkeyIds::delayedCapture,
                          HotkeyIds::delayedScreenCapture,
                          HotkeyIds::delayedWindowCapture,
                          HotkeyIds::scrollCapture,
                          HotkeyIds::showHistory,
                          HotkeyIds::quickAccessPanel};
    // Checked before the loop, since a failed QCOMPARE leaves the method; otherwise ids.at(i)
    // could be read past its 13 entries.
    QCOMPARE(table.size(), 13);
    QSet<QString> keys;
    for (int i = 0; i < table.size(); ++i) {
        QCOMPARE(table.at(i).id, ids.at(i));
        // Only entry 0, regionCapture, goes through the platform facade; the twelve others
        // register by their own route.
        QVERIFY(table.at(i).registrationRoute == (i == 0 ? HotkeyRoute::PlatformFacade : HotkeyRoute::OwnHotkey));
        QCOMPARE(table.at(i).experimentalOnly, table.at(i).id == QLatin1String("compositeScreen"));
        QVERIFY(table.at(i).defaultSequence.startsWith(QLatin1String("Meta+Shift+")));
        // A set drops duplicates, so 13 keys after the loop prove that no two hotkeys share a
        // settings key and overwrite each other.
        keys.insert(table.at(i).settingsKey);
    }
    QCOMPARE(keys.size(), 13);
    QCOMPARE(table.at(0).settingsKey, QStringLiteral("capture/hotkey"));
    QCOMPARE(table.at(0).defaultSequence, QStringLiteral("Meta+Shift+2"));
    QCOMPARE(table.at(0).label, QStringLiteral("Region capture"));
    QCOMPARE(table.at(6).label, QStringLiteral("Scan codes (QR / barcode)"));
    QCOMPARE(table.at(12).settingsKey, QStringLiteral("panel/quickAccessPanelHotkey"));
    QCOMPARE(table.at(12).defaultSequence, QStringLiteral("Meta+Shift+P"));
}

void HotkeyTableTest::tableIsBuiltOnceForAllThreads()
{
    // The sixteen values are ignored; they only make the thread pool call allHotkeys() sixteen
    // times, and each address must equal the one this thread sees.
    QList<int> jobs(16);
    const QList<const QList<HotkeyDef>*> seen = QtConcurrent::blockingMapped(jobs, [](int) { return &allHotkeys(); });
    for (const auto* table : seen)
        QCOMPARE(table, &allHotkeys());
}

void HotkeyTableTest::findHotkeyMatchesWholeIdExactly_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("index"); // -1: none
    QTest::newRow("first") << "regionCapture" << 0;
    QTest::newRow("last") << "quickAccessPanel" << 12;
    // The match respects case and needs the whole id, so neither "RegionCapture" nor "region"
    // finds regionCapture.
    QTest::newRow("capital first letter") << "RegionCapture" << -1;
    QTest::newRow("prefix") << "region" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("unknown") << "printScreen" << -1;
}

void HotkeyTableTest::findHotkeyMatchesWholeIdExactly()
{
    QFETCH(QString, id);
    QFETCH(int, index);
    const HotkeyDef* found = findHotkey(id);
    // Compares addresses: a hit must point at the table's own entry, and a miss must be null.
    QCOMPARE(found, index < 0 ? nullptr : &allHotkeys().at(index));
}

void HotkeyTableTest::onlyTheExperimentalHotkeyFollowsTheSetting()
{
    QSettings().clear();
    SettingsManager settings;
    // With the setting off, compositeScreen alone is disabled; with it on, all thirteen are
    // enabled.
    for (const bool experimental : {false, true}) {
        settings.setExperimentalFeatures(experimental);
        for (const HotkeyDef& def : allHotkeys())
            QCOMPARE(hotkeyEnabled(def, settings), def.experimentalOnly ? experimental : true);
    }
}

void HotkeyTableTest::storedTextToQtConvention_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("qt");
    QTest::newRow("Meta stays the Super key") << "Meta+Shift+2" << "Meta+Shift+2";
    QTest::newRow("Cmd becomes Meta") << "Cmd+Shift+4" << "Meta+Shift+4";
    QTest::newRow("Ctrl stays Control") << "Ctrl+Alt+K" << "Ctrl+Alt+K";
    QTest::newRow("both modifiers keep their places") << "Ctrl+Meta+K" << "Ctrl+Meta+K";
    QTest::newRow("lower-case names are not names") << "cmd+shift+k" << "cmd+shift+k";
    // Split at each plus, " Cmd " and " Ctrl " are recognised once trimmed and become "Meta" and
    // "Ctrl", while " Shift " is not rewritten and keeps its blanks, which gives "Meta+ Shift
    // +Ctrl+K".
    QTest::newRow("padded names lose their blanks, other parts keep them")
        << " Cmd + Shift + Ctrl +K" << "Meta+ Shift +Ctrl+K";
    QTest::newRow("empty parts are dropped") << "Meta++" << "Meta";
    QTest::newRow("leading plus") << "+Cmd+A" << "Meta+A";
    QTest::newRow("empty") << "" << "";
}

void HotkeyTableTest::storedTextToQtConvention()
{
    QFETCH(QString, stored);
    QFETCH(QString, qt);
    QCOMPARE(hotkeyToQtConvention(stored), qt);
}

QTEST_GUILESS_MAIN(HotkeyTableTest)
#include "hotkey_table_test.moc"
