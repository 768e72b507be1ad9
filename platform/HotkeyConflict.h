#pragma once

#include <QKeySequence>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

// A hotkey registration that failed: the sequence asked for, who holds it and what to use
// instead. Travels in the hotkey managers' and PlatformHotkeys' hotkeyConflict signals and on to
// the QML, which sees the three properties and the requested sequence as text.
struct HotkeyConflict
{
    Q_GADGET
    Q_PROPERTY(QKeySequence requested MEMBER requested)
    Q_PROPERTY(QString conflictingApp MEMBER conflictingApp)
    Q_PROPERTY(QStringList suggestions MEMBER suggestions)
    Q_PROPERTY(QString requestedText READ requestedText)

public:
    QString requestedText() const { return requested.toString(QKeySequence::PortableText); }

    QKeySequence requested;
    QString conflictingApp;
    bool notSystemShortcut = false; // not in the fixed list of system shortcuts
    QStringList suggestions;        // portable key-sequence texts, best first
};

Q_DECLARE_METATYPE(HotkeyConflict)
