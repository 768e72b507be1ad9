#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// The login item of a freedesktop desktop: an XDG autostart entry ("<id>.desktop" in
// $XDG_CONFIG_HOME/autostart) that starts a program when the user logs in. Written
// atomically, so a crash or a full disk never leaves half an entry.
//
// Stateless apart from the files; safe on any thread.
class XdgAutostart
{
public:
    static QString entryPath(const QString& id);

    // Writes (or replaces) the entry that starts `program` with `arguments`.
    static bool enable(const QString& id, const QString& name, const QString& program, const QStringList& arguments,
                       QString* error);
    // Removes the entry; true when there is none afterwards.
    static bool disable(const QString& id, QString* error);
    // Whether an entry exists that the desktop would start (not Hidden, not switched off).
    static bool isEnabled(const QString& id);

    // One argument of an Exec= line, quoted and escaped as the Desktop Entry specification
    // says: reserved characters put the argument in double quotes with ", `, $ and \ escaped,
    // "%" is doubled, and the whole value is then escaped as a desktop-file string.
    static QString execArgument(const QString& argument);
};

} // namespace sys
