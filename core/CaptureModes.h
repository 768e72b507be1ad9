#pragma once

#include "core/EditorTypes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class CaptureModeEntry;

// The capture modes and what each one is: one row per value of EditorTypes::CaptureMode. The
// capture routine, the capture initializer, the hotkeys and analytics read the rows here; the
// capture overlay, the tray menu and the capture bar read them through the QML singleton
// CaptureModes. A new mode is a new row (and its hotkey's row in the hotkey table).
class CaptureModes : public QObject
{
    Q_OBJECT

public:
    using Mode = EditorTypes::CaptureMode;

    // What the capture takes.
    enum class Target { None = 0, Region = 1, Window = 2, Screen = 3, AllScreens = 4 };
    Q_ENUM(Target)

    // What starts once a request has passed the capture routine's checks.
    enum class Start {
        Overlay = 0,       // the capture overlay, given the row's overlay mode
        ScreenGrab = 1,    // a one-shot grab of the screen under the cursor
        CompositeGrab = 2, // the processing overlay, then the composite grab
        CodeScan = 3,      // the code-scan session, without a document
    };
    Q_ENUM(Start)

    // Where the menus list the mode: the tray lists Captures, the delay submenu, Experimental,
    // then Codes apart; the menu bar's "Capture" menu lists Captures and Codes in the table's
    // order, then the delay submenu and Experimental.
    enum class MenuGroup { Captures = 0, Delayed = 1, Experimental = 2, Codes = 3 };
    Q_ENUM(MenuGroup)

    using QObject::QObject;

    // The modes of `groups`, in the table's order (for the menus).
    Q_INVOKABLE QList<int> modesInMenuGroups(const QList<int>& groups) const;
    // The modes the capture bar has a button of its own for, in the bar's order: the table's,
    // with the Codes group last (its button is shown only where codes can be read).
    Q_INVOKABLE QList<int> captureBarModes() const;
    // The row of `mode`; for a value no mode has, a row that only passes the value on.
    Q_INVOKABLE CaptureModeEntry traits(int mode) const;
};

// One capture mode: a plain record, never changed once the table exists.
struct CaptureModeRow
{
    CaptureModes::Mode mode;
    CaptureModes::Mode overlayMode; // what the capture overlay is given
    CaptureModes::Target target = CaptureModes::Target::None;
    CaptureModes::Start start = CaptureModes::Start::Overlay;
    bool delayed = false;        // a countdown runs before the grab
    bool canFreeze = false;      // in the overlay, Space toggles a still of the screen
    bool freezesOnOpen = false;  // the screen is frozen before the overlay shows
    bool selectsOnStill = false; // without a compositing manager the selection is made on a still
    bool rollingBuffer = false;  // the overlay keeps a rolling buffer of frames while one selects
    bool showsCursor = false;    // grabs show the cursor when the user's setting asks for it
    bool recognisesText = false; // the selection is read as text; offered while recognition works
    bool scrolls = false;        // the selection hands over to the scrolling session
    bool experimental = false;   // offered only while experimental features are on
    QString hotkeyId = {};       // one of the HotkeyIds constants, empty for none
    QString analyticsName = {};  // the "mode" of the capture's analytics events
    CaptureModes::MenuGroup menuGroup = CaptureModes::MenuGroup::Captures;
    const char* menuText = nullptr;   // the item of the tray and of the menu bar
    const char* optionText = nullptr; // the capture bar's option (the delayed modes), else null
    const char* barTooltip = nullptr; // the capture bar's button; null when the bar has none for it
    const char* barButton = nullptr;  // that button's object name
    const char* icon = nullptr;       // its icon, a path in the interface module ("icons/….qml")
    const char* linkName = nullptr;   // "quillora://capture?mode=<linkName>" starts it; null for no link
};

// The table, in the menus' order, built once on first use (thread-safe) and then read-only.
const QList<CaptureModeRow>& allCaptureModes();

// The row of `mode`; for a value no mode has, a row that only passes the value on to the overlay
// (analytics name "unknown", no target, no trait).
CaptureModeRow captureModeRow(CaptureModes::Mode mode);

// The mode a "quillora://capture?mode=<name>" link starts; none for a name no row has.
std::optional<CaptureModes::Mode> captureModeOfLink(const QString& name);

// A row as QML reads it (the value type captureModeEntry): the texts translated.
class CaptureModeEntry
{
    Q_GADGET
    Q_PROPERTY(int mode READ mode CONSTANT)
    Q_PROPERTY(int overlayMode READ overlayMode CONSTANT)
    Q_PROPERTY(CaptureModes::Target target READ target CONSTANT)
    Q_PROPERTY(CaptureModes::Start start READ start CONSTANT)
    Q_PROPERTY(bool delayed READ delayed CONSTANT)
    Q_PROPERTY(bool canFreeze READ canFreeze CONSTANT)
    Q_PROPERTY(bool freezesOnOpen READ freezesOnOpen CONSTANT)
    Q_PROPERTY(bool rollingBuffer READ rollingBuffer CONSTANT)
    Q_PROPERTY(bool showsCursor READ showsCursor CONSTANT)
    Q_PROPERTY(bool recognisesText READ recognisesText CONSTANT)
    Q_PROPERTY(bool scrolls READ scrolls CONSTANT)
    Q_PROPERTY(bool experimental READ experimental CONSTANT)
    Q_PROPERTY(QString hotkeyId READ hotkeyId CONSTANT)
    Q_PROPERTY(QString analyticsName READ analyticsName CONSTANT)
    Q_PROPERTY(CaptureModes::MenuGroup menuGroup READ menuGroup CONSTANT)
    Q_PROPERTY(QString menuText READ menuText CONSTANT)
    Q_PROPERTY(QString optionText READ optionText CONSTANT)
    Q_PROPERTY(QString barTooltip READ barTooltip CONSTANT)
    Q_PROPERTY(QString barButton READ barButton CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)

public:
    CaptureModeEntry();
    explicit CaptureModeEntry(const CaptureModeRow& row)
        : m_row(row)
    {
    }

    int mode() const { return int(m_row.mode); }
    int overlayMode() const { return int(m_row.overlayMode); }
    CaptureModes::Target target() const { return m_row.target; }
    CaptureModes::Start start() const { return m_row.start; }
    bool delayed() const { return m_row.delayed; }
    bool canFreeze() const { return m_row.canFreeze; }
    bool freezesOnOpen() const { return m_row.freezesOnOpen; }
    bool rollingBuffer() const { return m_row.rollingBuffer; }
    bool showsCursor() const { return m_row.showsCursor; }
    bool recognisesText() const { return m_row.recognisesText; }
    bool scrolls() const { return m_row.scrolls; }
    bool experimental() const { return m_row.experimental; }
    QString hotkeyId() const { return m_row.hotkeyId; }
    QString analyticsName() const { return m_row.analyticsName; }
    CaptureModes::MenuGroup menuGroup() const { return m_row.menuGroup; }
    QString menuText() const;
    QString optionText() const;
    QString barTooltip() const;
    QString barButton() const { return QString::fromLatin1(m_row.barButton); }
    QString icon() const { return QString::fromLatin1(m_row.icon); }

private:
    CaptureModeRow m_row;
};
