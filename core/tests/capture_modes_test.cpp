// The capture modes' table: each mode's traits, one row per mode, and the lists the menus and
// the capture bar are built from.
#include "core/AnalyticsEvents.h"
#include "core/CaptureModes.h"
#include "core/EditorTypes.h"
#include "core/HotkeyIds.h"
#include "core/HotkeyTable.h"

#include <QMetaEnum>
#include <QTest>

using Mode = CaptureModes::Mode;
using Target = CaptureModes::Target;
using Start = CaptureModes::Start;

// Checks the table of modes from two sides: the expected traits, written out by hand, are compared
// mode by mode, and the table itself is walked for gaps and duplicates. A new mode needs a row in
// the expected traits too, as nothing here counts those rows.
class CaptureModesTest : public QObject
{
    Q_OBJECT

private slots:
    void eachModeHasItsTraits_data();
    void eachModeHasItsTraits();
    void everyModeHasOneRowAndAKnownHotkey();
    void aValueNoModeHasOnlyPassesOn();
    void menusAndBarListTheirGroups();
};

void CaptureModesTest::eachModeHasItsTraits_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Mode>("overlayMode");
    QTest::addColumn<Target>("target");
    QTest::addColumn<Start>("start");
    // "d" delayed, "c" shows the cursor, "f" freezes on open, "z" can freeze, "b" rolling buffer,
    // "s" selects on a still without compositing, "t" recognises text, "r" scrolls, "x" experimental.
    QTest::addColumn<QString>("traits");
    QTest::addColumn<QString>("hotkey");
    QTest::addColumn<QString>("analytics");
    QTest::addColumn<QString>("menuText");

    // A letter that is absent is checked as well. "zbs" means that canFreeze, rollingBuffer and
    // selectsOnStill are true and that the other six flags are false.
    QTest::newRow("region") << Mode::Region << Mode::Region << Target::Region << Start::Overlay << "zbs"
                            << HotkeyIds::regionCapture << "region" << "Capture Region";
    QTest::newRow("window") << Mode::Window << Mode::Window << Target::Window << Start::Overlay << "s"
                            << HotkeyIds::windowCapture << "window" << "Capture Window";
    QTest::newRow("screen") << Mode::Screen << Mode::Screen << Target::Screen << Start::ScreenGrab << "c"
                            << HotkeyIds::screenCapture << "screen" << "Capture Screen";
    QTest::newRow("composite") << Mode::CompositeScreen << Mode::CompositeScreen << Target::Screen
                               << Start::CompositeGrab << "x" << HotkeyIds::compositeScreen << "composite"
                               << "🧪 Capture Composite Screen";
    QTest::newRow("ocr") << Mode::OcrRegion << Mode::OcrRegion << Target::Region << Start::Overlay << "zbst"
                         << HotkeyIds::ocrCapture << "ocr" << "OCR Capture";
    QTest::newRow("delayed region") << Mode::DelayedRegion << Mode::DelayedRegion << Target::Region << Start::Overlay
                                    << "dcbs" << HotkeyIds::delayedCapture << "delayed_region" << "Delayed Region";
    // Unlike the plain screen mode, which starts with a grab, the delayed one starts with the
    // overlay. It also lacks the "s" that the other two delayed modes have.
    QTest::newRow("delayed screen") << Mode::DelayedScreen << Mode::DelayedScreen << Target::Screen << Start::Overlay
                                    << "dc" << HotkeyIds::delayedScreenCapture << "delayed_screen"
                                    << "Delayed Screen";
    QTest::newRow("delayed window") << Mode::DelayedWindow << Mode::DelayedWindow << Target::Window << Start::Overlay
                                    << "dcs" << HotkeyIds::delayedWindowCapture << "delayed_window"
                                    << "Delayed Window";
    QTest::newRow("scrolling") << Mode::ScrollingRegion << Mode::ScrollingRegion << Target::Region << Start::Overlay
                               << "rs" << HotkeyIds::scrollCapture << "scrolling_region" << "Scrolling Capture";
    // The one mode whose overlay mode is not itself: the overlay is told Region, and only the "f"
    // sets its traits apart from those of the region row. Its hotkey and its analytics name stay
    // its own.
    QTest::newRow("frozen region") << Mode::FrozenRegion << Mode::Region << Target::Region << Start::Overlay << "fzbs"
                                   << HotkeyIds::frozenRegionCapture << "frozen_region"
                                   << "Capture Region (Frozen)";
    // An empty text of traits is a full expectation too: all nine flags must be false.
    QTest::newRow("scan codes") << Mode::ScanCodes << Mode::ScanCodes << Target::AllScreens << Start::CodeScan << ""
                                << HotkeyIds::scanCodes << "scan_codes" << "Scan codes (QR / barcode)";
}

