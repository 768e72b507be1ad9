#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The desktop's applications as freedesktop desktop entries describe them, and the ones that
// open a file of a given type: the defaults and added associations of every mimeapps.list
// (user configuration first, then the system's, then the data folders'), less the removed ones,
// followed by every other entry that declares the type. Entries are looked up by desktop-file
// id under $XDG_DATA_HOME/applications and then each $XDG_DATA_DIRS/applications; the first
// folder that has an id wins. Hidden entries, entries that are not applications, that run in a
// terminal, or whose TryExec program cannot be found are left out.
//
// Starting one runs its Exec program directly with the file as an argument (as a path or a
// file URL, as its field codes ask), never through a shell.
struct DesktopApplication
{
    QString id;        // "org.example.Viewer.desktop"
    QString name;      // the entry's Name
    QString icon;      // the entry's Icon (a theme name or a path), may be empty
    QString exec;      // the Exec line as written
    QString entryPath; // the desktop file
};

namespace DesktopApplications {

// The applications that open a file of the MIME type, without repeats, in the order above.
QList<DesktopApplication> forMimeType(const QString& mimeType);
// The same for a file, by the type its name and content give.
QList<DesktopApplication> forFile(const QString& filePath);
// The entry of a desktop-file id; an empty id when there is none or it is left out.
DesktopApplication byId(const QString& desktopId);

// The Exec line split into its arguments by the desktop-entry quoting rules; empty for a line
// that does not parse (an unclosed quote).
QStringList splitExec(const QString& exec);
// The program and arguments that open the file with the application: %f and %F become the
// path, %u and %U its file URL, %i the icon option, %c the name, %k the entry's path, the
// deprecated codes vanish and "%%" is a percent sign. A line without a file code gets the path
// appended. Empty when the line is empty or does not parse.
QStringList commandFor(const DesktopApplication& application, const QString& filePath);
// Starts the application with the file, detached; false (with the reason) when it cannot be
// started.
bool start(const DesktopApplication& application, const QString& filePath, QString* error = nullptr);

// The mail composer of the desktop ("xdg-email"), empty when it is not installed, and the
// command that opens a new message with the file attached. The composer hands the file's path
// on inside the mail program's own option syntax (one route writes it between quotes in a
// comma-separated list of fields), so a path is handed on only when it is plain: its
// characters, '/' aside, are all isPlainNameCharacter(); for any other path the command is
// empty.
QString emailProgram();
QStringList emailCommand(const QString& filePath);

// Letters, digits, spaces and the marks "-", "_", ".", "(" and ")": no mail program's option
// syntax reads a name of these as more than one value.
bool isPlainNameCharacter(QChar c);

} // namespace DesktopApplications
