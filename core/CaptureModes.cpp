/*
 * Holds one static table of capture mode rows and answers lookups on it by linear scan: by mode,
 * by link name, by menu group and by the presence of a capture bar tooltip. The order of the rows
 * is part of the behaviour, since both list methods return modes in the order they meet them. The
 * texts stay in the table as untranslated literals, and CaptureModeEntry translates them each time
 * one is read. traits() wraps a copy of the row captureModeRow() finds; that function's fallback
 * row also backs a default-constructed entry, so QML gets a complete entry for any number.
 */
#include "core/CaptureModes.h"

#include "core/AnalyticsEvents.h"
#include "core/HotkeyIds.h"

#include <QCoreApplication>

using Mode = CaptureModes::Mode;
using Target = CaptureModes::Target;
using Start = CaptureModes::Start;
using Group = CaptureModes::MenuGroup;

namespace {

// A text of the table in the user's language; empty for none.
QString translated(const char* text)
{
    // The context has to be the one the table's QT_TRANSLATE_NOOP marks name, or the lookup finds
    // no translation and gives back the source text.
    return text ? QCoreApplication::translate("CaptureModes", text) : QString();
}

} // namespace

const QList<CaptureModeRow>& allCaptureModes()
{
    // The initializers name only what differs from the defaults of CaptureModeRow: a flag left out
    // is false and a text left out is null. They have to follow the order in which the struct
    // declares its fields.
    static const QList<CaptureModeRow> table{
        {.mode = Mode::Region,
         .overlayMode = Mode::Region,
         .target = Target::Region,
         .start = Start::Overlay,
         .canFreeze = true,
         .selectsOnStill = true,
         .rollingBuffer = true,
         .hotkeyId = HotkeyIds::regionCapture,
         .analyticsName = AnalyticsEvents::ValModeRegion,
         .menuGroup = Group::Captures,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Capture Region"),
         .barTooltip = QT_TRANSLATE_NOOP("CaptureModes", "Capture region"),
         .barButton = "captureRegionButton",
         .icon = "icons/capture_region.qml",
         .linkName = "region"},
        // A region capture whose overlay opens on a still of the screen.
        {.mode = Mode::FrozenRegion,
         .overlayMode = Mode::Region,
         .target = Target::Region,
         .start = Start::Overlay,
         .canFreeze = true,
         .freezesOnOpen = true,
         .selectsOnStill = true,
         .rollingBuffer = true,
         .hotkeyId = HotkeyIds::frozenRegionCapture,
         .analyticsName = AnalyticsEvents::ValModeFrozenRegion,
         .menuGroup = Group::Captures,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Capture Region (Frozen)"),
         .icon = "icons/capture_region.qml"},
        {.mode = Mode::Window,
         .overlayMode = Mode::Window,
         .target = Target::Window,
         .start = Start::Overlay,
         .selectsOnStill = true,
         .hotkeyId = HotkeyIds::windowCapture,
         .analyticsName = AnalyticsEvents::ValModeWindow,
         .menuGroup = Group::Captures,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Capture Window"),
         .barTooltip = QT_TRANSLATE_NOOP("CaptureModes", "Capture window"),
         .barButton = "captureWindowButton",
         .icon = "icons/capture_window.qml",
         .linkName = "window"},
        {.mode = Mode::Screen,
         .overlayMode = Mode::Screen,
         .target = Target::Screen,
         .start = Start::ScreenGrab,
         .showsCursor = true,
         .hotkeyId = HotkeyIds::screenCapture,
         .analyticsName = AnalyticsEvents::ValModeScreen,
         .menuGroup = Group::Captures,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Capture Screen"),
         .barTooltip = QT_TRANSLATE_NOOP("CaptureModes", "Capture screen"),
         .barButton = "captureScreenButton",
         .icon = "icons/capture_screen.qml",
         .linkName = "screen"},
        {.mode = Mode::OcrRegion,
         .overlayMode = Mode::OcrRegion,
         .target = Target::Region,
         .start = Start::Overlay,
         .canFreeze = true,
         .selectsOnStill = true,
         .rollingBuffer = true,
         .recognisesText = true,
         .hotkeyId = HotkeyIds::ocrCapture,
         .analyticsName = AnalyticsEvents::ValModeOcr,
         .menuGroup = Group::Captures,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "OCR Capture"),
         .icon = "icons/capture_ocr.qml",
         .linkName = "ocr"},
        {.mode = Mode::ScanCodes,
         .overlayMode = Mode::ScanCodes,
         .target = Target::AllScreens,
         .start = Start::CodeScan,
         .hotkeyId = HotkeyIds::scanCodes,
         .analyticsName = AnalyticsEvents::ValModeScanCodes,
         .menuGroup = Group::Codes,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Scan codes (QR / barcode)"),
         .barTooltip = QT_TRANSLATE_NOOP("CaptureModes", "Scan for QR / barcodes across all screens"),
         .barButton = "captureScanCodesButton",
         .icon = "icons/capture_qr.qml"},
        // The selection hands over to the scrolling session, which grabs the live screen.
        {.mode = Mode::ScrollingRegion,
         .overlayMode = Mode::ScrollingRegion,
         .target = Target::Region,
         .start = Start::Overlay,
         .selectsOnStill = true,
         .scrolls = true,
         .hotkeyId = HotkeyIds::scrollCapture,
         .analyticsName = AnalyticsEvents::ValModeScrollingRegion,
         .menuGroup = Group::Captures,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Scrolling Capture"),
         .barTooltip = QT_TRANSLATE_NOOP("CaptureModes", "Scrolling capture"),
         .barButton = "captureScrollingButton",
         .icon = "icons/capture_scrolling.qml"},
        // What a delayed mode grabs is the live screen as it shows when the countdown ends.
        {.mode = Mode::DelayedRegion,
         .overlayMode = Mode::DelayedRegion,
         .target = Target::Region,
         .start = Start::Overlay,
         .delayed = true,
         .selectsOnStill = true,
         .rollingBuffer = true,
         .showsCursor = true,
         .hotkeyId = HotkeyIds::delayedCapture,
         .analyticsName = AnalyticsEvents::ValModeDelayedRegion,
         .menuGroup = Group::Delayed,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Delayed Region"),
         .optionText = QT_TRANSLATE_NOOP("CaptureModes", "Region"),
         .icon = "icons/capture_delayed.qml"},
        {.mode = Mode::DelayedScreen,
         .overlayMode = Mode::DelayedScreen,
         .target = Target::Screen,
         .start = Start::Overlay,
         .delayed = true,
         .showsCursor = true,
         .hotkeyId = HotkeyIds::delayedScreenCapture,
         .analyticsName = AnalyticsEvents::ValModeDelayedScreen,
         .menuGroup = Group::Delayed,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Delayed Screen"),
         .optionText = QT_TRANSLATE_NOOP("CaptureModes", "Screen"),
         .icon = "icons/capture_delayed.qml"},
        {.mode = Mode::DelayedWindow,
         .overlayMode = Mode::DelayedWindow,
         .target = Target::Window,
         .start = Start::Overlay,
         .delayed = true,
         .selectsOnStill = true,
         .showsCursor = true,
         .hotkeyId = HotkeyIds::delayedWindowCapture,
         .analyticsName = AnalyticsEvents::ValModeDelayedWindow,
         .menuGroup = Group::Delayed,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "Delayed Window"),
         .optionText = QT_TRANSLATE_NOOP("CaptureModes", "Window"),
         .icon = "icons/capture_delayed.qml"},
        // The desktop image with every window as an image annotation.
        {.mode = Mode::CompositeScreen,
         .overlayMode = Mode::CompositeScreen,
         .target = Target::Screen,
         .start = Start::CompositeGrab,
         .experimental = true,
         .hotkeyId = HotkeyIds::compositeScreen,
         .analyticsName = AnalyticsEvents::ValModeComposite,
         .menuGroup = Group::Experimental,
         .menuText = QT_TRANSLATE_NOOP("CaptureModes", "🧪 Capture Composite Screen")},
    };
    return table;
}

