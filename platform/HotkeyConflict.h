#pragma once

#include <QKeySequence>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

// A hotkey registration that failed: the sequence asked for, who holds it and what to use
// instead. Travels in the hotkey managers' and the facade's hotkeyConflict signals and on to
// the QML, which sees the three properties.
struct HotkeyConflict
{
    Q_GADGET
    Q_PROPERTY(QKeySequence requested MEMBER requested)
    Q_PROPERTY(QString conflictingApp MEMBER conflictingApp)
    Q_PROPERTY(QStringList suggestions MEMBER suggestions)

public:
    QKeySequence requested;
    QString conflictingApp;
    bool notSystemShortcut = false; // not in the fixed list of system shortcuts
    QStringList suggestions;        // portable key-sequence texts, best first
};

Q_DECLARE_METATYPE(HotkeyConflict)