void CaptureModesTest::eachModeHasItsTraits()
{
    QFETCH(Mode, mode);
    QFETCH(Mode, overlayMode);
    QFETCH(Target, target);
    QFETCH(Start, start);
    QFETCH(QString, traits);
    QFETCH(QString, hotkey);
    QFETCH(QString, analytics);
    QFETCH(QString, menuText);

    const CaptureModeRow row = captureModeRow(mode);
    QCOMPARE(row.mode, mode);
    QCOMPARE(row.overlayMode, overlayMode);
    QCOMPARE(row.target, target);
    QCOMPARE(row.start, start);
    // Each flag is compared with the presence of its letter, so a flag wrongly set fails just as a
    // missing one does. For "rs" only selectsOnStill and scrolls may be true.
    QCOMPARE(row.delayed, traits.contains(u'd'));
    QCOMPARE(row.showsCursor, traits.contains(u'c'));
    QCOMPARE(row.freezesOnOpen, traits.contains(u'f'));
    QCOMPARE(row.canFreeze, traits.contains(u'z'));
    QCOMPARE(row.rollingBuffer, traits.contains(u'b'));
    QCOMPARE(row.selectsOnStill, traits.contains(u's'));
    QCOMPARE(row.recognisesText, traits.contains(u't'));
    QCOMPARE(row.scrolls, traits.contains(u'r'));
    QCOMPARE(row.experimental, traits.contains(u'x'));
    QCOMPARE(row.hotkeyId, hotkey);
    QCOMPARE(row.analyticsName, analytics);

    // QML reads the same row.
    const CaptureModeEntry entry = CaptureModes().traits(int(mode));
    // The entry hands its modes out as plain int, so the comparison is by number.
    QCOMPARE(entry.mode(), int(mode));
    QCOMPARE(entry.overlayMode(), int(overlayMode));
    QCOMPARE(entry.analyticsName(), analytics);
    QCOMPARE(entry.menuText(), menuText);
}

void CaptureModesTest::everyModeHasOneRowAndAKnownHotkey()
{
    const QMetaEnum modes = QMetaEnum::fromType<EditorTypes::CaptureMode>();
    // Equal counts do not prove a row for every mode on their own. Together with the checks in the
    // loop, that each value is a known one and none comes twice, they leave no mode without a row.
    // The count is of names, so a second name for the same value would fail here.
    QCOMPARE(allCaptureModes().size(), modes.keyCount());
    QSet<int> seen;
    QSet<QString> hotkeys, names;
    for (const CaptureModeRow& row : allCaptureModes()) {
        // valueToKey gives null for a number that no enumerator has, and the message then shows
        // that number.
        QVERIFY2(modes.valueToKey(int(row.mode)), qPrintable(QString::number(int(row.mode))));
        QVERIFY(!seen.contains(int(row.mode)));
        seen.insert(int(row.mode));
        QVERIFY2(findHotkey(row.hotkeyId), qPrintable(row.hotkeyId));
        // One hotkey for two modes would leave open which of them to start, so the ids must be
        // unique and not just known.
        QVERIFY(!hotkeys.contains(row.hotkeyId));
        hotkeys.insert(row.hotkeyId);
        // Two modes under one name could not be told apart in the analytics.
        QVERIFY(!row.analyticsName.isEmpty() && !names.contains(row.analyticsName));
        names.insert(row.analyticsName);
        QVERIFY(row.menuText);
        // A mode on the capture bar names its button and its icon.
        QCOMPARE(row.barButton != nullptr, row.barTooltip != nullptr);
        // An icon is required only of modes that are shown with one, on the bar or as an option.
        // Other rows may leave it out.
        if (row.barTooltip || row.optionText)
            QVERIFY(QByteArray(row.icon).startsWith("icons/"));
    }
}