// Returns a copy because the fallback row is built on the spot, and a reference to it would
// dangle. The text pointers in a copied row lead to string literals, so they stay valid for the
// whole run.
CaptureModeRow captureModeRow(Mode mode)
{
    for (const CaptureModeRow& row : allCaptureModes()) {
        // The first match wins, so a second row with the same mode would never be found here,
        // though the list methods would still return it.
        if (row.mode == mode)
            return row;
    }
    // Fields not named here keep their defaults, so the hotkey id is empty and the text pointers
    // are null. Mode(-1), for example, gives an entry whose mode() is -1 and whose menuText() is
    // empty.
    return {.mode = mode,
            .overlayMode = mode,
            .target = Target::None,
            .start = Start::Overlay,
            .analyticsName = AnalyticsEvents::ValModeUnknown,
            .menuGroup = Group::Captures};
}

std::optional<Mode> captureModeOfLink(const QString& name)
{
    for (const CaptureModeRow& row : allCaptureModes()) {
        // The null test comes first because rows without a link name, such as FrozenRegion, have
        // no string to compare. Letter case counts: "ocr" finds OcrRegion, "OCR" finds nothing.
        if (row.linkName && name == QLatin1StringView(row.linkName))
            return row.mode;
    }
    return std::nullopt;
}

// The scan runs over the rows, not over `groups`, so the order of the groups has no effect and a
// group given twice adds nothing twice. Both {0, 3} and {3, 0} (Captures and Codes) give {0, 9, 1,
// 2, 4, 10, 8}; an empty list gives an empty result.
QList<int> CaptureModes::modesInMenuGroups(const QList<int>& groups) const
{
    QList<int> modes;
    for (const CaptureModeRow& row : allCaptureModes()) {
        if (groups.contains(int(row.menuGroup)))
            modes.append(int(row.mode));
    }
    return modes;
}

QList<int> CaptureModes::captureBarModes() const
{
    QList<int> modes, codes;
    for (const CaptureModeRow& row : allCaptureModes()) {
        // The tooltip is what marks a mode as having a button: a row with barButton but no
        // barTooltip would not be listed. Codes are collected apart because ScanCodes stands
        // before ScrollingRegion in the table; the result is {0, 1, 2, 8, 10}.
        if (row.barTooltip)
            (row.menuGroup == MenuGroup::Codes ? codes : modes).append(int(row.mode));
    }
    return modes + codes;
}

CaptureModeEntry CaptureModes::traits(int mode) const
{
    // The cast takes any number unchecked, which is fine because captureModeRow() answers values
    // no row has with its fallback.
    return CaptureModeEntry(captureModeRow(Mode(mode)));
}

// No mode has the value -1, so a default-constructed entry holds the fallback row and its getters
// work without a table row behind it.
CaptureModeEntry::CaptureModeEntry()
    : m_row(captureModeRow(Mode(-1)))
{
}

// Translated on each call, so a new read follows the translators installed at that time. The
// property is CONSTANT, so a change of language alone does not make a QML binding read it again.
QString CaptureModeEntry::menuText() const
{
    return translated(m_row.menuText);
}

// Empty for every mode outside the Delayed group, as only those rows set an option text.
QString CaptureModeEntry::optionText() const
{
    return translated(m_row.optionText);
}

QString CaptureModeEntry::barTooltip() const
{
    return translated(m_row.barTooltip);
}