void CaptureModesTest::aValueNoModeHasOnlyPassesOn()
{
    // Stands for a number that comes from outside the table. The row returned keeps it as both
    // mode and overlayMode, with no target, no hotkey and the flags below off. The test needs 42
    // to stay unused by the modes.
    const CaptureModeRow row = captureModeRow(Mode(42));
    QCOMPARE(int(row.mode), 42);
    QCOMPARE(int(row.overlayMode), 42);
    QCOMPARE(row.target, Target::None);
    QCOMPARE(row.start, Start::Overlay);
    QCOMPARE(row.analyticsName, AnalyticsEvents::ValModeUnknown);
    QVERIFY(row.hotkeyId.isEmpty());
    QVERIFY(!row.delayed && !row.showsCursor && !row.freezesOnOpen && !row.selectsOnStill && !row.recognisesText);
    // An entry made without any row reports the same name, so both ways to an unknown mode read
    // alike.
    QCOMPARE(CaptureModeEntry().analyticsName(), AnalyticsEvents::ValModeUnknown);
}

void CaptureModesTest::menusAndBarListTheirGroups()
{
    using Group = CaptureModes::MenuGroup;
    const CaptureModes modes;
    // Turns the modes into the plain numbers that the lists hold. QList compares in order, so the
    // checks below fix the order of the menus as well as their content.
    const auto ints = [](std::initializer_list<Mode> list) {
        QList<int> out;
        for (Mode mode : list)
            out.append(int(mode));
        return out;
    };
    QCOMPARE(
        modes.modesInMenuGroups({int(Group::Captures)}),
        ints({Mode::Region, Mode::FrozenRegion, Mode::Window, Mode::Screen, Mode::OcrRegion, Mode::ScrollingRegion}));
    // ScanCodes comes before ScrollingRegion although its group is named second: the result is one
    // merged order and not one group after the other.
    QCOMPARE(modes.modesInMenuGroups({int(Group::Captures), int(Group::Codes)}),
             ints({Mode::Region, Mode::FrozenRegion, Mode::Window, Mode::Screen, Mode::OcrRegion, Mode::ScanCodes,
                   Mode::ScrollingRegion}));
    QCOMPARE(modes.modesInMenuGroups({int(Group::Delayed)}),
             ints({Mode::DelayedRegion, Mode::DelayedScreen, Mode::DelayedWindow}));
    QCOMPARE(modes.modesInMenuGroups({int(Group::Experimental)}), ints({Mode::CompositeScreen}));
    // The bar holds fewer modes than the menu: the frozen region and OCR are in the captures group
    // but not here.
    QCOMPARE(modes.captureBarModes(),
             ints({Mode::Region, Mode::Window, Mode::Screen, Mode::ScrollingRegion, Mode::ScanCodes}));
    // The options carry short texts, "Region" where the menu text of the same mode is "Delayed
    // Region". They are gathered in the order of the menu, so the order is checked too.
    QStringList options;
    for (int mode : modes.modesInMenuGroups({int(Group::Delayed)}))
        options.append(modes.traits(mode).optionText());
    QCOMPARE(options, (QStringList{QStringLiteral("Region"), QStringLiteral("Screen"), QStringLiteral("Window")}));
    QCOMPARE(modes.traits(int(Mode::ScanCodes)).barTooltip(),
             QStringLiteral("Scan for QR / barcodes across all screens"));
}

QTEST_GUILESS_MAIN(CaptureModesTest)
#include "capture_modes_test.moc"
